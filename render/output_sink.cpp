#include "render/output_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "output/files/atomic_file.h"

namespace {

constexpr const char* kStandardOutputName = "standard output";

void WriteAll(int fd, const std::string& name, std::span<const uint8_t> bytes) {
  const int error = WriteFully(CurrentSystemCall<WriteFunction>(), fd, bytes);
  if (error != 0) throw FileError("cannot write", name, error);
}

}  // namespace

OutputSink SinkFor(const std::string& path, bool toStdout) {
  if (toStdout) return OutputSink::kStandardOutput;
  struct stat file = {};
  if (::stat(path.c_str(), &file) != 0 || S_ISDIR(file.st_mode)) return OutputSink::kFile;
  // Replacing the file stdout is sent to would leave the shell writing to the old one.
  struct stat out = {};
  // Device and inode together identify a file, whatever name or link led to it.
  if (::fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == file.st_dev && out.st_ino == file.st_ino) {
    return OutputSink::kStandardOutput;
  }
  return S_ISREG(file.st_mode) ? OutputSink::kFile : OutputSink::kStream;
}

void WriteToSink(OutputSink sink, const std::string& path, std::span<const uint8_t> bytes) {
  if (sink == OutputSink::kStandardOutput) {
    WriteAll(STDOUT_FILENO, kStandardOutputName, bytes);
    return;
  }
  // No O_CREAT: only something that is there is written as a stream.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw FileError("cannot open", path, errno);
  try {
    WriteAll(fd, path, bytes);
  } catch (...) {
    ::close(fd);
    // The descriptor is closed on this path too before the error goes on.
    throw;
  }
  if (::close(fd) != 0 && errno != EINTR) throw FileError("cannot close", path, errno);
}
