/*
 * Checks a numeric edit box with two arrow buttons, from its text-to-integer rule up to real key,
 * mouse, clipboard and focus events. The parsing rows need no widget, GearBoxTest drives a lone
 * box through its setters, and SpinEditWindowTest puts boxes and a push button into an active
 * window, without which focus and keys would not arrive. One idea runs through the tests: the box
 * keeps its text as entered, reads it on demand with the minimum as fallback, and clamps when a
 * value is assigned, a step is taken or the focus moves to another control. Fixtures count
 * OnChange calls, and many tests zero the counter just before the action they measure.
 */
#include "platform/widgets/spin_edit.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "engine/error.h"
#include "tests/support/row_name.h"
#include "tests/support/widgets_test_support.h"

namespace {

// A text and what it reads as; rows are named by their number first, since texts with no letters
// or digits, or none at all, make alike names.
struct ParseCase {
  const char* text;
  std::optional<int32_t> value;
};

// Works for any row struct with a `text` member, so a new table that wants these names has to call
// its input `text`.
template <typename Row>
std::string TextRowName(const testing::TestParamInfo<Row>& info) {
  return NumberedRowName(info.index, info.param.text);
}

// The rule the rows pin down: leading spaces, one optional sign, an optional hex prefix ($, x, X,
// 0x or 0X), then digits up to the very end, so a trailing space or a leading tab spoils the text.
// The range is checked with the sign applied: "$80000000" is 2147483648 and refused, while
// "-$80000000" is exactly INT32_MIN. "$FFFFFFFF" is refused too, not wrapped to -1.
const ParseCase kParseCases[] = {
    {"", std::nullopt},
    {"abc", std::nullopt},
    {"42", 42},
    {"007", 7},
    {" 12", 12},
    {"   -3", -3},
    {"12 ", std::nullopt},
    {"\t12", std::nullopt},
    {"1 2", std::nullopt},
    {"-5", -5},
    {"+7", 7},
    {"-", std::nullopt},
    {"+", std::nullopt},
    {"- 5", std::nullopt},
    {"+-5", std::nullopt},
    {"1.5", std::nullopt},
    {"1,5", std::nullopt},
    {"$10", 16},
    {"x10", 16},
    {"X1f", 31},
    {"0x10", 16},
    {"0XfF", 255},
    {"-$10", -16},
    {"+0x10", 16},
    {" -x1A", -26},
    {"$-10", std::nullopt},
    {"$", std::nullopt},
    {"0x", std::nullopt},
    {"x", std::nullopt},
    {"$1G", std::nullopt},
    {"1A", std::nullopt},
    {"00x10", std::nullopt},
    {"2147483647", INT32_MAX},
    {"2147483648", std::nullopt},
    {"-2147483648", INT32_MIN},
    {"-2147483649", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"$7FFFFFFF", INT32_MAX},
    {"$80000000", std::nullopt},
    {"-$80000000", INT32_MIN},
    {"$FFFFFFFF", std::nullopt},
    {"000000000000002147483647", INT32_MAX},
    {"\xef\xbc\x91\xef\xbc\x92", std::nullopt},  // full-width digits
};

class SpinEditValueTest : public testing::TestWithParam<ParseCase> {};

// Compares optionals, so a row with nullopt fails if any number comes back, even 0.
TEST_P(SpinEditValueTest, ReadsTheTextAsA32BitInteger) {
  const ParseCase& c = GetParam();
  EXPECT_EQ(TSpinEdit::ParseValue(QString::fromUtf8(c.text)), c.value);
}

INSTANTIATE_TEST_SUITE_P(Texts, SpinEditValueTest, testing::ValuesIn(kParseCases),
                         TextRowName<ParseCase>);

// The box around a gear count: 10..144, step 2.
class GearBoxTest : public ::testing::Test {
 protected:
  // The limits go in before the value because assignment clamps against them. The handler is
  // attached last, so `changes_` is still 0 when a test body starts.
  GearBoxTest() {
    box_.SetMinValue(10);
    box_.SetMaxValue(144);
    box_.SetIncrement(2);
    box_.SetValue(100);
    box_.OnChange = [this] { ++changes_; };
  }

