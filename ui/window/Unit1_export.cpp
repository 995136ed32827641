// Export: the drawing area's menu (also behind the Menu button), and the picture Save makes
// written as PNG, SVG or PDF under a name picked in a save dialog. The menu also offers the design
// commands (ui/window/Unit1_commands.cpp).
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <array>
#include <utility>

#include "engine/error.h"
#include "engine/plot/plot_budget.h"
#include "output/output_kinds.h"
#include "output/picture/picture_export.h"
#include "output/plot/plot_export.h"
#include "platform/widgets/application.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/push_button.h"
#include "ui/dialogs/plot_export_dialog.h"
#include "ui/window/Unit1.h"

namespace {

const std::array<std::pair<const char*, PictureFormat>, 3> kExportEntries = {{
    {"Export PNG\u2026", PictureFormat::kPng},
    {"Export SVG\u2026", PictureFormat::kSvg},
    {"Export PDF\u2026", PictureFormat::kPdf},
}};

}  // namespace

bool TForm1::InDrawingArea(QPoint point) const {
  return rect().contains(point) && childAt(point) == nullptr;
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
  // Controls and panels pass on the menu requests they do not take; those are not for the
  // drawing area. The menu key reaches the form itself only when no control has the focus.
  const bool own = event->reason() != QContextMenuEvent::Keyboard || focusWidget() == nullptr;
  if (!own || !InDrawingArea(event->pos())) {
    event->ignore();
    return;
  }
  commandMenu_->popup(event->globalPos());
  event->accept();
}

void TForm1::CreateCommandMenu() {
  commandMenu_ = new QMenu(this);
  for (const auto& [text, format] : kExportEntries) {
    connect(commandMenu_->addAction(QString::fromUtf8(text)), &QAction::triggered, this,
            [this, format = format] { Guarded([&] { ExportPictureClick(format); }); });
  }
  connect(commandMenu_->addAction(QStringLiteral("Export for plotter\u2026")), &QAction::triggered,
          this, [this] { Guarded([&] { ExportForPlotterClick(); }); });
  connect(commandMenu_->addAction(QStringLiteral("Export view\u2026")), &QAction::triggered, this,
          [this] { Guarded([&] { ExportViewClick(); }); });
  // The window's own commands, with their shortcuts shown; Undo and Redo say what they undo.
  commandMenu_->addSeparator();
  commandMenu_->addActions({addAction_, undoAction_, redoAction_});
  commandMenu_->addSeparator();
  commandMenu_->addActions(
      {layersAction_, exploreAction_, liveAction_, openAction_, saveDesignAction_});
  commandMenu_->addSeparator();
  commandMenu_->addAction(playAction_);
  commandMenu_->addSeparator();
  commandMenu_->addActions({surpriseAction_, findAction_});

  // The same menu from a button in the free foot of the right-hand panel, so that it can be
  // found without knowing the right click. No tab stop, as "else": the seed's tab order stays.
  MenuButton = new QPushButton(QStringLiteral("Menu"), Panel1);
  MenuButton->setGeometry(8, 340, 89, 25);
  MenuButton->setFont(Button1->font());
  MenuButton->setFocusPolicy(Qt::NoFocus);
  MenuButton->setToolTip(
      QStringLiteral("Export, Add to picture, Undo, Layers\u2026, Explore\u2026, design files, Play, "
                     "Surprise me and Find\u2026; also on a right click on the picture"));
  // Popped up as the right click's menu is, rather than run in a loop of its own.
  connect(MenuButton, &QPushButton::clicked, this, [this] {
    commandMenu_->popup(MenuButton->mapToGlobal(QPoint(0, MenuButton->height())));
  });
}

void TForm1::ExportPictureClick(PictureFormat format) {
  FinishPlay();
  // Read before the dialog opens, so that the name offered and the picture written agree.
  const Design design = PictureDesign();
  const OutputKind& kind = PictureKind(format);
  const QString suffix = QString::fromUtf8(kind.extensions.front());
  const QString label = QString::fromUtf8(kind.label);

  QFileDialog dialog(this, QStringLiteral("Export %1").arg(suffix.toUpper()), QDir::currentPath(),
                     QStringLiteral("%1 (*.%2)").arg(label, suffix));
  // Qt's own dialog everywhere, so that it looks and behaves the same on every desktop.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(suffix);
  dialog.selectFile(QString::fromStdString(OutputFileName(design, kind)));
  if (dialog.exec() != QDialog::Accepted) return;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return;
  // Lines as Save paints them, so that a PNG holds Save's very pixels.
  WritePicture(QFile::encodeName(files.front()).toStdString(), design, format, false);
}

void TForm1::ExportForPlotterClick() {
  const Design design = PictureDesign();
  PlotExportDialog choose(this);
  if (choose.exec() != QDialog::Accepted) return;
  const std::optional<PlotChoices> choices = choose.Choices();
  if (!choices) return;
  const PlotFormat format = choose.Format();
  // Said before the file is chosen: a design past the budget would not be written anyway.
  if (format != PlotFormat::kThetaRho) {
    if (const std::optional<std::string> refused = PlotStrokeRefusal(design)) {
      throw GyrelError(*refused);
    }
  }
  const QString suffix = QString::fromStdString(std::string(PlotKind(format).extensions.front()));
  const QString name = QString::fromStdString(OutputFileName(design, PlotKind(format)));

  QFileDialog dialog(this, QStringLiteral("Export for plotter"), QDir::currentPath(),
                     QStringLiteral("%1 plot (*.%2)").arg(suffix.toUpper(), suffix));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(suffix);
  dialog.selectFile(name);
  if (dialog.exec() != QDialog::Accepted) return;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return;
  WritePlot(QFile::encodeName(files.front()).toStdString(), design, *choices, format);
}
