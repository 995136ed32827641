/*
 * Checks how the application names itself and how it turns exceptions into message boxes. Two
 * tables cover the pure text steps: the title taken from a program path, and the full stop added
 * to a message. The remaining tests show real boxes over an active window, with a ModalBoxCloser
 * that answers each one and records it for the checks. They go from a single box, through the
 * guard that catches exceptions, to a widget's change handler that throws.
 */
#include "platform/widgets/application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QWidget>
#include <stdexcept>
#include <string>

#include "engine/error.h"
#include "platform/widgets/spin_edit.h"
#include "tests/support/row_name.h"
#include "tests/support/widgets_test_support.h"

namespace {

struct TitleCase {
  const char* path;
  const char* title;
};

// The directory goes first and the rest is cut at its first dot, so "/opt/x.y/Gyrel.tar.gz" gives
// "Gyrel" and the dot in "x.y" does no harm. A name that starts with a dot leaves nothing. The
// first letter keeps its case, whichever it is.
const TitleCase kTitleCases[] = {
    {"Gyrel", "Gyrel"},
    {"/usr/local/bin/Gyrel", "Gyrel"},
    {"./GYREL", "Gyrel"},
    {"gYREL", "gyrel"},
    {"/opt/x.y/Gyrel.tar.gz", "Gyrel"},
    {"/home/u/Gyrel.Test.exe", "Gyrel"},
    {"GYREL.EXE", "Gyrel"},
    {".hidden", ""},
    {"", ""},
    {"/dir/", ""},
    {"G", "G"},
    {"ÄBC", "Äbc"},
};

class ApplicationTitleTest : public testing::TestWithParam<TitleCase> {};

TEST_P(ApplicationTitleTest, CutsDirectoryAndExtensionAndLowersAllButTheFirst) {
  const TitleCase& c = GetParam();
  EXPECT_EQ(ApplicationTitle(QString::fromUtf8(c.path)), QString::fromUtf8(c.title));
}

// Each row's number first: "Gyrel" and "/dir/" or "" make alike names.
INSTANTIATE_TEST_SUITE_P(Paths, ApplicationTitleTest, testing::ValuesIn(kTitleCases),
                         [](const testing::TestParamInfo<TitleCase>& info) {
                           return NumberedRowName(info.index, info.param.path);
                         });

struct BoxTextCase {
  std::string message;
  std::string shown;
};

// The last byte is compared with '.', 0x2e, as an unsigned value: '-' is 0x2d and gets no stop,
// '/' is 0x2f and gets one. The Japanese row ends in byte 0x97, which as a signed char would be
// negative and wrongly count as below the stop. An empty message stays empty.
const BoxTextCase kBoxTextCases[] = {
    {"", ""},
    {"Disk full", "Disk full."},
    {"Done.", "Done."},
    {"Really?", "Really?."},
    {"Stop!", "Stop!"},  // '!' sorts below '.'
    {"a-", "a-"},        // '-' too
    {"a/", "a/."},       // '/' is just above '.'
    {"trailing ", "trailing "},
    {"ends in 9", "ends in 9."},
    {"ゼロによる除算", "ゼロによる除算."},  // last byte of a UTF-8 sequence is above 0x7f
    {"line\n", "line\n"},
};

class ErrorBoxTextTest : public testing::TestWithParam<BoxTextCase> {};

TEST_P(ErrorBoxTextTest, AppendsAFullStopUnlessTheLastByteSortsAtOrBelowIt) {
  const BoxTextCase& c = GetParam();
  EXPECT_EQ(ErrorBoxText(c.message), c.shown);
}

// Each row's number first: "a-" and "a/" make the same name.
INSTANTIATE_TEST_SUITE_P(Messages, ErrorBoxTextTest, testing::ValuesIn(kBoxTextCases),
                         [](const testing::TestParamInfo<BoxTextCase>& info) {
                           return NumberedRowName(info.index, info.param.message);
                         });

class ErrorBoxTest : public ::testing::Test {
 protected:
  // The title and the active window must be in place before a box opens, since the tests expect
  // the box to carry that title and to have this window as its parent.
  void SetUp() override {
    SetApplicationTitle(QStringLiteral("Gyrel"));
    window_.resize(200, 100);
    window_.show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  }

  QWidget window_;
};

TEST_F(ErrorBoxTest, ShowsTheStopIconOneButtonAndTheTitleAndGivesTheWindowBack) {
  // Made before the box is shown: the box is modal, and something has to be there to answer it.
  ModalBoxCloser closer;
  ShowErrorBox(kDivByZeroMessage);
  ASSERT_EQ(closer.Boxes().size(), 1u);
  const ModalBoxRecord& box = closer.Boxes().front();
  EXPECT_EQ(box.text, kDivByZeroBox);
  EXPECT_EQ(box.title, QStringLiteral("Gyrel"));
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  EXPECT_EQ(box.buttons.size(), 1);
  EXPECT_TRUE(box.applicationModal);
  EXPECT_EQ(box.parent, &window_);
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
}

// Three throwing calls give three boxes in the order thrown, and the fourth, which throws nothing,
// adds none. The bad_alloc box shows a fixed text of its own, while the other two show the
// exception's message with the stop added.
TEST_F(ErrorBoxTest, GuardShowsEachKindOfErrorAndReturns) {
  ModalBoxCloser closer;
  bool ran = false;
  Guarded([] { throw GyrelError("Cannot create file"); });
  Guarded([] { throw std::runtime_error("last resort"); });
  Guarded([] { throw std::bad_alloc(); });
  Guarded([&] { ran = true; });
  ASSERT_EQ(closer.Boxes().size(), 3u);
  EXPECT_EQ(closer.Boxes()[0].text, QStringLiteral("Cannot create file."));
  EXPECT_EQ(closer.Boxes()[1].text, QStringLiteral("last resort."));
  EXPECT_EQ(closer.Boxes()[2].text, QStringLiteral("メモリが不足しています."));
  EXPECT_TRUE(ran);
}

// A change handler that fails inside the program's own assignment shows its box, and the code that
// made the assignment carries on with its next step.
TEST_F(ErrorBoxTest, FailingChangeHandlerDoesNotStopTheAssigningCode) {
  TSpinEdit box(&window_);
  box.SetMinValue(0);
  box.SetMaxValue(144);
  box.SetValue(100);
  int calls = 0;
  // Set only after the starting value of 100, so the count covers just the two assignments below.
  // It is raised before the throw, so the failing call counts too.
  box.OnChange = [&] {
    ++calls;
    if (box.Value() == 0) throw GyrelError(kDivByZeroMessage);
  };
  ModalBoxCloser closer;
  box.SetValue(0);
  // Reached only if the handler's exception did not leave the assignment before it.
  box.SetValue(20);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(box.Text(), QStringLiteral("20"));
  ASSERT_EQ(closer.Boxes().size(), 1u);
  EXPECT_EQ(closer.Boxes()[0].text, kDivByZeroBox);
}

}  // namespace
