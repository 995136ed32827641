// The drawing area's view on the real window: wheel notches zoom about the cursor, the picture
// being the figure drawn from the curve at that zoom (through the painter, with the zoom and offset
// worked out here from the rule); Ctrl+0 gives Draw's picture back; Draw and Undo keep the view;
// Save writes the whole picture; a middle-button drag pans; Export view writes the view's pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <functional>
#include <string>
#include <vector>

#include "engine/paint/design_paint.h"
#include "engine/paint/picture_view.h"
#include "platform/canvas/raster_canvas.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/spin_edit.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/row_name.h"
#include "tests/support/scoped_temporary_cwd.h"
#include "ui/window/Unit1.h"

namespace {

// A point of the drawing area, left of every panel, inside the figure.
const QPoint kCursor(150, 120);

void Wheel(TForm1& form, QPoint at, int angle) {
  QWheelEvent event(at, form.mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&form, &event);
}

// The window's design painted by the painter through `view`, on a surface of the window's picture.
QImage Expected(const TForm1& form, const PictureView& view, int32_t times = 1) {
  Design design = *form.CurrentDesign();
  design.width = form.Picture().width();
  design.height = form.Picture().height();
  const PictureView scaled{view.zoom * times, view.offsetX * times, view.offsetY * times};
  RasterCanvas canvas(design.width * times, design.height * times,
                      DesignBackgroundColor(design.background));
  PaintDesignView(canvas, design, scaled, design.width * times, design.height * times);
  return canvas.Image();
}

// n notches in about (x, y): the zoom is 1.25^n and the point under the cursor stays put.
PictureView NotchesAbout(int n, QPoint at) {
  double zoom = 1;
  for (int k = 0; k < n; ++k)
    zoom *= 1.25;
  return {zoom, at.x() - zoom * at.x(), at.y() - zoom * at.y()};
}

class ZoomTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ShowAndActivate(form_));
    form_.Button1Click(&form_);
    ASSERT_TRUE(form_.CurrentDesign().has_value());
    whole_ = form_.Picture().copy();
  }

  TForm1 form_;
  QImage whole_;
};

struct WheelCase {
  std::string name;
  std::vector<int> angles;  // one wheel event each
  int notches;              // in, net
};

const WheelCase kWheelCases[] = {
    {"three notches", {120, 120, 120}, 3},
    {"half notches of a fine wheel add up", {60, 60, 60, 60, 60, 60}, 3},
    {"a part notch alone does nothing yet", {120, 120, 119}, 2},
    {"towards you zooms out", {120, 120, 120, 120, -120}, 3},
    {"three notches in one event", {360}, 3},
};

class ZoomWheel : public ZoomTest, public testing::WithParamInterface<WheelCase> {};

TEST_P(ZoomWheel, NotchesZoomAboutTheCursorAndCtrl0GivesDrawsPictureBack) {
  const WheelCase& c = GetParam();
  for (const int angle : c.angles)
    Wheel(form_, kCursor, angle);
  const QImage expected = Expected(form_, NotchesAbout(c.notches, kCursor));
  EXPECT_TRUE(form_.Picture() == expected) << "the view is not the figure at 1.25^" << c.notches;
  EXPECT_NE(form_.Picture(), whole_);
  EXPECT_EQ(form_.ZoomReadout(),
            c.notches == 3 ? QStringLiteral("\u00d7 1.95") : QStringLiteral("\u00d7 1.56"));
  QTest::keyClick(&form_, Qt::Key_0, Qt::ControlModifier);
  EXPECT_TRUE(form_.Picture() == whole_);
  EXPECT_TRUE(form_.View().Whole());
  EXPECT_EQ(form_.ZoomReadout(), QString());
}

INSTANTIATE_TEST_SUITE_P(Wheels, ZoomWheel, testing::ValuesIn(kWheelCases), RowNamed());

