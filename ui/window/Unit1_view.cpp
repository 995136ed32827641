// The drawing area's view: zoom with the wheel and keys, pan with a drag, the whole picture again
// with Ctrl+0, the readout of the zoom, and Export view…, which writes what the view shows.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <array>
#include <cmath>

#include "engine/paint/design_paint.h"
#include "output/output_kinds.h"
#include "output/picture/picture_export.h"
#include "platform/canvas/raster_canvas.h"
#include "platform/widgets/application.h"
#include "platform/widgets/panel.h"
#include "ui/window/Unit1.h"

namespace {

// Knows whether Space is held, whichever control has the keyboard, without taking the key.
class SpaceWatch final : public QObject {
 public:
  explicit SpaceWatch(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }
  bool Held() const { return held_; }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) held_ = type == QEvent::KeyPress;
    } else if (type == QEvent::ApplicationDeactivate) {
      held_ = false;  // its release goes to another program
    }
    return false;
  }

 private:
  bool held_ = false;
};

// One wheel notch, in the eighths of a degree QWheelEvent counts.
constexpr int kNotch = 120;

// Export view…'s choices: a PNG at one, two or four times the drawing area, or an SVG.
struct ViewExport {
  const char* filter;
  PictureFormat format;
  int32_t times;
};
const std::array<ViewExport, 4> kViewExports = {{
    {"PNG picture (*.png)", PictureFormat::kPng, 1},
    {"PNG picture, twice the size (*.png)", PictureFormat::kPng, 2},
    {"PNG picture, four times the size (*.png)", PictureFormat::kPng, 4},
    {"SVG picture (*.svg)", PictureFormat::kSvg, 1},
}};

}  // namespace

void TForm1::CreateViewCommands() {
  // Ctrl+= is Ctrl++ without Shift on most keyboards.
  zoomInAction_ = WindowCommand(
      "Zoom in", {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
      &TForm1::ZoomInClick);
  zoomOutAction_ =
      WindowCommand("Zoom out", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, &TForm1::ZoomOutClick);
  wholeAction_ = WindowCommand("Whole picture", {QKeySequence(Qt::CTRL | Qt::Key_0)},
                               &TForm1::WholePictureClick);
  spaceWatch_ = new SpaceWatch(this);
}

void TForm1::ZoomAbout(double factor, QPointF point) {
  // Nothing is drawn yet: there is nothing to zoom into.
  if (!design_) return;
  FitPictureToClientArea();
  SetView(ZoomViewAbout(view_, factor, point.x() * pictureRatio_, point.y() * pictureRatio_,
                        picture_->Width(), picture_->Height()));
}

void TForm1::ZoomInClick() {
  ZoomAbout(kZoomStep, DrawingAreaCentre());
}

void TForm1::ZoomOutClick() {
  ZoomAbout(1 / kZoomStep, DrawingAreaCentre());
}

void TForm1::WholePictureClick() {
  SetView({});
}

QString TForm1::ZoomReadout() const {
  if (view_.Whole()) return {};
  // Two decimals while they tell zooms apart; whole numbers once the zoom is large.
  const int decimals = view_.zoom < 100 ? 2 : 0;
  return QStringLiteral("\u00d7 %1").arg(view_.zoom, 0, 'f', decimals);
}

void TForm1::ExportViewClick() {
  FinishPlay();
  if (!design_) DrawStep(QStringLiteral("Draw"), CurrentState());
  FitPictureToClientArea();
  // Read before the dialog opens: the view written is the one the user saw.
  Design design = *design_;
  design.width = picture_->Width();
  design.height = picture_->Height();
  const PictureView view = view_;

  QStringList filters;
  for (const ViewExport& choice : kViewExports)
    filters << QString::fromUtf8(choice.filter);
  QFileDialog dialog(this, QStringLiteral("Export view"), QDir::currentPath(),
                     filters.join(QStringLiteral(";;")));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  const auto suffixOf = [](const ViewExport& choice) {
    return QString::fromUtf8(PictureKind(choice.format).extensions.front());
  };
  dialog.setDefaultSuffix(suffixOf(kViewExports.front()));
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
    const qsizetype n = filters.indexOf(filter);
    if (n >= 0) dialog.setDefaultSuffix(suffixOf(kViewExports[n]));
  });
  const QString name =
      QString::fromStdString(OutputFileName(design, PictureKind(PictureFormat::kPng)));
  dialog.selectFile(name.left(name.lastIndexOf(QLatin1Char('.'))) + QStringLiteral("-view.png"));
  if (dialog.exec() != QDialog::Accepted) return;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return;
  const qsizetype chosen = std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter()));
  const ViewExport& choice = kViewExports[chosen];
  // A larger picture is the same view magnified: its points are placed at the larger zoom.
  const PictureView larger{view.zoom * choice.times, view.offsetX * choice.times,
                           view.offsetY * choice.times};
  WritePictureView(QFile::encodeName(files.front()).toStdString(), design, larger,
                   design.width * choice.times, design.height * choice.times, choice.format);
}

