/*
 * Checks what sets off a TButton and what must leave it alone: its accelerator with and without
 * Alt, the mouse, Enter and Space. One table reads accelerators out of captions. The other tests
 * share a window in which each button's OnClick records the button, the spin edit's value and the
 * focus widget at that moment. Comparing this record with the state afterwards shows whether the
 * focus moved before the handler ran.
 */
#include "platform/widgets/push_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QWidget>

#include "engine/error.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/radio_group.h"
#include "platform/widgets/spin_edit.h"
#include "tests/support/row_name.h"
#include "tests/support/widgets_test_support.h"

namespace {

struct AcceleratorCase {
  const char* caption;
  QChar key;
};

// A doubled ampersand is a literal one, so "a&&b" has no key, while "&&a&b" skips the pair and
// takes the letter after the single one. With nothing after the ampersand, as in "end&", the key
// is a null QChar. Keys come back in upper case whatever the caption has.
const AcceleratorCase kAcceleratorCases[] = {
    {"&Draw", QLatin1Char('D')}, {"e&Xit", QLatin1Char('X')}, {"se&T", QLatin1Char('T')},
    {"&hide", QLatin1Char('H')}, {"a&&b", QChar()},           {"&&a&b", QLatin1Char('B')},
    {"Plain", QChar()},          {"end&", QChar()},
};

class AcceleratorKeyTest : public testing::TestWithParam<AcceleratorCase> {};

TEST_P(AcceleratorKeyTest, IsTheLetterAfterTheAmpersand) {
  const AcceleratorCase& c = GetParam();
  EXPECT_EQ(TButton(QString::fromUtf8(c.caption)).AcceleratorKey(), c.key);
}

// Each row's number first: "a&&b" and "&&a&b" make the same name.
INSTANTIATE_TEST_SUITE_P(Captions, AcceleratorKeyTest, testing::ValuesIn(kAcceleratorCases),
                         [](const testing::TestParamInfo<AcceleratorCase>& info) {
                           return NumberedRowName(info.index, info.param.caption);
                         });

// A side panel in small: a gear box, the buttons, a radio group, and a second panel that can be
// hidden with its own button.
class PushButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.resize(400, 300);
    box_ = new TSpinEdit(&window_);
    // The tests type 200, above this range, to see whether the value has been brought down to 144
    // by the time a click handler reads it.
    box_->SetMinValue(10);
    box_->SetMaxValue(144);
    box_->SetValue(100);
    box_->setGeometry(0, 0, 49, 26);
    group_ = new TRadioGroup(QStringLiteral("BG Color"), {"Blk", "Wh"}, 2, &window_);
    group_->setGeometry(0, 30, 105, 41);
    draw_ = MakeButton(QStringLiteral("&Draw"), &window_, 80);
    exit_ = MakeButton(QStringLiteral("e&Xit"), &window_, 110);
    print_ = MakeButton(QStringLiteral("&Print"), &window_, 140);
    print_->setEnabled(false);
    panel_ = new TPanel(&window_);
    panel_->setGeometry(200, 0, 120, 200);
    hide_ = MakeButton(QStringLiteral("&Hide"), panel_, 10);
    // Hides hide_ along with its parent. The button is not hidden itself, so showing the panel is
    // enough to bring it back.
    panel_->hide();
    window_.show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    box_->Editor()->setFocus(Qt::TabFocusReason);
  }

  TButton* MakeButton(const QString& caption, QWidget* parent, int y) {
    auto* button = new TButton(caption, parent);
    button->setGeometry(0, y, 49, 25);
    // The button is captured by value because the local variable is gone by the time of a click.
    // The value and the focus are read inside the handler, since both may change once it returns.
    button->OnClick = [this, button] {
      clicks_.push_back(button);
      valueSeen_ = box_->Value();
      focusSeen_ = QApplication::focusWidget();
    };
    return button;
  }

  QWidget window_;
  TSpinEdit* box_ = nullptr;
  TRadioGroup* group_ = nullptr;
  TButton* draw_ = nullptr;
  TButton* exit_ = nullptr;
  TButton* print_ = nullptr;
  TButton* hide_ = nullptr;
  TPanel* panel_ = nullptr;
  std::vector<TButton*> clicks_;
  // Value and focus as the latest click handler saw them.
  int32_t valueSeen_ = 0;
  QWidget* focusSeen_ = nullptr;
};

TEST_F(PushButtonTest, AltAcceleratorClicksAtOnceWithoutMovingTheFocus) {
  Retype(box_, QStringLiteral("200"));
  QTest::keyClick(box_->Editor(), Qt::Key_D, Qt::AltModifier);
  ASSERT_EQ(clicks_, std::vector<TButton*>{draw_});
  // The focus never left the editor, so the 200 has not been limited yet and the handler sees it
  // as typed.
  EXPECT_EQ(valueSeen_, 200);
  EXPECT_EQ(focusSeen_, box_->Editor());
  EXPECT_EQ(box_->Text(), QStringLiteral("200"));
  EXPECT_TRUE(box_->Editor()->hasFocus());
  EXPECT_FALSE(draw_->isDown());
}

TEST_F(PushButtonTest, MouseClickMovesTheFocusFirstSoTheBoxIsClamped) {
  Retype(box_, QStringLiteral("200"));
  // The click takes the focus away from the spin edit, which cuts 200 down to 144 before OnClick
  // reads it.
  QTest::mouseClick(draw_, Qt::LeftButton);
  ASSERT_EQ(clicks_, std::vector<TButton*>{draw_});
  EXPECT_EQ(valueSeen_, 144);
  EXPECT_EQ(focusSeen_, draw_);
  EXPECT_EQ(box_->Text(), QStringLiteral("144"));
}

