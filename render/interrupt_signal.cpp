#include "render/interrupt_signal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

namespace {

// A signal handler can reach nothing but globals. Lock-free atomics are safe to touch from it.
std::atomic<bool> requested = false;
std::atomic<int> wakeFd = -1;
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

struct sigaction previousAction;
int pipeFds[2] = {-1, -1};

void OnInterrupt(int) {
  if (requested.exchange(true)) {
    static constexpr char kStopped[] = "gyrel-render: stopped at once\n";
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, kStopped, sizeof kStopped - 1);
    ::_exit(kInterruptedExitStatus);
  }
  const int savedErrno = errno;
  const int fd = wakeFd.load();
  // The pipe is non-blocking: a full pipe already wakes the waiter.
  if (fd >= 0) [[maybe_unused]]
    const ssize_t ignored = ::write(fd, "!", 1);
  errno = savedErrno;
}

}  // namespace

InterruptSignal::InterruptSignal() {
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::runtime_error("cannot make a pipe for Ctrl+C");
  }
  requested.store(false);
  wakeFd.store(pipeFds[1]);
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls go on, so the workers' writes are not cut short by the signal.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, &previousAction);
}

InterruptSignal::~InterruptSignal() {
  ::sigaction(SIGINT, &previousAction, nullptr);
  wakeFd.store(-1);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  pipeFds[0] = pipeFds[1] = -1;
}

bool InterruptSignal::Requested() const {
  return requested.load();
}

bool InterruptSignal::Wait(int milliseconds) const {
  pollfd wake = {pipeFds[0], POLLIN, 0};
  // EINTR (our own signal arriving) simply ends the wait early.
  if (::poll(&wake, 1, milliseconds) > 0) {
    // Emptied, so that the next wait sleeps again.
    char bytes[64];
    while (::read(pipeFds[0], bytes, sizeof bytes) > 0) {
    }
  }
  return Requested();
}

void InterruptSignal::Wake() const {
  [[maybe_unused]] const ssize_t ignored = ::write(pipeFds[1], "", 1);
}