TEST_F(ZoomTest, KeysZoomAboutTheDrawingAreasMiddle) {
  QTest::keyClick(&form_, Qt::Key_Plus, Qt::ControlModifier);
  QTest::keyClick(&form_, Qt::Key_Equal, Qt::ControlModifier);
  // The area left of the right-hand panel.
  const QPointF middle(form_.Panel1->x() / 2.0, form_.height() / 2.0);
  const PictureView twice{1.5625, middle.x() - 1.5625 * middle.x(),
                          middle.y() - 1.5625 * middle.y()};
  EXPECT_TRUE(form_.Picture() == Expected(form_, twice));
  QTest::keyClick(&form_, Qt::Key_Minus, Qt::ControlModifier);
  QTest::keyClick(&form_, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_TRUE(form_.Picture() == whole_);
}

TEST_F(ZoomTest, DrawAndUndoKeepTheViewAndSaveWritesTheWholePicture) {
  ScopedTemporaryCwd cwd;
  form_.Button4Click(&form_);
  const QStringList saved = ScopedTemporaryCwd::Entries();
  ASSERT_EQ(saved.size(), 1);
  const std::string name = saved.front().toStdString();
  const QByteArray before = ScopedTemporaryCwd::ReadFile(name);

  for (int k = 0; k < 3; ++k)
    Wheel(form_, kCursor, 120);
  form_.SpinEdit1->SetValue(96);
  form_.Button1Click(&form_);
  EXPECT_TRUE(form_.Picture() == Expected(form_, NotchesAbout(3, kCursor)));
  EXPECT_EQ(form_.CurrentDesign()->layers.front().g1, 96);
  // Undo goes back to the first figure, seen through the same view.
  form_.UndoClick();
  EXPECT_EQ(form_.CurrentDesign()->layers.front().g1, 100);
  EXPECT_TRUE(form_.Picture() == Expected(form_, NotchesAbout(3, kCursor)));

  form_.SpinEdit1->SetValue(100);
  form_.Button4Click(&form_);
  EXPECT_EQ(ScopedTemporaryCwd::ReadFile(name), before);
}

struct DragCase {
  std::string name;
  Qt::MouseButton button;
  bool space;  // Space held through the drag
  bool pans;
};

const DragCase kDragCases[] = {
    {"middle button", Qt::MiddleButton, false, true},
    {"left button with Space held", Qt::LeftButton, true, true},
    {"left button alone", Qt::LeftButton, false, false},
};

class ZoomDrag : public ZoomTest, public testing::WithParamInterface<DragCase> {};

TEST_P(ZoomDrag, ADragPansTheViewByTheDrag) {
  const DragCase& c = GetParam();
  for (int k = 0; k < 3; ++k)
    Wheel(form_, kCursor, 120);
  QWindow* window = form_.windowHandle();
  const QPoint from(200, 200), to(230, 185);
  if (c.space) QTest::keyPress(window, Qt::Key_Space);
  QTest::mousePress(window, c.button, {}, from);
  QTest::mouseMove(window, to);
  QTest::mouseRelease(window, c.button, {}, to);
  if (c.space) QTest::keyRelease(window, Qt::Key_Space);
  PictureView moved = NotchesAbout(3, kCursor);
  if (c.pans) {
    moved.offsetX += to.x() - from.x();
    moved.offsetY += to.y() - from.y();
  }
  EXPECT_TRUE(form_.Picture() == Expected(form_, moved));
}

INSTANTIATE_TEST_SUITE_P(Drags, ZoomDrag, testing::ValuesIn(kDragCases), RowNamed());

// Answers Export view's save dialog with `file` under the filter `filter`, and runs it.
bool ExportView(TForm1& form, const QString& file, const QString& filter) {
  bool shown = false;
  QTimer driver;
  driver.setInterval(0);
  QObject::connect(&driver, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    shown = true;
    dialog->selectNameFilter(filter);
    dialog->selectFile(file);
    static_cast<QDialog*>(dialog)->accept();
  });
  driver.start();
  form.ExportViewClick();
  return shown;
}

struct ExportCase {
  std::string name;
  const char* filter;
  int32_t times;
};

const ExportCase kExportCases[] = {
    {"drawing area size", "PNG picture (*.png)", 1},
    {"twice the size", "PNG picture, twice the size (*.png)", 2},
    {"four times the size", "PNG picture, four times the size (*.png)", 4},
};

class ZoomExport : public ZoomTest, public testing::WithParamInterface<ExportCase> {};

TEST_P(ZoomExport, ExportViewWritesTheViewsPixels) {
  const ExportCase& c = GetParam();
  ScopedTemporaryCwd cwd;
  for (int k = 0; k < 3; ++k)
    Wheel(form_, kCursor, 120);
  const QString file = QDir::current().absoluteFilePath(QStringLiteral("view.png"));
  ASSERT_TRUE(ExportView(form_, file, QString::fromUtf8(c.filter)));
  const QImage written(file);
  ASSERT_FALSE(written.isNull());
  const QImage expected = Expected(form_, NotchesAbout(3, kCursor), c.times);
  EXPECT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written.convertToFormat(QImage::Format_RGB32) == expected);
  if (c.times == 1) {
    EXPECT_TRUE(written.convertToFormat(QImage::Format_RGB32) == form_.Picture());
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ZoomExport, testing::ValuesIn(kExportCases), RowNamed());

}  // namespace