// Where the focus is when a lone letter is typed.
enum class LetterFocus { kPushButton, kRadioItem, kSpinEdit };

struct LoneLetterCase {
  const char* name;
  LetterFocus focus;
  bool clicks;
};

const LoneLetterCase kLoneLetterCases[] = {
    {"push button", LetterFocus::kPushButton, true},
    {"radio item", LetterFocus::kRadioItem, true},
    {"spin edit", LetterFocus::kSpinEdit, false},
};

class PushButtonLetterTest : public PushButtonTest,
                             public testing::WithParamInterface<LoneLetterCase> {
 protected:
  QWidget* FocusOf(LetterFocus focus) {
    switch (focus) {
      case LetterFocus::kPushButton:
        return draw_;
      case LetterFocus::kRadioItem:
        return group_->Button(0);
      case LetterFocus::kSpinEdit:
        return box_->Editor();
    }
    // Reached only for a value outside the enum.
    return nullptr;
  }
};

TEST_P(PushButtonLetterTest, LoneLetterClicksOnlyWhileTheFocusIsOnAButtonOrRadioItem) {
  const LoneLetterCase& c = GetParam();
  QWidget* focus = FocusOf(c.focus);
  BeepCounter beeps;
  focus->setFocus(Qt::TabFocusReason);
  clicks_.clear();
  QTest::keyClick(focus, Qt::Key_X);
  // Shift makes no difference, so x and Shift+X click twice where lone letters count.
  QTest::keyClick(focus, Qt::Key_X, Qt::ShiftModifier);
  EXPECT_EQ(clicks_.size(), c.clicks ? 2u : 0u);
  if (c.clicks) {
    EXPECT_EQ(clicks_.front(), exit_);
    // The letter clicks exit_ but leaves the focus on the widget it was typed in.
    EXPECT_EQ(focusSeen_, focus);
  }
  // In the spin edit each of the two letters is refused with a beep, and its text stays as it was.
  EXPECT_EQ(beeps.Count(), c.clicks ? 0 : 2);
  EXPECT_EQ(box_->Text(), QStringLiteral("100"));
}

INSTANTIATE_TEST_SUITE_P(Focus, PushButtonLetterTest, testing::ValuesIn(kLoneLetterCases),
                         RowNamed());

TEST_F(PushButtonTest, HiddenAndDisabledButtonsDoNotRespond) {
  // hide_ sits in the hidden panel and print_ is disabled, so neither may answer, whether its
  // letter comes with Alt or alone.
  QTest::keyClick(box_->Editor(), Qt::Key_H, Qt::AltModifier);
  QTest::keyClick(box_->Editor(), Qt::Key_P, Qt::AltModifier);
  draw_->setFocus(Qt::TabFocusReason);
  QTest::keyClick(draw_, Qt::Key_H);
  QTest::keyClick(draw_, Qt::Key_P);
  EXPECT_TRUE(clicks_.empty());

  // Once the panel is visible the same letter works, alone and with Alt, which gives two clicks.
  panel_->show();
  QTest::keyClick(draw_, Qt::Key_H);
  QTest::keyClick(draw_, Qt::Key_H, Qt::AltModifier);
  EXPECT_EQ(clicks_, (std::vector<TButton*>{hide_, hide_}));

  clicks_.clear();
  exit_->hide();
  QTest::keyClick(draw_, Qt::Key_X);
  QTest::keyClick(draw_, Qt::Key_X, Qt::AltModifier);
  EXPECT_TRUE(clicks_.empty());
}

TEST_F(PushButtonTest, EnterAndSpaceClickTheFocusedButtonOnly) {
  draw_->setFocus(Qt::TabFocusReason);
  QTest::keyClick(draw_, Qt::Key_Return);
  // The Enter key of the number pad has a key code of its own and has to click as well.
  QTest::keyClick(draw_, Qt::Key_Enter, Qt::KeypadModifier);
  QTest::keyClick(draw_, Qt::Key_Space);
  // Escape is no click, so four keys leave three entries.
  QTest::keyClick(draw_, Qt::Key_Escape);
  EXPECT_EQ(clicks_, (std::vector<TButton*>{draw_, draw_, draw_}));

  clicks_.clear();
  BeepCounter beeps;
  box_->Editor()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(box_->Editor(), Qt::Key_Return);
  group_->Button(0)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(group_->Button(0), Qt::Key_Return);
  EXPECT_TRUE(clicks_.empty());
  // The two Enter keys, one in the spin edit and one on the radio item, make a single beep between
  // them.
  EXPECT_EQ(beeps.Count(), 1);
}

TEST_F(PushButtonTest, AFailingClickHandlerShowsTheErrorBoxAndReturns) {
  // Takes the place of the recording handler, so this click adds nothing to clicks_. The exception
  // has to end in an error box instead of leaving keyClick, and the box adds the full stop to the
  // message.
  exit_->OnClick = [] { throw GyrelError("Printer missing"); };
  // Has to be in place before the key is sent, because the modal box opens while keyClick is still
  // running.
  ModalBoxCloser closer;
  QTest::keyClick(box_->Editor(), Qt::Key_X, Qt::AltModifier);
  ASSERT_EQ(closer.Boxes().size(), 1u);
  EXPECT_EQ(closer.Boxes()[0].text, QStringLiteral("Printer missing."));
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  EXPECT_TRUE(box_->Editor()->hasFocus());
  // Buttons still have to work after the error, and only draw_ is recorded.
  QTest::keyClick(box_->Editor(), Qt::Key_D, Qt::AltModifier);
  EXPECT_EQ(clicks_, std::vector<TButton*>{draw_});
}

}  // namespace
