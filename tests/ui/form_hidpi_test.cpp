// The window on a high-density screen: CTest runs this suite with QT_SCALE_FACTOR at 2 and 1.5.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QTest>
#include <cstdlib>
#include <memory>

#include <QLabel>
#include <QRadioButton>

#include "platform/widgets/panel.h"
#include "platform/widgets/push_button.h"
#include "platform/widgets/radio_group.h"
#include "platform/widgets/spin_edit.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/qt_test_support.h"
#include "ui/window/Unit1.h"

namespace {

// Checks that on a scaled screen the window draws at device pixels while its controls keep logical
// coordinates. SetUp shows a fresh window for each test and stops unless its ratio equals the
// factor from the environment. The tests then click the real controls and compare the window's
// picture with one drawn separately at the scaled size from the same settings.
qreal ScaleFactor() {
  const char* factor = std::getenv("QT_SCALE_FACTOR");
  return factor ? std::atof(factor) : 1;
}

class FormHighDensityTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(ScaleFactor(), 1) << "run with QT_SCALE_FACTOR set";
    form_ = std::make_unique<TForm1>();
    ASSERT_TRUE(ShowAndActivate(*form_));
    // Exact equality also catches a rounded factor: 1.5 turned into 2 stops the test here.
    ASSERT_EQ(form_->devicePixelRatio(), ScaleFactor());
  }

  static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

  // Declared before the window, so it is destroyed after it and outlives any box the window opens.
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
    Click(f.Panel3);
    Click(f.Button1);
    QTest::qWait(20);
    // QSize rounds each product to the nearest integer: 632 x 453 becomes 1264 x 906 at 2, and 948
    // x 680 at 1.5.
    const QSize device = f.size() * ratio;
    const QImage expected = DrawnPicture(device.width(), device.height(), background, f.Snapshot());
    EXPECT_EQ(f.Picture().size(), device);
    EXPECT_EQ(f.PictureRatio(), ratio);
    EXPECT_TRUE(SameImage(f.Picture(), expected));
    // On screen, one to one, left of the panel.
    const QImage screen = f.grab().toImage();
    ASSERT_EQ(screen.size(), device);
    // Panel1 starts at logical x 528, so the compared strip is 1056 device pixels wide at 2 and
    // 792 at 1.5.
    const QRect open(0, 0, f.Panel1->x() * ratio, device.height());
    EXPECT_TRUE(SameImage(screen.copy(open), expected.copy(open)));
  }
}

TEST_F(FormHighDensityTest, ControlsKeepTheirLogicalPlaces) {
  TForm1& f = *form_;
  EXPECT_EQ(f.size(), QSize(632, 453));
  EXPECT_EQ(f.Panel1->geometry(), QRect(632 - 104, 0, 104, 453));
  EXPECT_EQ(f.SpinEdit4->geometry(), QRect(48, 8, 49, 26));
  EXPECT_EQ(f.SpinEdit1->geometry(), QRect(48, 64, 49, 26));
  EXPECT_EQ(f.Button1->geometry(), QRect(56, 224, 41, 25));
  EXPECT_EQ(f.Image1->geometry(), QRect(14, 2, 76, 21));
  Click(f.Panel3);
  // 224 is Panel1's 104 plus Panel4's own 120, so the two panels sit side by side.
  EXPECT_EQ(f.Panel4->geometry(), QRect(632 - 224, 0, 120, 453));
  EXPECT_EQ(f.RadioGroup2->geometry(), QRect(8, 48, 105, 105));
}

// A resize keeps the picture's top-left part at device pixels, and the next Draw fills the new
// size.
TEST_F(FormHighDensityTest, ResizeKeepsThePictureAtDevicePixels) {
  TForm1& f = *form_;
  const qreal ratio = f.devicePixelRatio();
  Click(f.Button1);
  // A separate copy keeps the pixels from before the resize.
  const QImage drawn = f.Picture().copy();
  f.resize(701, 501);
  QTest::qWait(20);
  // At 1.5 both sides end in a half and round up, giving 1052 x 752.
  const QSize device = QSize(701, 501) * ratio;
  ASSERT_EQ(f.Picture().size(), device);
  EXPECT_TRUE(SameImage(f.Picture().copy(drawn.rect()), drawn));
  Click(f.Button1);
  EXPECT_TRUE(
      SameImage(f.Picture(), DrawnPicture(device.width(), device.height(), 0, f.Snapshot())));
}

}  // namespace
