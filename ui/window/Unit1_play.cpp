// Play: the window's design drawing itself, with the gears rolling over it.
#include <QAction>
#include <QKeySequence>
#include <QPainter>

#include "platform/canvas/raster_canvas.h"
#include "platform/widgets/application.h"
#include "ui/play/animation_player.h"
#include "ui/window/Unit1.h"

void TForm1::CreatePlayer() {
  player_ = new AnimationPlayer(this, [this] { update(); });
  // The end, however it comes, shows exactly what Draw shows.
  player_->SetFinishedHandler([this] { Guarded([this] { ShowCurrentDesign(); }); });
  playAction_ = new QAction(QStringLiteral("Play"), this);
  playAction_->setShortcut(QKeySequence(Qt::Key_F5));
  playAction_->setShortcutContext(Qt::WindowShortcut);
  addAction(playAction_);
  connect(playAction_, &QAction::triggered, this, [this] { Guarded([this] { PlayClick(); }); });
}

void TForm1::PlayClick() {
  FinishPlay();
  // Play paints the design itself, and ends on it painted again.
  StopPainting();
  if (!design_) DrawStep(QStringLiteral("Draw"), CurrentState());
  // Play draws the whole picture.
  view_ = {};
  FitPictureToClientArea();
  // A client area of no pixels has nothing to play on.
  if (picture_->Image().isNull()) return;
  Design shown = *design_;
  shown.width = picture_->Width();
  shown.height = picture_->Height();
  player_->Start(*picture_, shown);
}

void TForm1::FinishPlay() {
  if (player_) player_->Finish();
}
