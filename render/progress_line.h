// The one progress line a sweep keeps up to date on a terminal's stderr: pictures done of all,
// time spent and time left.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

// "12/24  0:05 elapsed  0:05 left"; the time left is "--:--" until a picture is done.
std::string ProgressText(int64_t done, int64_t total, double elapsedSeconds);
// "0:05", "12:34", "1:02:03": whole seconds, rounded down.
std::string Duration(double seconds);

// Draws the line over itself with "\r". Not thread-safe: callers hold their output lock.
class ProgressLine {
 public:
  // Draws nothing at all when `shown` is false.
  ProgressLine(std::ostream& terminal, bool shown);

  void Show(int64_t done, int64_t total, double elapsedSeconds);
  // Blanks the line, so other output to the same terminal starts on a clean line.
  void Clear();
  // Leaves the last state standing on a line of its own.
  void Finish();

 private:
  std::ostream& terminal_;
  bool shown_;
  size_t width_ = 0;  // characters of the line now drawn
};
