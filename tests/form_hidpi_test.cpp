// The window on a high-density screen: CTest runs this suite with QT_SCALE_FACTOR at 2 and 1.5.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QLabel>
#include <QRadioButton>
#include "engine/color_wheel.h"
#include "engine/figure.h"

#include "platform/panel.h"
#include "platform/push_button.h"
#include "platform/radio_group.h"
#include "platform/raster_canvas.h"
#include "platform/spin_edit.h"
#include "tests/gui_test_support.h"
#include "ui/Unit1.h"

namespace {

// An unset variable reads as 1, the value SetUp refuses, so a plain run fails instead of passing
// without testing any scaling.
qreal ScaleFactor() {
  const char* factor = std::getenv("QT_SCALE_FACTOR");
  return factor ? std::atof(factor) : 1;
}

// Draw's picture: the surface cleared to the background, then the figure.
QImage Drawn(int w, int h, int32_t background, const FigureSettings& settings) {
  // The size is in device pixels. Pen and brush share one colour so that the rectangle's outline
  // cannot differ from its fill.
  RasterCanvas canvas(w, h);
  const TColor color = BackgroundColor(background);
  canvas.SetPenColor(color);
  canvas.SetBrushColor(color);
  canvas.Rectangle(0, 0, w, h);
  PaintFigure(canvas, w, h, background, settings);
  return canvas.Image().convertToFormat(QImage::Format_RGB32);
}

// Pixels only: a grab carries the screen's ratio, a canvas image does not.
bool SamePixels(const QImage& actual, const QImage& expected) {
  // Both sides go to one 32-bit format first, so each row can be compared as raw bytes, four to a
  // pixel.
  const QImage a = actual.convertToFormat(QImage::Format_RGB32);
  const QImage e = expected.convertToFormat(QImage::Format_RGB32);
  if (a.size() != e.size()) return false;
  for (int y = 0; y < a.height(); ++y) {
    if (memcmp(a.constScanLine(y), e.constScanLine(y), a.width() * 4) != 0) return false;
  }
  return true;
}

class FormHighDensityTest : public testing::Test {
 protected:
  void SetUp() override {
    // At a factor of 1, logical and device pixels coincide and these tests could not tell them
    // apart. A failed ASSERT here also keeps the test body from running on a missing window.
    ASSERT_NE(ScaleFactor(), 1) << "run with QT_SCALE_FACTOR set";
    form_ = std::make_unique<TForm1>();
    ASSERT_TRUE(ShowAndActivate(*form_));
    ASSERT_EQ(form_->devicePixelRatio(), ScaleFactor());
  }

  static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

  // Declared before form_, so it is destroyed after the window.
  ModalBoxCloser boxes_;
  std::unique_ptr<TForm1> form_;
};

TEST_F(FormHighDensityTest, DrawPaintsAtTheScreensOwnPixels) {
  TForm1& f = *form_;
  const qreal ratio = f.devicePixelRatio();
  for (const int background : {0, 1}) {
    SCOPED_TRACE(background);
    Click(f.Panel3);  // shows Panel4, for the background
    Click(f.RadioGroup1->Button(background));
    // Panel4 must be out of the way again: it lies directly left of Panel1, inside the area
    // compared on screen below.
    Click(f.Panel3);
    Click(f.Button1);
    QTest::qWait(20);
    // QSize rounds to whole pixels: 632 x 453 becomes 1264 x 906 at 2, and 948 x 680 at 1.5, where
    // the height comes to 679.5.
    const QSize device = f.size() * ratio;
    const QImage expected = Drawn(device.width(), device.height(), background, f.Snapshot());
    EXPECT_EQ(f.Picture().size(), device);
    EXPECT_EQ(f.PictureRatio(), ratio);
    EXPECT_TRUE(SamePixels(f.Picture(), expected));
    // On screen, one to one, left of the panel.
    const QImage screen = f.grab().toImage();
    ASSERT_EQ(screen.size(), device);
    // Panel1 starts at logical x 528, so the strip is 1056 device pixels wide at 2 and 792 at 1.5.
    const QRect open(0, 0, f.Panel1->x() * ratio, device.height());
    EXPECT_TRUE(SamePixels(screen.copy(open), expected.copy(open)));
  }
}

TEST_F(FormHighDensityTest, ControlsKeepTheirLogicalPlaces) {
  TForm1& f = *form_;
  EXPECT_EQ(f.size(), QSize(632, 453));
  // Widget geometry is in logical pixels, so the same numbers must hold at either factor.
  EXPECT_EQ(f.Panel1->geometry(), QRect(632 - 104, 0, 104, 453));
  EXPECT_EQ(f.SpinEdit4->geometry(), QRect(48, 8, 49, 26));
  EXPECT_EQ(f.SpinEdit1->geometry(), QRect(48, 64, 49, 26));
  EXPECT_EQ(f.Button1->geometry(), QRect(56, 224, 41, 25));
  EXPECT_EQ(f.Image1->geometry(), QRect(14, 2, 76, 21));
  Click(f.Panel3);
  // Left edge 408 plus width 120 ends at 528, exactly where Panel1 begins.
  EXPECT_EQ(f.Panel4->geometry(), QRect(632 - 224, 0, 120, 453));
  EXPECT_EQ(f.RadioGroup2->geometry(), QRect(8, 48, 105, 105));
}

// A resize keeps the picture's top-left part at device pixels, and the next Draw fills the new
// size.
TEST_F(FormHighDensityTest, ResizeKeepsThePictureAtDevicePixels) {
  TForm1& f = *form_;
  const qreal ratio = f.devicePixelRatio();
  Click(f.Button1);
  const QImage drawn = f.Picture().copy();
  f.resize(701, 501);
  QTest::qWait(20);
  // Odd sizes bring in rounding: at 1.5, 1051.5 x 751.5 becomes 1052 x 752.
  const QSize device = QSize(701, 501) * ratio;
  ASSERT_EQ(f.Picture().size(), device);
  EXPECT_TRUE(SamePixels(f.Picture().copy(drawn.rect()), drawn));
  Click(f.Button1);
  EXPECT_TRUE(SamePixels(f.Picture(), Drawn(device.width(), device.height(), 0, f.Snapshot())));
}

}  // namespace