void TForm1::wheelEvent(QWheelEvent* event) {
  if (!InDrawingArea(event->position().toPoint())) {
    event->ignore();
    return;
  }
  event->accept();
  // High-resolution wheels send parts of a notch; a zoom step waits for a whole one.
  wheelAngle_ += event->angleDelta().y();
  const int notches = wheelAngle_ / kNotch;
  wheelAngle_ -= notches * kNotch;
  if (notches == 0) return;
  const QPointF at = event->position();
  Guarded([&] { ZoomAbout(std::pow(kZoomStep, notches), at); });
}

void TForm1::mousePressEvent(QMouseEvent* event) {
  const bool spaceHeld = static_cast<const SpaceWatch*>(spaceWatch_)->Held();
  const bool pans =
      event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && spaceHeld);
  if (!pans || !InDrawingArea(event->position().toPoint())) {
    QWidget::mousePressEvent(event);
    return;
  }
  panFrom_ = event->position();
  setCursor(Qt::ClosedHandCursor);
  event->accept();
}

void TForm1::mouseMoveEvent(QMouseEvent* event) {
  if (!panFrom_) {
    QWidget::mouseMoveEvent(event);
    return;
  }
  const QPointF by = (event->position() - *panFrom_) * pictureRatio_;
  panFrom_ = event->position();
  event->accept();
  Guarded([&] {
    if (design_) {
      SetView(PanView(view_, by.x(), by.y(), picture_->Width(), picture_->Height()));
    }
  });
}

void TForm1::mouseReleaseEvent(QMouseEvent* event) {
  if (!panFrom_ || (event->buttons() & (Qt::MiddleButton | Qt::LeftButton))) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  panFrom_.reset();
  unsetCursor();
  event->accept();
}

void TForm1::ShowView(const Design& design) {
  auto shown = std::make_unique<RasterCanvas>(design.width, design.height,
                                              DesignBackgroundColor(design.background));
  PaintDesignView(*shown, design, view_, design.width, design.height);
  picture_ = std::move(shown);
}

void TForm1::SetView(const PictureView& view) {
  if (view == view_) return;
  view_ = view;
  if (design_) {
    ShowCurrentDesign();
  } else {
    update();
  }
}

QPointF TForm1::DrawingAreaCentre() const {
  int right = width();
  for (const TPanel* panel : {Panel1, Panel4}) {
    if (!panel->isHidden()) right = std::min(right, panel->x());
  }
  return {right / 2.0, height() / 2.0};
}

void TForm1::PaintZoomReadout(QPainter& painter) {
  const QString text = ZoomReadout();
  if (text.isEmpty()) return;
  painter.save();
  painter.resetTransform();
  const QFontMetrics metrics(font());
  constexpr int kMargin = 6, kPad = 4;
  const QRect box(kMargin, height() - kMargin - metrics.height() - 2 * kPad,
                  metrics.horizontalAdvance(text) + 2 * kPad, metrics.height() + 2 * kPad);
  QColor face = palette().color(QPalette::Window);
  face.setAlpha(220);
  painter.setPen(palette().color(QPalette::Mid));
  painter.setBrush(face);
  painter.drawRect(box.adjusted(0, 0, -1, -1));
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(box, Qt::AlignCenter, text);
  painter.restore();
}
