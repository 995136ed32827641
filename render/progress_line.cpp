/*
 * Formats the state of a sweep as one line of text and redraws that line in place on a terminal.
 * Show remembers the width it drew, and Clear and Finish use it to tell whether a line is
 * standing; both set it back to 0, so a second call does nothing.
 */
#include "render/progress_line.h"

#include <algorithm>
#include <cmath>

std::string ProgressText(int64_t done, int64_t total, double elapsedSeconds) {
  std::string text = std::to_string(done) + "/" + std::to_string(total) + "  " +
                     Duration(elapsedSeconds) + " elapsed  ";
  if (done <= 0) return text + "--:-- left";
  // The mean time per picture times the pictures left: 12 of 24 done in 6 s gives 6 / 12 * 12 = 6
  // s.
  const double left =
      elapsedSeconds / static_cast<double>(done) * static_cast<double>(total - done);
  return text + Duration(left) + " left";
}

std::string Duration(double seconds) {
  // Clamped before the conversion: a float out of int64_t's range has no defined conversion.
  const double clamped = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 1e12) : 0.0;
  const auto whole = static_cast<int64_t>(clamped);
  const int64_t hours = whole / 3600;
  // 3723 s is 62 whole minutes, so 62 % 60 = 2, and the text is 1:02:03.
  const int64_t minutes = whole / 60 % 60;
  const int64_t secs = whole % 60;
  auto twoDigits = [](int64_t n) { return std::string(n < 10 ? 1 : 0, '0') + std::to_string(n); };
  if (hours > 0) return std::to_string(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(secs);
  return std::to_string(minutes) + ":" + twoDigits(secs);
}

ProgressLine::ProgressLine(std::ostream& terminal, bool shown)
    : terminal_(terminal), shown_(shown) {}

void ProgressLine::Show(int64_t done, int64_t total, double elapsedSeconds) {
  if (!shown_) return;
  const std::string text = ProgressText(done, total, elapsedSeconds);
  // Spaces cover what a longer earlier line left.
  terminal_ << '\r' << text << std::string(width_ > text.size() ? width_ - text.size() : 0, ' ')
            << std::flush;
  // Without the padding, so the next Show covers just the text.
  width_ = text.size();
}

void ProgressLine::Clear() {
  if (!shown_ || width_ == 0) return;
  terminal_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
  width_ = 0;
}

void ProgressLine::Finish() {
  if (!shown_ || width_ == 0) return;
  terminal_ << '\n' << std::flush;
  width_ = 0;
}