  TSpinEdit box_;
  int changes_ = 0;
};

struct BoxTextCase {
  const char* text;
  int32_t value;
};

// With limits 10..144, "200" and "-5" still read as themselves, since reading does not clamp. An
// empty text, "abc" and "12 " do not parse and give the minimum, 10.
const BoxTextCase kBoxTextCases[] = {{"200", 200}, {"-5", -5},  {"0", 0},   {"", 10},
                                     {"abc", 10},  {"12 ", 10}, {"$10", 16}};

class GearBoxTextTest : public GearBoxTest, public testing::WithParamInterface<BoxTextCase> {};

// The second check matters as much as the first: reading the value must not rewrite the text, even
// when the fallback was used.
TEST_P(GearBoxTextTest, ValueIsNeverClampedAndUnreadableTextGivesTheMinimum) {
  const BoxTextCase& c = GetParam();
  box_.SetText(QString::fromUtf8(c.text));
  EXPECT_EQ(box_.Value(), c.value);
  EXPECT_EQ(box_.Text(), QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(Texts, GearBoxTextTest, testing::ValuesIn(kBoxTextCases),
                         TextRowName<BoxTextCase>);

TEST_F(GearBoxTest, AssignmentClampsAndFiresOnlyWhenTheTextChanges) {
  // The rows run in order on one box and each starts from the text the row before it left. The
  // fixture's 100 makes the first row a no-op; 200 turns "50" into "144" and fires once, then 300
  // clamps to the same "144" and stays silent.
  const struct {
    int32_t assigned;
    const char* text;
    int changes;
  } steps[] = {
      {100, "100", 0}, {50, "50", 1}, {50, "50", 0},        {200, "144", 1},
      {300, "144", 0}, {5, "10", 1},  {INT32_MIN, "10", 0}, {INT32_MAX, "144", 1},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.assigned);
    // Zeroed per row, so `changes` is the count for that assignment alone.
    changes_ = 0;
    box_.SetValue(s.assigned);
    EXPECT_EQ(box_.Text(), QString::fromUtf8(s.text));
    EXPECT_EQ(changes_, s.changes);
  }
}

// Minimum and maximum both 5 would clamp everything to 5 if taken literally. Equal ends switch the
// limits off instead, so -300 and INT32_MIN go in unchanged.
TEST_F(GearBoxTest, EqualEndsMeanNoClamping) {
  TSpinEdit free;
  free.SetMinValue(5);
  free.SetMaxValue(5);
  free.SetValue(-300);
  EXPECT_EQ(free.Text(), QStringLiteral("-300"));
  free.SetValue(INT32_MIN);
  EXPECT_EQ(free.Text(), QStringLiteral("-2147483648"));
}

// Three calls, two changes: "100" to "abc" fires, "abc" again does not, and clearing the text
// fires once more.
TEST_F(GearBoxTest, SetTextFiresOnChangeOnlyForADifferentText) {
  box_.SetText(QStringLiteral("abc"));
  box_.SetText(QStringLiteral("abc"));
  box_.SetText(QString());
  EXPECT_EQ(changes_, 2);
}

// A window with the boxes of the side panel: two tab-stop gear boxes, two boxes that are no tab
// stops, and a push button to move the focus to.
class SpinEditWindowTest : public ::testing::Test {
 protected:
  // The boxes are created in the order the Tab key is expected to visit them. The window has to be
  // active before the focus is set, and the handlers come last so that building the boxes and
  // focusing g1_ are not counted.
  void SetUp() override {
    window_.resize(300, 200);
    g1_ = MakeBox(10, 144, 2, 100, true, 0);
    g2_ = MakeBox(10, 144, 1, 43, true, 30);
    slow_ = MakeBox(1, 100, 10, 1, false, 60);
    hole_ = MakeBox(0, 10, 1, 10, false, 90);
    button_ = new QPushButton(QStringLiteral("Other"), &window_);
    button_->move(100, 0);
    window_.show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    g1_->Editor()->setFocus(Qt::TabFocusReason);
    g1_->OnChange = [this] { ++g1Changes_; };
    g2_->OnChange = [this] { ++g2Changes_; };
  }

  // Sets the limits before the value, which would otherwise be clamped against other ones. Boxes
  // are 26 high and placed 30 apart, so none covers a neighbour's arrows.
  TSpinEdit* MakeBox(int32_t min, int32_t max, int32_t step, int32_t value, bool tabStop, int y) {
    auto* box = new TSpinEdit(&window_);
    box->SetMinValue(min);
    box->SetMaxValue(max);
    box->SetIncrement(step);
    box->SetValue(value);
    box->SetTabStop(tabStop);
    box->setGeometry(0, y, 49, 26);
    return box;
  }

  // Replaces the whole text, because everything is selected before Ctrl+V. It goes through the
  // real clipboard and overwrites what was there.
  static void Paste(TSpinEdit* box, const QString& text) {
    QApplication::clipboard()->setText(text);
    box->Editor()->selectAll();
    QTest::keyClick(box->Editor(), Qt::Key_V, Qt::ControlModifier);
  }

  // Emits the timer's signal directly, so one call is one repeat and no test waits for the
  // interval. The signal goes out whether or not the timer is running, which leaves the decision
  // to step to the box's own handler.
  static void FireRepeat(TSpinEdit* box) {
    ASSERT_TRUE(QMetaObject::invokeMethod(box->RepeatTimer(), "timeout"));
  }

  // A point in the button's own coordinates, 30 pixels left of its edge and at mid-height, for
  // dragging the pointer off while the mouse button is down.
  static QPoint Outside(QAbstractButton* button) { return QPoint(-30, button->height() / 2); }

  // Owns the boxes and the button as their Qt parent; the raw pointers below only refer to them
  // and must not be deleted.
  QWidget window_;
  TSpinEdit* g1_ = nullptr;
  TSpinEdit* g2_ = nullptr;
  TSpinEdit* slow_ = nullptr;
  TSpinEdit* hole_ = nullptr;
  QPushButton* button_ = nullptr;
  int g1Changes_ = 0;
  int g2Changes_ = 0;
};

struct LeaveCase {
  const char* text;  // typed
  // The text once the focus has moved on.
  const char* left;
  int changesOnLeave;
};

// Numbers outside 10..144 snap to the nearer end and fire once. "" and "+" are no numbers, so they
// stay as typed and are not replaced by the minimum, although Value() would give 10 for them. 144
// itself is in range.
const LeaveCase kLeaveCases[] = {
    {"200", "144", 1}, {"-5", "10", 1}, {"0", "10", 1},    {"50", "50", 0},
    {"", "", 0},       {"+", "+", 0},   {"144", "144", 0},
};

class SpinEditLeaveTest : public SpinEditWindowTest,
                          public testing::WithParamInterface<LeaveCase> {};

TEST_P(SpinEditLeaveTest, LeavingForAnotherControlClampsAnOutOfRangeNumber) {
  const LeaveCase& c = GetParam();
  g1_->Editor()->setFocus(Qt::TabFocusReason);
  Retype(g1_, QString::fromUtf8(c.text));
  // Typing must leave an out-of-range number alone; otherwise the clamp on leaving would have
  // nothing to show.
  ASSERT_EQ(g1_->Text(), QString::fromUtf8(c.text));
  // Drops the changes caused by typing, leaving only what the Tab key causes.
  g1Changes_ = 0;
  QTest::keyClick(g1_->Editor(), Qt::Key_Tab);
  EXPECT_TRUE(g2_->Editor()->hasFocus());
  EXPECT_EQ(g1_->Text(), QString::fromUtf8(c.left));
  EXPECT_EQ(g1Changes_, c.changesOnLeave);
}

INSTANTIATE_TEST_SUITE_P(Texts, SpinEditLeaveTest, testing::ValuesIn(kLeaveCases),
                         TextRowName<LeaveCase>);

struct PasteCase {
  const char* text;  // pasted
  int32_t value;
};

// Holds texts that typing would refuse, such as "abc" and "$10", next to ones that look numeric
// but do not parse, such as "12 ".
const PasteCase kPasteCases[] = {{"abc", 10}, {"$10", 16}, {"0x10", 16}, {" 12", 12}, {"12 ", 10}};

class SpinEditPasteTest : public SpinEditWindowTest,
                          public testing::WithParamInterface<PasteCase> {};

// The box starts at "43" and the paste covers the selected text, so replacing it must count as one
// change, not as a removal followed by an insertion.
TEST_P(SpinEditPasteTest, PastedTextIsTakenAsItIsAndReadByTheValueRule) {
  BeepCounter beeps;
  const PasteCase& c = GetParam();
  g2_->Editor()->setFocus(Qt::TabFocusReason);
  g2Changes_ = 0;
  Paste(g2_, QString::fromUtf8(c.text));
  EXPECT_EQ(g2_->Text(), QString::fromUtf8(c.text));
  EXPECT_EQ(g2_->Value(), c.value);
  EXPECT_EQ(g2Changes_, 1);
  // Leaving keeps a text that is no number and one in range.
  QTest::keyClick(g2_->Editor(), Qt::Key_Tab);
  EXPECT_EQ(g2_->Text(), QString::fromUtf8(c.text));
  EXPECT_EQ(beeps.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, SpinEditPasteTest, testing::ValuesIn(kPasteCases),
                         TextRowName<PasteCase>);

// The X key by itself would be refused with a beep; together with Ctrl it is an edit command and
// must get past the typing filter.
TEST_F(SpinEditWindowTest, CutIsNotFilteredAndFiresOnChange) {
  BeepCounter beeps;
  g1_->Editor()->selectAll();
  QTest::keyClick(g1_->Editor(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(g1_->Text(), QString());
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("100"));
  EXPECT_EQ(g1Changes_, 1);
  EXPECT_EQ(beeps.Count(), 0);
}

// Qt takes the focus from the editor when its window is deactivated, just as when another control
// gets it. The box has to tell the two apart: clamping here would turn "200" into "144" behind a
// user who only switched windows.
TEST_F(SpinEditWindowTest, LosingWindowActivationIsNotLeavingTheBox) {
  Retype(g1_, QStringLiteral("200"));
  QWidget other;
  other.resize(100, 100);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_EQ(g1_->Text(), QStringLiteral("200"));
  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  EXPECT_TRUE(g1_->Editor()->hasFocus());
  EXPECT_EQ(g1_->Text(), QStringLiteral("200"));
}

// Keys typed into an emptied box, the text they leave and the beeps for keys refused; "." stands
// for the locale's decimal separator.
struct TypingCase {
  const char* text;  // the keys
  const char* result;
  int beeps;
};

// The filter looks at single characters, not at the number as a whole: "+-7" passes although it
// does not parse, while the space in " 12" is refused although the parser accepts leading spaces.
// Each refused key beeps once, so "abc" gives 3.
const TypingCase kTypingCases[] = {
    {"12", "12", 0},  {"1a2", "12", 1},  {"abc", "", 3},    {"x10", "10", 1},
    {" 12", "12", 1}, {"+-7", "+-7", 0}, {"1.5", "1.5", 0},
};

// The keys with the locale's decimal separator for ".".
QString WithSeparator(const char* text) {
  return QString::fromUtf8(text).replace(QLatin1Char('.'), QLocale().decimalPoint());
}

class SpinEditTypingTest : public SpinEditWindowTest,
                           public testing::WithParamInterface<TypingCase> {};

TEST_P(SpinEditTypingTest, TypingTakesDigitsSignsAndTheDecimalSeparatorOnly) {
  const TypingCase& c = GetParam();
  Retype(g1_, QString());
  // Created after the box is emptied, so only the keys of the row are counted.
  BeepCounter beeps;
  QTest::keyClicks(g1_->Editor(), WithSeparator(c.text));
  EXPECT_EQ(g1_->Text(), WithSeparator(c.result));
  EXPECT_EQ(beeps.Count(), c.beeps);
}

INSTANTIATE_TEST_SUITE_P(Keys, SpinEditTypingTest, testing::ValuesIn(kTypingCases),
                         TextRowName<TypingCase>);

TEST_F(SpinEditWindowTest, ADecimalNumberTypedReadsAsTheMinimum) {
  Retype(g1_, QString());
  QTest::keyClicks(g1_->Editor(), WithSeparator("1.5"));
  ASSERT_EQ(g1_->Text(), WithSeparator("1.5"));
  // Holds for a comma locale too, since neither "1.5" nor "1,5" parses.
  EXPECT_EQ(g1_->Value(), 10);  // "1.5" is no integer
}

TEST_F(SpinEditWindowTest, InputMethodTextIsFilteredLikeTyping) {
  BeepCounter beeps;
  Retype(g1_, QString());
  // The rows build on each other's text. A commit is accepted or refused as a whole: "3a" adds
  // nothing, not even its 3, so "12" stays and the "-" that follows makes "12-". The two refused
  // commits account for the two beeps.
  const struct {
    const char* committed;
    const char* text;
  } cases[] = {{"\xe3\x81\x82", ""}, {"12", "12"}, {"3a", "12"}, {"-", "12-"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.committed);
    QInputMethodEvent event;
    event.setCommitString(QString::fromUtf8(c.committed));
    QApplication::sendEvent(g1_->Editor(), &event);
    EXPECT_EQ(g1_->Text(), QString::fromUtf8(c.text));
  }
  EXPECT_EQ(beeps.Count(), 2);
}

TEST_F(SpinEditWindowTest, EnterIsRefusedAndControlKeysAreTaken) {
  BeepCounter beeps;
  g1Changes_ = 0;
  QTest::keyClick(g1_->Editor(), Qt::Key_Return);
  QTest::keyClick(g1_->Editor(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(beeps.Count(), 2);
  EXPECT_EQ(g1_->Text(), QStringLiteral("100"));
  EXPECT_EQ(g1Changes_, 0);
  // Moves the caret behind the last digit and drops the selection that focusing made; otherwise
  // Backspace would delete the whole text instead of one digit.
  QTest::keyClick(g1_->Editor(), Qt::Key_End);
  QTest::keyClick(g1_->Editor(), Qt::Key_Backspace);
  EXPECT_EQ(g1_->Text(), QStringLiteral("10"));
  EXPECT_EQ(g1Changes_, 1);
  EXPECT_EQ(beeps.Count(), 2);
}

// Typing goes on at the end of "200", giving "2001" and then "20012", one change each. The value
// lies far above 144 and is still reported as typed.
TEST_F(SpinEditWindowTest, EveryTypedChangeFiresOnChange) {
  Retype(g2_, QStringLiteral("200"));
  g2Changes_ = 0;
  QTest::keyClicks(g2_->Editor(), QStringLiteral("12"));
  EXPECT_EQ(g2Changes_, 2);
  EXPECT_EQ(g2_->Value(), 20012);
}

// A paste that is too long is cut, not refused: "345" becomes "34" under a limit of 2. A limit of
// 0 means no limit, so all six digits then fit.
TEST_F(SpinEditWindowTest, MaxLengthLimitsTypingAndPasting) {
  hole_->SetMaxLength(2);
  hole_->SetText(QString());
  hole_->Editor()->setFocus(Qt::MouseFocusReason);
  QTest::keyClicks(hole_->Editor(), QStringLiteral("123"));
  EXPECT_EQ(hole_->Text(), QStringLiteral("12"));
  Paste(hole_, QStringLiteral("345"));
  EXPECT_EQ(hole_->Text(), QStringLiteral("34"));
  EXPECT_EQ(hole_->MaxLength(), 2);
  hole_->SetMaxLength(0);
  EXPECT_EQ(hole_->MaxLength(), 0);
  Paste(hole_, QStringLiteral("123456"));
  EXPECT_EQ(hole_->Text(), QStringLiteral("123456"));
}

struct StepCase {
  const char* name;
  int32_t min, max, step;
  // Set through SetText, so it may be out of range or no number at all.
  const char* start;
  bool up;
  std::vector<const char*> texts;  // after each step
};

// Each step reads the value, adds or subtracts the increment and clamps the result: 91 + 10 = 101
// becomes "100", and 143 + 2 = 145 becomes "144". "abc" reads as 10, so up gives "12" and down
// gives 8, clamped to "10". Stepping up from 2147483647 must reach 144, so the sum must not wrap
// to a negative number. A repeated last text is a step at the end that changes nothing.
const StepCase kStepCases[] = {
    {"slow up",
     1,
     100,
     10,
     "1",
     true,
     {"11", "21", "31", "41", "51", "61", "71", "81", "91", "100", "100"}},
    {"slow down",
     1,
     100,
     10,
     "100",
     false,
     {"90", "80", "70", "60", "50", "40", "30", "20", "10", "1", "1"}},
    {"gear up to the end", 10, 144, 2, "143", true, {"144", "144"}},
    {"gear even stays even", 10, 144, 2, "100", true, {"102", "104"}},
    {"gear down to the end", 10, 144, 2, "11", false, {"10", "10"}},
    {"unreadable up", 10, 144, 2, "abc", true, {"12"}},
    {"unreadable down", 10, 144, 2, "abc", false, {"10"}},
    {"out of range up", 10, 144, 2, "200", true, {"144"}},
    {"largest up", 10, 144, 2, "2147483647", true, {"144"}},
    {"smallest down", 10, 144, 2, "-2147483648", false, {"10"}},
};

// Counts the steps that changed the text, which is what OnChange must see.
int ChangingSteps(const StepCase& c) {
  // Counts against the start text as well as between steps: "slow up" has 11 steps but 10 changes,
  // and "abc" down to "10" is 1.
  int changes = 0;
  const char* previous = c.start;
  for (const char* text : c.texts) {
    // Compared as strings, because comparing the two char pointers would compare addresses.
    if (QString::fromUtf8(text) != QString::fromUtf8(previous)) ++changes;
    previous = text;
  }
  return changes;
}

class SpinEditStepTest : public SpinEditWindowTest, public testing::WithParamInterface<StepCase> {};

TEST_P(SpinEditStepTest, ArrowKeysStepByTheIncrementAndStopAtTheEnds) {
  const StepCase& c = GetParam();
  g1_->SetMinValue(c.min);
  g1_->SetMaxValue(c.max);
  g1_->SetIncrement(c.step);
  g1_->SetText(QString::fromUtf8(c.start));
  g1_->Editor()->setFocus(Qt::TabFocusReason);
  // Setting the start text may itself fire, so counting begins here.
  g1Changes_ = 0;
  for (const char* text : c.texts) {
    QTest::keyClick(g1_->Editor(), c.up ? Qt::Key_Up : Qt::Key_Down);
    EXPECT_EQ(g1_->Text(), QString::fromUtf8(text));
  }
  EXPECT_EQ(g1Changes_, ChangingSteps(c));
}

// Runs the rows of the arrow key test through the mouse on the other gear box, so both ways of
// stepping are held to the same texts and the same number of changes.
TEST_P(SpinEditStepTest, ArrowButtonClicksStepByTheIncrementAndStopAtTheEnds) {
  const StepCase& c = GetParam();
  g2_->SetMinValue(c.min);
  g2_->SetMaxValue(c.max);
  g2_->SetIncrement(c.step);
  g2_->SetText(QString::fromUtf8(c.start));
  g2Changes_ = 0;
  for (const char* text : c.texts) {
    QTest::mouseClick(c.up ? g2_->UpButton() : g2_->DownButton(), Qt::LeftButton);
    EXPECT_EQ(g2_->Text(), QString::fromUtf8(text));
  }
  EXPECT_EQ(g2Changes_, ChangingSteps(c));
}

INSTANTIATE_TEST_SUITE_P(Steps, SpinEditStepTest, testing::ValuesIn(kStepCases), RowNamed());

// Follows 3 through one long press: nothing on the press, 4 and 5 from two repeats, no step while
// the pointer is off the arrow, 6 once it is back, and 7 on release. The first wait is 400 ms and
// later ones are 100 ms.
TEST_F(SpinEditWindowTest, HeldArrowRepeatsAfterTheDelayWhileUnderThePointer) {
  hole_->SetValue(3);
  QAbstractButton* up = hole_->UpButton();
  QTest::mousePress(up, Qt::LeftButton);
  EXPECT_EQ(hole_->Text(), QStringLiteral("3"));  // a press alone does not step
  ASSERT_TRUE(hole_->RepeatTimer()->isActive());
  EXPECT_EQ(hole_->RepeatTimer()->interval(), 400);
  FireRepeat(hole_);
  EXPECT_EQ(hole_->Text(), QStringLiteral("4"));
  EXPECT_EQ(hole_->RepeatTimer()->interval(), 100);
  FireRepeat(hole_);
  EXPECT_EQ(hole_->Text(), QStringLiteral("5"));
  QTest::mouseMove(up, Outside(up));
  FireRepeat(hole_);
  EXPECT_EQ(hole_->Text(), QStringLiteral("5"));
  QTest::mouseMove(up, up->rect().center());
  FireRepeat(hole_);
  EXPECT_EQ(hole_->Text(), QStringLiteral("6"));
  QTest::mouseRelease(up, Qt::LeftButton, {}, up->rect().center());
  EXPECT_EQ(hole_->Text(), QStringLiteral("7"));  // and once more on release
  EXPECT_FALSE(hole_->RepeatTimer()->isActive());
}

TEST_F(SpinEditWindowTest, HeldArrowStopsAtTheEndAndReleaseOutsideDoesNotStep) {
  int changes = 0;
  hole_->SetValue(8);
  hole_->OnChange = [&] { ++changes; };
  QAbstractButton* up = hole_->UpButton();
  QTest::mousePress(up, Qt::LeftButton);
  // From 8 the first two repeats reach 10, the maximum; the other three must neither change the
  // text nor fire.
  for (int i = 0; i < 5; ++i)
    FireRepeat(hole_);
  EXPECT_EQ(hole_->Text(), QStringLiteral("10"));
  EXPECT_EQ(changes, 2);
  QTest::mouseMove(up, Outside(up));
  QTest::mouseRelease(up, Qt::LeftButton, {}, Outside(up));
  EXPECT_EQ(hole_->Text(), QStringLiteral("10"));
  EXPECT_FALSE(hole_->RepeatTimer()->isActive());

  // At the maximum an extra step up would not show, so the down arrow proves the point: a step on
  // this release would leave "9".
  QAbstractButton* down = hole_->DownButton();
  QTest::mousePress(down, Qt::LeftButton);
  QTest::mouseMove(down, Outside(down));
  QTest::mouseRelease(down, Qt::LeftButton, {}, Outside(down));
  EXPECT_EQ(hole_->Text(), QStringLiteral("10"));
  EXPECT_EQ(changes, 2);
}

// The focus moves on the press, before any step: g1_ is left and clamps its 200, and g2_ selects
// its whole text. The step from 43 to 44 comes with the release.
TEST_F(SpinEditWindowTest, ArrowsOfATabStopBoxTakeTheFocusAndClampTheBoxLeft) {
  Retype(g1_, QStringLiteral("200"));
  QTest::mousePress(g2_->UpButton(), Qt::LeftButton);
  EXPECT_TRUE(g2_->Editor()->hasFocus());
  EXPECT_EQ(g1_->Text(), QStringLiteral("144"));
  EXPECT_EQ(g2_->Editor()->selectedText(), QStringLiteral("43"));
  QTest::mouseRelease(g2_->UpButton(), Qt::LeftButton);
  EXPECT_EQ(g2_->Text(), QStringLiteral("44"));
}

// Since the focus stays in g1_, its out-of-range "200" must stay as well. The other boxes still
// step by their own increments: 10 - 1 = 9 and 1 + 10 = 11.
TEST_F(SpinEditWindowTest, ArrowsOfABoxThatIsNoTabStopLeaveTheFocusAlone) {
  Retype(g1_, QStringLiteral("200"));
  QTest::mouseClick(hole_->DownButton(), Qt::LeftButton);
  QTest::mouseClick(slow_->UpButton(), Qt::LeftButton);
  EXPECT_TRUE(g1_->Editor()->hasFocus());
  EXPECT_EQ(g1_->Text(), QStringLiteral("200"));
  EXPECT_EQ(hole_->Text(), QStringLiteral("9"));
  EXPECT_EQ(slow_->Text(), QStringLiteral("11"));
}

TEST_F(SpinEditWindowTest, TabSkipsBoxesThatAreNoTabStopsButAClickFocusesThem) {
  std::vector<QWidget*> visited;
  // Three Tabs make a full circle. Each key goes to whichever widget has the focus at that moment,
  // as it would for a user.
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(visited, (std::vector<QWidget*>{g2_->Editor(), button_, g1_->Editor()}));
  QTest::mouseClick(hole_->Editor(), Qt::LeftButton, {}, QPoint(4, 13));
  EXPECT_TRUE(hole_->Editor()->hasFocus());
}

TEST_F(SpinEditWindowTest, KeyboardFocusSelectsTheWholeTextAndAClickPlacesTheCaret) {
  QTest::keyClick(g1_->Editor(), Qt::Key_Tab);
  EXPECT_EQ(g2_->Editor()->selectedText(), QStringLiteral("43"));
  QTest::keyClick(g2_->Editor(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(g1_->Editor()->selectedText(), QStringLiteral("100"));
  // Takes the focus away first, because setFocus() on a box that already has it would do nothing.
  // The call is made on the box, not its editor, and must still end in the editor with the text
  // selected.
  button_->setFocus(Qt::OtherFocusReason);
  g2_->setFocus();
  EXPECT_EQ(g2_->Editor()->selectedText(), QStringLiteral("43"));

  button_->setFocus(Qt::OtherFocusReason);
  // Clicks left of the first digit, so the caret lands at 0; a leftover select-all would show as
  // selected text.
  QTest::mouseClick(g2_->Editor(), Qt::LeftButton, {}, QPoint(3, 13));
  EXPECT_TRUE(g2_->Editor()->hasFocus());
  EXPECT_FALSE(g2_->Editor()->hasSelectedText());
  EXPECT_EQ(g2_->Editor()->cursorPosition(), 0);
}

// The window may order its tab stops explicitly; the box takes part through its editor.
TEST(SpinEditTabOrderTest, SetTabOrderPlacesTheEditor) {
  QWidget window;
  auto* last = new QPushButton(QStringLiteral("Last"), &window);
  auto* box = new TSpinEdit(&window);
  auto* first = new QPushButton(QStringLiteral("First"), &window);
  box->move(0, 30);
  first->move(0, 60);
  // The widgets were created in the opposite order, so the default tab order could not pass by
  // chance. The calls follow the chain from its start, as each one places its second widget after
  // its first.
  QWidget::setTabOrder(first, box);
  QWidget::setTabOrder(box, last);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  first->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(first, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), box->Editor());
  QTest::keyClick(box->Editor(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), last);
}

TEST(SpinEditStartTest, FocusGivenBeforeTheWindowIsShownSelectsTheText) {
  QWidget window;
  auto* first = new TSpinEdit(&window);
  first->SetMaxValue(144);
  first->SetValue(100);
  auto* second = new TSpinEdit(&window);
  second->move(0, 30);
  // The window is not active yet, so Qt only remembers which widget is to get the focus. It
  // arrives with the activation, and the text must be selected then too.
  first->setFocus();
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_TRUE(first->Editor()->hasFocus());
  EXPECT_EQ(first->Editor()->selectedText(), QStringLiteral("100"));
}

// A change handler that fails while the user types shows its box; the box's text stays as typed
// and unclamped, and the focus is back in the box afterwards.
TEST_F(SpinEditWindowTest, ErrorBoxWhileTypingLeavesTheBoxAsTyped) {
  // Replaces the counting handler from SetUp. An empty text reads as 10, so clearing the box does
  // not throw; only a text that reads as 0 does.
  g1_->OnChange = [this] {
    if (g1_->Value() == 0) throw GyrelError(kDivByZeroMessage);
  };
  // Has to exist before the key is typed, because the error box opens during that keystroke.
  ModalBoxCloser closer;
  Retype(g1_, QStringLiteral("0"));
  ASSERT_EQ(closer.Boxes().size(), 1u);
  EXPECT_EQ(closer.Boxes()[0].text, kDivByZeroBox);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  EXPECT_TRUE(g1_->Editor()->hasFocus());
  EXPECT_EQ(g1_->Text(), QStringLiteral("0"));
  // Now the box is really left for another control, so the 0 it kept is clamped to 10.
  QTest::keyClick(g1_->Editor(), Qt::Key_Tab);
  EXPECT_EQ(g1_->Text(), QStringLiteral("10"));
}

// An error box opened by a step of the auto-repeat ends the press: no further steps, not even on
// the release that follows.
TEST_F(SpinEditWindowTest, ErrorBoxDuringAutoRepeatEndsThePress) {
  hole_->SetValue(3);
  hole_->OnChange = [this] {
    if (hole_->Value() == 5) throw GyrelError("Stop here");
  };
  ModalBoxCloser closer;
  QAbstractButton* up = hole_->UpButton();
  QTest::mousePress(up, Qt::LeftButton);
  FireRepeat(hole_);
  // The first repeat gives 4 and passes; this one gives 5, where the handler throws.
  FireRepeat(hole_);
  ASSERT_EQ(closer.Boxes().size(), 1u);
  EXPECT_EQ(hole_->Text(), QStringLiteral("5"));
  EXPECT_FALSE(hole_->RepeatTimer()->isActive());
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  // With the press still alive, this release would step to 6.
  QTest::mouseRelease(up, Qt::LeftButton);
  EXPECT_EQ(hole_->Text(), QStringLiteral("5"));
  // The next click steps as usual.
  QTest::mouseClick(up, Qt::LeftButton);
  EXPECT_EQ(hole_->Text(), QStringLiteral("6"));
}

// The arrows are siblings of the box, not its children, so Qt does not carry them along: the box
// itself has to move, show, hide and reparent them whenever that happens to it.
TEST_F(SpinEditWindowTest, ArrowsFollowTheBox) {
  // Box and arrows share a parent, so their geometries are in the same coordinates and can be
  // compared directly.
  const auto arrowsOnRightEdge = [](TSpinEdit* box) {
    const QRect frame = box->geometry();
    for (QAbstractButton* arrow : {box->UpButton(), box->DownButton()}) {
      const QRect r = arrow->geometry();
      EXPECT_TRUE(frame.contains(r)) << "arrow outside the box";
      EXPECT_GE(r.left(), frame.right() - 20);
      EXPECT_EQ(arrow->isVisible(), box->isVisible());
    }
    EXPECT_LT(box->UpButton()->y(), box->DownButton()->y());
  };
  arrowsOnRightEdge(g2_);
  g2_->setGeometry(150, 100, 41, 26);
  arrowsOnRightEdge(g2_);
  g2_->hide();
  arrowsOnRightEdge(g2_);
  g2_->show();
  arrowsOnRightEdge(g2_);

  QWidget panel(&window_);
  panel.setGeometry(100, 100, 120, 80);
  panel.show();
  g2_->setParent(&panel);
  g2_->move(8, 18);
  // Qt hides a widget when its parent changes, so the box has to be shown again, and its arrows
  // with it.
  g2_->show();
  EXPECT_EQ(g2_->UpButton()->parentWidget(), &panel);
  arrowsOnRightEdge(g2_);
  // The box is not hidden itself here; the arrows disappear because they now live in the panel.
  panel.hide();
  EXPECT_FALSE(g2_->UpButton()->isVisible());
  g2_->setParent(&window_);  // the panel goes first and must not take the box along
}

}  // namespace
