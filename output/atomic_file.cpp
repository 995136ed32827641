#include "output/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

#include "engine/error.h"

namespace {

WriteFunction& CurrentWriteFunction() {
  static WriteFunction write = [](int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
  };
  return write;
}

const char* const kWriteErrorMessage = "ストリームへの書き込みエラー";

std::string DirectoryPart(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string BasePart(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

ScopedWriteFunction::ScopedWriteFunction(WriteFunction write)
    : previous_(std::exchange(CurrentWriteFunction(), std::move(write))) {}

ScopedWriteFunction::~ScopedWriteFunction() {
  CurrentWriteFunction() = std::move(previous_);
}

AtomicFile::AtomicFile(const std::string& name) : name_(name), write_(CurrentWriteFunction()) {
  struct stat existing;
  if (::stat(name_.c_str(), &existing) == 0) {
    // A rename would replace any file in a writable directory, so only a file we could have
    // written in place is replaced; and since root may write anything, a file without any write
    // permission bit is kept from root too.
    if (S_ISDIR(existing.st_mode)) ThrowCannotCreate(EISDIR);
    if (!S_ISREG(existing.st_mode)) ThrowCannotCreate(EEXIST);
    if ((existing.st_mode & 0222) == 0) ThrowCannotCreate(EACCES);
    if (::faccessat(AT_FDCWD, name_.c_str(), W_OK, AT_EACCESS) != 0) ThrowCannotCreate(errno);
  }

  // A hidden name beside the final one, so the rename stays within one file system.
  const std::string prefix = DirectoryPart(name_) + "." + BasePart(name_) + ".";
  // The process id and a running count make a name of our own; O_EXCL settles any clash.
  // Atomic, since pictures may be written from several threads at once.
  static std::atomic<unsigned> counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporaryName_ = prefix + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
    // 0666 less the umask, as for any file the user creates.
    fd_ = ::open(temporaryName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0 || errno != EEXIST) break;
  }
  if (fd_ < 0) ThrowCannotCreate(errno);
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temporaryName_.empty()) ::unlink(temporaryName_.c_str());
}

void AtomicFile::Write(std::span<const uint8_t> bytes) {
  ssize_t stored;
  do {
    stored = write_(fd_, bytes.data(), bytes.size());
  } while (stored < 0 && errno == EINTR);
  // A short write without an error means the device is full.
  if (stored < 0) ThrowWriteError(errno);
  if (static_cast<size_t>(stored) != bytes.size()) ThrowWriteError(ENOSPC);
}

void AtomicFile::Commit() {
  // A full disk may only show at the flush or the close.
  const int flushError = ::fsync(fd_) == 0 ? 0 : errno;
  const int closeError = ::close(fd_) == 0 ? 0 : errno;
  fd_ = -1;
  if (flushError != 0 || closeError != 0)
    ThrowWriteError(flushError != 0 ? flushError : closeError);
  if (::rename(temporaryName_.c_str(), name_.c_str()) != 0) ThrowCannotCreate(errno);
  committed_ = true;
  // Makes the rename itself durable; the file is in place either way, so failures are ignored.
  const std::string directory = DirectoryPart(name_);
  const int directoryFd =
      ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directoryFd >= 0) {
    ::fsync(directoryFd);
    ::close(directoryFd);
  }
}

void AtomicFile::ThrowCannotCreate(int errorNumber) const {
  throw FileError("ファイル " + name_ + " を作成できません", name_, errorNumber);
}

void AtomicFile::ThrowWriteError(int errorNumber) const {
  throw FileError(kWriteErrorMessage, name_, errorNumber);
}

void WriteFileAtomically(const std::string& name, std::span<const uint8_t> bytes) {
  AtomicFile file(name);
  file.Write(bytes);
  file.Commit();
}
