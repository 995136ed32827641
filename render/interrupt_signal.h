// Ctrl+C while pictures are being written: the handler only sets a flag and writes a byte to a
// pipe, so the main thread can wait on the pipe and the workers can read the flag between renders.
// A second Ctrl+C ends the process at once.
#pragma once

inline constexpr int kInterruptedExitStatus = 130;  // 128 + SIGINT, as shells report it

// Catches SIGINT while it lives; the earlier handling comes back when it goes. One at a time. The
// second SIGINT says so in a line on stderr and exits with kInterruptedExitStatus right in the
// handler: files being written have no name yet, so none is left half written.
class InterruptSignal {
 public:
  InterruptSignal();
  ~InterruptSignal();
  InterruptSignal(const InterruptSignal&) = delete;
  InterruptSignal& operator=(const InterruptSignal&) = delete;

  // Whether SIGINT has come since construction. Safe from any thread.
  bool Requested() const;
  // Sleeps until SIGINT comes, Wake() is called or `milliseconds` pass; returns Requested().
  bool Wait(int milliseconds) const;
  // Ends the current or next Wait early, from any thread: the work it waits for is over.
  void Wake() const;
};
