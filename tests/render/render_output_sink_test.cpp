#include "render/output_sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "output/files/atomic_file.h"
#include "tests/support/scoped_temporary_cwd.h"

namespace {

// A plain file written as a stream stands for a pipe or a device: it shows every byte.
const std::string kStreamName = "stream.out";

// Standard output sent to `name` while the object lives.
class ScopedStandardOutput {
 public:
  explicit ScopedStandardOutput(const std::string& name) : saved_(::dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::dup2(fd, STDOUT_FILENO), STDOUT_FILENO);
    ::close(fd);
  }
  ~ScopedStandardOutput() {
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
  }
  ScopedStandardOutput(const ScopedStandardOutput&) = delete;
  ScopedStandardOutput& operator=(const ScopedStandardOutput&) = delete;

 private:
  int saved_;
};

std::vector<uint8_t> PictureBytes() {
  std::vector<uint8_t> bytes(10'000);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(i * 7);
  return bytes;
}

// Each call stores at most 999 bytes, and every third is cut off by a signal before it stores
// any: what a pipe with little room, or a write past 2 GiB, does.
ssize_t ShortAndInterrupted(int& calls, int fd, const void* data, size_t size) {
  if (++calls % 3 == 0) {
    errno = EINTR;
    return -1;
  }
  return ::write(fd, data, std::min<size_t>(size, 999));
}

}  // namespace

// Standard output and a stream take every byte, however few each write call stores; an error
// after part was stored is reported with the sink's name and the call's own reason.
TEST(OutputSink, WritesEveryByteThroughShortWrites) {
  const std::vector<uint8_t> bytes = PictureBytes();
  const QByteArray expected(reinterpret_cast<const char*>(bytes.data()),
                            static_cast<qsizetype>(bytes.size()));
  for (const OutputSink sink : {OutputSink::kStream, OutputSink::kStandardOutput}) {
    const bool toStdout = sink == OutputSink::kStandardOutput;
    SCOPED_TRACE(toStdout ? "standard output" : "a stream");
    {
      ScopedTemporaryCwd cwd;
      ScopedTemporaryCwd::WriteFile(kStreamName, {});
      int calls = 0;
      {
        ScopedWriteFunction shortWrites([&](int fd, const void* data, size_t size) {
          return ShortAndInterrupted(calls, fd, data, size);
        });
        std::optional<ScopedStandardOutput> redirected;
        if (toStdout) redirected.emplace(kStreamName);
        WriteToSink(sink, kStreamName, bytes);
      }
      EXPECT_GT(calls, 10);
      EXPECT_EQ(ScopedTemporaryCwd::ReadFile(kStreamName), expected);
    }
    {
      ScopedTemporaryCwd cwd;
      ScopedTemporaryCwd::WriteFile(kStreamName, {});
      int calls = 0;
      ScopedWriteFunction full([&](int fd, const void* data, size_t size) -> ssize_t {
        if (++calls == 1) return ::write(fd, data, size / 2);
        errno = ENOSPC;
        return -1;
      });
      std::optional<ScopedStandardOutput> redirected;
      if (toStdout) redirected.emplace(kStreamName);
      try {
        WriteToSink(sink, kStreamName, bytes);
        ADD_FAILURE() << "no error";
      } catch (const FileError& e) {
        EXPECT_EQ(e.ErrorNumber(), ENOSPC);
        EXPECT_EQ(e.FileName(), toStdout ? "standard output" : kStreamName);
      }
      EXPECT_EQ(calls, 2);
    }
  }
}
