/*
 * Clicks a TPanel as a user would and reads back what it paints. The click test puts the panel in
 * an active window beside a line edit, so that the focus has somewhere to stay, and counts the
 * calls of OnClick. The other tests show no window: they render the panel into a QImage and
 * compare pixels with the panel's palette or with a picture taken before the caption was set.
 */
#include "platform/widgets/panel.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "tests/support/qt_test_support.h"
#include "tests/support/row_name.h"

namespace {

class PanelClickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.resize(200, 100);
    edit_ = new QLineEdit(&window_);
    panel_ = new TPanel(&window_);
    panel_->setGeometry(8, 40, 41, 25);
    panel_->SetCaption(QStringLiteral("else"));
    panel_->OnClick = [this] { ++clicks_; };
    window_.show();
    window_.activateWindow();
    // Focus can be checked only in an active window, so the setup waits for that before it gives
    // the focus to the line edit.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    edit_->setFocus();
  }

  // Parent of edit_ and panel_, which it deletes with itself.
  QWidget window_;
  QLineEdit* edit_ = nullptr;
  TPanel* panel_ = nullptr;
  int clicks_ = 0;
};

TEST_F(PanelClickTest, AnswersALeftClickOnlyAndTakesNoFocus) {
  QTest::mouseClick(panel_, Qt::LeftButton);
  EXPECT_EQ(clicks_, 1);
  EXPECT_TRUE(edit_->hasFocus());
  QTest::mouseClick(panel_, Qt::RightButton);
  QTest::keyClick(panel_, Qt::Key_Space);
  QTest::keyClick(panel_, Qt::Key_Return);
  EXPECT_EQ(clicks_, 1);
  // Pressed on the panel but released away from it is no click.
  QTest::mousePress(panel_, Qt::LeftButton);
  // The panel is 41 pixels wide, so x = 100 in its own coordinates lies well outside it.
  QTest::mouseRelease(panel_, Qt::LeftButton, {}, QPoint(100, 5));
  EXPECT_EQ(clicks_, 1);
  // Tab never stops on it.
  QTest::keyClick(edit_, Qt::Key_Tab);
  EXPECT_FALSE(panel_->hasFocus());
}

struct BevelCase {
  const char* name;
  TPanel::Bevel outer, inner;
  // Palette roles expected along the panel's edges. innerTopLeft is the second pixel row, which
  // shows the plain Window colour when there is no inner bevel.
  QPalette::ColorRole outerTopLeft, outerBottomRight, innerTopLeft;
};

const BevelCase kBevelCases[] = {
    {"raised", TPanel::Bevel::Raised, TPanel::Bevel::None, QPalette::Light, QPalette::Dark,
     QPalette::Window},
    {"lowered", TPanel::Bevel::Lowered, TPanel::Bevel::None, QPalette::Dark, QPalette::Light,
     QPalette::Window},
    {"lowered outside, raised inside", TPanel::Bevel::Lowered, TPanel::Bevel::Raised,
     QPalette::Dark, QPalette::Light, QPalette::Light},
};

class PanelBevelTest : public testing::TestWithParam<BevelCase> {};

TEST_P(PanelBevelTest, DrawsItsBevelsRaisedOrLowered) {
  const BevelCase& c = GetParam();
  TPanel panel;
  panel.resize(41, 25);
  panel.SetBevelOuter(c.outer);
  panel.SetBevelInner(c.inner);
  const QPalette& palette = panel.palette();
  // With equal light and dark colours a raised bevel would look like a lowered one, and the checks
  // below would prove nothing.
  ASSERT_NE(palette.color(QPalette::Light), palette.color(QPalette::Dark));
  QImage image(panel.size(), QImage::Format_RGB32);
  panel.render(&image);
  EXPECT_EQ(image.pixel(5, 0), palette.color(c.outerTopLeft).rgb());
  EXPECT_EQ(image.pixel(0, 5), palette.color(c.outerTopLeft).rgb());
  // In a panel of 41 by 25 the last row is 24 and the last column is 40.
  EXPECT_EQ(image.pixel(5, 24), palette.color(c.outerBottomRight).rgb());
  EXPECT_EQ(image.pixel(40, 5), palette.color(c.outerBottomRight).rgb());
  EXPECT_EQ(image.pixel(5, 1), palette.color(c.innerTopLeft).rgb());
  EXPECT_EQ(panel.BevelWidth(), c.inner == TPanel::Bevel::None ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Bevels, PanelBevelTest, testing::ValuesIn(kBevelCases), RowNamed());

TEST(PanelTest, CaptionIsDrawnInTheMiddle) {
  TPanel panel;
  panel.resize(89, 25);
  QImage blank(panel.size(), QImage::Format_RGB32);
  panel.render(&blank);
  panel.SetCaption(QStringLiteral("v2010/1/17"));
  EXPECT_EQ(panel.Caption(), QStringLiteral("v2010/1/17"));
  QImage shown(panel.size(), QImage::Format_RGB32);
  panel.render(&shown);
  // The ink is spread evenly around the centre.
  int left = 0, right = 0;
  // Counts the pixels the caption changed in each half; with a width of 89 the left half ends at x
  // = 43. Two columns at either side are skipped.
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 2; x < shown.width() - 2; ++x)
      if (shown.pixel(x, y) != blank.pixel(x, y)) (x < shown.width() / 2 ? left : right)++;
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
  // The left half may hold between 35 and 65 percent of the ink, since letters differ in weight.
  EXPECT_NEAR(static_cast<double>(left) / (left + right), 0.5, 0.15);
}

}  // namespace
