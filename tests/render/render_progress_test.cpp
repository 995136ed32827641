// The progress line: what it says, and how it draws over itself on a terminal.
#include "render/progress_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace {

// Checks the progress text, its clock format and the bytes a ProgressLine writes to a stream. The
// estimate scales the elapsed time by the work left over the work done: 6 of 24 in 5 seconds
// leaves 18 × 5 / 6 = 15 seconds, and nothing done gives --:--. The drawing tests read a string
// stream in place of a terminal.
TEST(ProgressLine, TextCountsAndEstimates) {
  struct Case {
    int64_t done, total;
    double elapsed;
    const char* text;
  };
  const Case cases[] = {
      {0, 24, 0.0, "0/24  0:00 elapsed  --:-- left"},
      {0, 24, 3.9, "0/24  0:03 elapsed  --:-- left"},
      {6, 24, 5.0, "6/24  0:05 elapsed  0:15 left"},
      {12, 24, 65.5, "12/24  1:05 elapsed  1:05 left"},
      {1, 1000, 10.0, "1/1000  0:10 elapsed  2:46:30 left"},
      {24, 24, 30.0, "24/24  0:30 elapsed  0:00 left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ProgressText(c.done, c.total, c.elapsed), c.text);
  }
}

TEST(ProgressLine, DurationsOutsideTheClockAreClamped) {
  EXPECT_EQ(Duration(-5), "0:00");
  EXPECT_EQ(Duration(std::numeric_limits<double>::quiet_NaN()), "0:00");
  EXPECT_EQ(Duration(std::numeric_limits<double>::infinity()), "0:00");
  // The cap is 10^12 seconds: 277777777 × 3600 + 46 × 60 + 40. Infinity gives zero, not this cap.
  EXPECT_EQ(Duration(1e300), "277777777:46:40");
  EXPECT_EQ(Duration(3599.99), "59:59");
  EXPECT_EQ(Duration(3600), "1:00:00");
}

TEST(ProgressLine, DrawsOverItselfAndClearsBeforeOtherOutput) {
  std::ostringstream terminal;
  ProgressLine line(terminal, true);
  line.Show(5, 100, 0);
  line.Show(10, 100, 0);
  EXPECT_EQ(terminal.str(), "\r5/100  0:00 elapsed  0:00 left\r10/100  0:00 elapsed  0:00 left");

  // A shorter line covers the tail of the longer one it replaces.
  terminal.str("");
  line.Show(0, 5, 0);
  // The old line had 31 characters and this one has 29, so two spaces follow.
  EXPECT_EQ(terminal.str(), "\r0/5  0:00 elapsed  --:-- left  ");

  terminal.str("");
  line.Clear();
  // Only the last text's 29 characters are blanked, since its padding already covered the rest.
  EXPECT_EQ(terminal.str(), "\r" + std::string(29, ' ') + "\r");
  line.Clear();  // nothing drawn now, nothing to clear
  EXPECT_EQ(terminal.str(), "\r" + std::string(29, ' ') + "\r");

  terminal.str("");
  line.Show(100, 100, 0);
  line.Finish();
  EXPECT_EQ(terminal.str(), "\r100/100  0:00 elapsed  0:00 left\n");
}

TEST(ProgressLine, DrawsNothingWhenNotShown) {
  std::ostringstream terminal;
  ProgressLine line(terminal, false);
  line.Show(5, 100, 1);
  line.Clear();
  line.Finish();
  EXPECT_EQ(terminal.str(), "");
}

}  // namespace
