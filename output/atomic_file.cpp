#include "output/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <set>
#include <string_view>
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

constexpr std::string_view kTemporarySuffix = ".tmp";

// A hidden name beside the final one, so the rename stays within one file system: the process
// id and a running count (atomic, since pictures may be written from several threads at once).
std::string TemporaryNameFor(const std::string& name) {
  static std::atomic<unsigned> counter = 0;
  return DirectoryPart(name) + "." + BasePart(name) + "." + std::to_string(::getpid()) + "-" +
         std::to_string(counter++) + std::string(kTemporarySuffix);
}

// The id of the process that made temporary file `entry` (".<name>.<pid>-<count>.tmp"), or 0
// when the entry is not one of ours.
pid_t TemporaryOwner(std::string_view entry) {
  if (entry.size() < 2 || entry.front() != '.' || !entry.ends_with(kTemporarySuffix)) return 0;
  entry.remove_suffix(kTemporarySuffix.size());
  const size_t dash = entry.rfind('-');
  const size_t dot = entry.rfind('.', dash);
  if (dash == std::string_view::npos || dot == std::string_view::npos || dot == 0) return 0;
  const std::string_view pid = entry.substr(dot + 1, dash - dot - 1);
  const std::string_view count = entry.substr(dash + 1);
  const auto digits = [](std::string_view text) {
    return !text.empty() && text.size() <= 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(pid) || !digits(count)) return 0;
  const long long value = std::stoll(std::string(pid));
  return value > 0 && value <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(value) : 0;
}

bool ProcessGone(pid_t pid) {
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

void RemoveAbandonedTemporaries(const std::string& directory) {
  // Once per directory and process: a sweep writes many files into one directory.
  static std::mutex mutex;
  static std::set<std::string> done;
  const char* path = directory.empty() ? "." : directory.c_str();
  char* real = ::realpath(path, nullptr);
  if (real == nullptr) return;
  const std::string key = real;
  std::free(real);
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!done.insert(key).second) return;
  }
  DIR* dir = ::opendir(path);
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t owner = TemporaryOwner(entry->d_name);
    if (owner != 0 && owner != ::getpid() && ProcessGone(owner)) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

ScopedWriteFunction::ScopedWriteFunction(WriteFunction write)
    : previous_(std::exchange(CurrentWriteFunction(), std::move(write))) {}

ScopedWriteFunction::~ScopedWriteFunction() {
  CurrentWriteFunction() = std::move(previous_);
}

AtomicFile::AtomicFile(const std::string& name) : name_(name), write_(CurrentWriteFunction()) {
  struct stat existing;
  const bool exists = ::stat(name_.c_str(), &existing) == 0;
  if (exists) {
    // A rename would replace any file in a writable directory, so only a file we could have
    // written in place is replaced; and since root may write anything, a file without any write
    // permission bit is kept from root too.
    if (S_ISDIR(existing.st_mode)) ThrowCannotCreate(EISDIR);
    if (!S_ISREG(existing.st_mode)) ThrowCannotCreate(EEXIST);
    if ((existing.st_mode & 0222) == 0) ThrowCannotCreate(EACCES);
    if (::faccessat(AT_FDCWD, name_.c_str(), W_OK, AT_EACCESS) != 0) ThrowCannotCreate(errno);
  }

  const std::string directory = DirectoryPart(name_);
  RemoveAbandonedTemporaries(directory);
  // Unnamed until it is complete: a save killed before that leaves nothing behind. 0666 less
  // the umask, as for any file the user creates.
  fd_ = ::open(directory.empty() ? "." : directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd_ >= 0) return;
  const int unnamedError = errno;
  if (unnamedError == EACCES || unnamedError == EPERM || unnamedError == EROFS) {
    // The directory takes no new file; the picture itself may still be written where it is.
    if (!exists) ThrowCannotCreate(unnamedError);
    fd_ = ::open(name_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) ThrowCannotCreate(errno);
    inPlace_ = true;
    return;
  }
  // A file system without unnamed files: a hidden name of our own beside the final one.
  OpenNamedTemporary();
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temporaryName_.empty()) ::unlink(temporaryName_.c_str());
}

void AtomicFile::Write(std::span<const uint8_t> bytes) {
  // In place, the old bytes go only when the new ones are ready to be written.
  if (inPlace_ && !truncated_) {
    if (::ftruncate(fd_, 0) != 0) ThrowWriteError(errno);
    truncated_ = true;
  }
  ssize_t stored;
  do {
    stored = write_(fd_, bytes.data(), bytes.size());
  } while (stored < 0 && errno == EINTR);
  // A short write without an error means the device is full.
  if (stored < 0) ThrowWriteError(errno);
  if (static_cast<size_t>(stored) != bytes.size()) ThrowWriteError(ENOSPC);
}

void AtomicFile::Commit() {
  if (inPlace_ && !truncated_) Write({});
  // A full disk may only show at the flush or the close.
  const int flushError = ::fsync(fd_) == 0 ? 0 : errno;
  if (flushError != 0) ThrowWriteError(flushError);
  if (temporaryName_.empty() && !inPlace_) {
    // The complete file gets a name beside the final one, then the final name; only a kill
    // between the two leaves it behind, for the next save in that directory to remove.
    temporaryName_ = TemporaryNameFor(name_);
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (::linkat(fd_, "", AT_FDCWD, temporaryName_.c_str(), AT_EMPTY_PATH) != 0 &&
        ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporaryName_.c_str(), AT_SYMLINK_FOLLOW) !=
            0) {
      const int linkError = errno;
      temporaryName_.clear();
      ThrowCannotCreate(linkError);
    }
  }
  const int closeError = ::close(fd_) == 0 ? 0 : errno;
  fd_ = -1;
  if (closeError != 0) ThrowWriteError(closeError);
  if (inPlace_) {
    committed_ = true;
    return;
  }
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

void AtomicFile::OpenNamedTemporary() {
  // O_EXCL settles any clash with a name another process chose.
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporaryName_ = TemporaryNameFor(name_);
    fd_ = ::open(temporaryName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) return;
    if (errno != EEXIST) break;
  }
  const int openError = errno;
  temporaryName_.clear();
  ThrowCannotCreate(openError);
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
