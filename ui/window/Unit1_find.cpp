// Surprise me and Find…: two ways to a figure without typing its numbers. Surprise me draws a
// design chosen from a new seed; Find… lists the figures of a shape and draws the one picked.
#include <QAction>
#include <QKeySequence>
#include <QRandomGenerator>
#include <QScreen>
#include <algorithm>

#include "engine/design/surprise_design.h"
#include "platform/widgets/accelerators.h"
#include "platform/widgets/application.h"
#include "platform/widgets/radio_group.h"
#include "ui/dialogs/find_shape_dialog.h"
#include "ui/window/Unit1.h"

void TForm1::CreateFindCommands() {
  plainTitle_ = windowTitle();
  // Any seed will do, and none need come again: the one drawn is shown and kept in the design.
  surpriseSeeds_ = [] { return QRandomGenerator::global()->generate64(); };
  const auto command = [this](const QString& text, Qt::Key key, void (TForm1::*handler)()) {
    auto* action = new QAction(text, this);
    action->setShortcut(QKeySequence(Qt::CTRL | key));
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this,
            [this, handler] { Guarded([&] { (this->*handler)(); }); });
    return action;
  };
  surpriseAction_ = command(QStringLiteral("Surprise me"), Qt::Key_R, &TForm1::SurpriseClick);
  findAction_ = command(QStringLiteral("Find\u2026"), Qt::Key_F, &TForm1::FindClick);
}

void TForm1::SetSurpriseSeeds(std::function<uint64_t()> seeds) {
  surpriseSeeds_ = std::move(seeds);
}

void TForm1::SurpriseClick() {
  FinishPlay();
  const uint64_t seed = surpriseSeeds_();
  Design design = SurpriseDesign(seed);
  // Kept, so that Save design writes the seed that makes it again.
  design.surpriseSeed = seed;
  const size_t top = design.layers.size() - 1;
  const WindowState before = CurrentState();
  // Black and white are BG Color's choice, which Draw and Save read; the controls show the top
  // layer, as the layers panel's choice of it would.
  if (design.background.kind == BackgroundKind::kBlack) RadioGroup1->SetItemIndex(0);
  if (design.background.kind == BackgroundKind::kWhite) RadioGroup1->SetItemIndex(1);
  SetFigureControls(AllFieldsOf(design.layers[top]));
  FitPictureToClientArea();
  try {
    PushStep(QStringLiteral("Surprise %1").arg(seed), before, std::move(design), top);
  } catch (...) {
    RestoreState(before);
    throw;
  }
}

void TForm1::FindClick() {
  if (findDialog_ == nullptr) {
    findDialog_ = new FindShapeDialog(this);
    // Undo and the window's other keys work from the dialog too.
    findDialog_->addActions(actions());
    WindowShortcutsFirst::Install(findDialog_);
    findDialog_->OnPick = [this](const ShapeMatch& match) {
      Guarded([&] { DrawShapeMatch(match); });
    };
    // Beside the window, never over the picture: on its left where the screen has room (the
    // layers panel opens on its right), else on its right; kept on the screen.
    findDialog_->adjustSize();
    const QRect frame = frameGeometry();
    const QRect room = screen()->availableGeometry();
    // Its frame is not known before it is shown: taken to be as wide as the window's.
    const int width = findDialog_->width() + frame.width() - this->width();
    const int left = frame.left() - width;
    const int x = left >= room.left() ? left : frame.right() + 1;
    findDialog_->move(std::clamp(x, room.left(), std::max(room.left(), room.right() + 1 - width)),
                      frame.top());
  }
  findDialog_->show();
  findDialog_->raise();
  findDialog_->activateWindow();
}

void TForm1::DrawShapeMatch(const ShapeMatch& match) {
  const WindowState before = CurrentState();
  FigureOverrides figure;
  figure.track = match.track;
  figure.g1 = match.g1;
  figure.g2 = match.g2;
  figure.side = match.side;
  // A track is found with its usual sides, corner and bulge; a ring leaves those boxes alone.
  if (match.track != 0) {
    const Figure usual;
    figure.sides = usual.sides;
    figure.corner = usual.corner;
    figure.bulge = usual.bulge;
  }
  SetFigureControls(figure);
  DrawStep(QStringLiteral("Find %1/%2").arg(match.g1).arg(match.g2), before);
}

void TForm1::ShowSurpriseSeed() {
  setWindowTitle(design_ && design_->surpriseSeed
                     ? plainTitle_ +
                           QStringLiteral(" \u2014 surprise %1").arg(*design_->surpriseSeed)
                     : plainTitle_);
}
