#include "output/files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>

#include "engine/error.h"

template <>
WriteFunction& CurrentSystemCall<WriteFunction>() {
  static WriteFunction write = [](int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
  };
  return write;
}

template <>
ReserveFunction& CurrentSystemCall<ReserveFunction>() {
  static ReserveFunction reserve = [](int fd, off_t offset, off_t length) {
    return ::posix_fallocate(fd, offset, length);
  };
  return reserve;
}

template <>
OpenUnnamedFunction& CurrentSystemCall<OpenUnnamedFunction>() {
  static OpenUnnamedFunction open = [](int directoryFd, int flags, mode_t mode) {
    return ::openat(directoryFd, ".", flags, mode);
  };
  return open;
}

namespace {

const char* const kWriteErrorMessage = "ストリームへの書き込みエラー";

// Enough for any chain of links a path may take (the kernel's own limit).
constexpr int kMaximumLinks = 40;
// Tries at a free temporary name; with 60 random bits only names planted on purpose clash.
constexpr int kNameAttempts = 100;

std::string DirectoryPart(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string BasePart(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

constexpr std::string_view kTemporaryPrefix = ".gyrel-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::string_view kNameAlphabet = "abcdefghijklmnopqrstuvwxyz234567";
constexpr size_t kRandomLength = 12;

// What Gyrel writes: pictures and designs. Earlier versions named their temporary files after
// these, and only such leftovers are theirs.
constexpr std::array<std::string_view, 5> kOurExtensions = {".bmp", ".png", ".svg", ".pdf",
                                                            ".gyrel"};

// The descriptor's entry in /proc, which names its file.
std::string DescriptorPath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.size() <= 10 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool EndsWithOurExtension(std::string_view name) {
  return std::any_of(kOurExtensions.begin(), kOurExtensions.end(), [&](std::string_view ext) {
    return name.size() > ext.size() &&
           std::equal(ext.begin(), ext.end(), name.end() - ext.size(), [](char a, char b) {
             return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
           });
  });
}

pid_t PidOf(std::string_view digits) {
  if (!AllDigits(digits)) return 0;
  const long long value = std::stoll(std::string(digits));
  return value > 0 && value <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(value) : 0;
}

// The id of the process that made temporary file `entry`, or 0 when the entry is not one a save
// of ours makes: ".gyrel-<pid>-<random>.tmp", or from earlier versions
// ".<picture name>.<pid>-<count>.tmp".
pid_t TemporaryOwner(std::string_view entry) {
  if (!entry.starts_with('.') || !entry.ends_with(kTemporarySuffix)) return 0;
  entry.remove_suffix(kTemporarySuffix.size());
  const size_t dash = entry.rfind('-');
  if (dash == std::string_view::npos) return 0;
  const std::string_view last = entry.substr(dash + 1);
  if (entry.starts_with(kTemporaryPrefix) && dash >= kTemporaryPrefix.size() &&
      last.size() == kRandomLength &&
      last.find_first_not_of(kNameAlphabet) == std::string_view::npos) {
    return PidOf(entry.substr(kTemporaryPrefix.size(), dash - kTemporaryPrefix.size()));
  }
  const size_t dot = entry.rfind('.', dash);
  if (dot == std::string_view::npos || dot == 0 || !AllDigits(last) ||
      !EndsWithOurExtension(entry.substr(1, dot - 1))) {
    return 0;
  }
  return PidOf(entry.substr(dot + 1, dash - dot - 1));
}

bool ProcessGone(pid_t pid) {
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes the hidden temporary files in the directory that saves killed between naming their
// file and renaming it left behind, once per directory and process (a sweep writes many files
// into one). Files of processes still running are left alone, and so is every file we did not
// name.
void RemoveAbandonedTemporaries(int directoryFd) {
  static std::mutex mutex;
  static std::set<std::string> done;
  // By path as well: a directory made anew may get the inode of one that is gone.
  struct stat directory;
  if (::fstat(directoryFd, &directory) != 0) return;
  std::array<char, PATH_MAX> path;
  const ssize_t length = ::readlink(DescriptorPath(directoryFd).c_str(), path.data(), path.size());
  const std::string key =
      std::string(path.data(), static_cast<size_t>(std::max<ssize_t>(length, 0))) + ":" +
      std::to_string(directory.st_dev) + ":" + std::to_string(directory.st_ino);
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!done.insert(key).second) return;
  }
  const int readable = ::openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (readable < 0) return;
  DIR* dir = ::fdopendir(readable);
  if (dir == nullptr) {
    ::close(readable);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t owner = TemporaryOwner(entry->d_name);
    if (owner != 0 && owner != ::getpid() && ProcessGone(owner)) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

// Whether the kernel's rule for links in shared directories lets the user follow `link`, whether
// or not the system has it switched on: in a sticky world-writable directory only the user's
// own links and the directory owner's.
bool MayFollow(const struct stat& directory, const struct stat& link) {
  const bool shared = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == ::geteuid() || link.st_uid == directory.st_uid;
}

bool TakesNewFiles(int directoryFd) {
  return ::faccessat(directoryFd, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

// Where a save goes once any symbolic links are followed.
struct Destination {
  int directoryFd = -1;  // the directory that holds the file (an O_PATH descriptor)
  std::string base;      // the file's name in it
  bool exists = false;
  struct stat file {};
  bool throughLink = false;
  bool mayReplaceLink = false;  // the first link's directory takes new files from the user
  bool allOwned = true;         // every link, and the file if there is one, is the user's
};

// Follows `name` through its links, one directory descriptor at a time. Returns 0, or the error
// number that stops the save; `destination.directoryFd` is the caller's to close either way.
int FindDestination(const std::string& name, Destination& destination) {
  const std::string directory = DirectoryPart(name);
  destination.base = BasePart(name);
  if (name.empty()) return ENOENT;
  if (destination.base.empty()) return EISDIR;
  destination.directoryFd =
      ::open(directory.empty() ? "." : directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (destination.directoryFd < 0) return errno;
  for (int links = 0;; ++links) {
    struct stat& entry = destination.file;
    if (::fstatat(destination.directoryFd, destination.base.c_str(), &entry, AT_SYMLINK_NOFOLLOW) !=
        0) {
      // Nothing there yet: a new file, or a dangling link's target.
      return errno == ENOENT ? 0 : errno;
    }
    if (!S_ISLNK(entry.st_mode)) {
      destination.exists = true;
      destination.allOwned = destination.allOwned && entry.st_uid == ::geteuid();
      return 0;
    }
    if (links == kMaximumLinks) return ELOOP;
    struct stat linkDirectory;
    if (::fstat(destination.directoryFd, &linkDirectory) != 0) return errno;
    if (!MayFollow(linkDirectory, entry)) return EACCES;
    if (!destination.throughLink)
      destination.mayReplaceLink = TakesNewFiles(destination.directoryFd);
    destination.throughLink = true;
    destination.allOwned = destination.allOwned && entry.st_uid == ::geteuid();

    std::array<char, PATH_MAX> buffer;
    const ssize_t length = ::readlinkat(destination.directoryFd, destination.base.c_str(),
                                        buffer.data(), buffer.size());
    if (length < 0) return errno;
    if (static_cast<size_t>(length) == buffer.size()) return ENAMETOOLONG;
    const std::string target(buffer.data(), static_cast<size_t>(length));
    const std::string targetDirectory = DirectoryPart(target);
    destination.base = BasePart(target);
    if (destination.base.empty()) return EISDIR;
    if (!targetDirectory.empty()) {
      const int next = ::openat(destination.directoryFd, targetDirectory.c_str(),
                                O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (next < 0) return errno;
      ::close(destination.directoryFd);
      destination.directoryFd = next;
    }
  }
}

// Links the unnamed file `fd` into `directoryFd` as `name`; 0 or the error number.
int LinkUnnamed(int fd, int directoryFd, const std::string& name) {
  if (::linkat(fd, "", directoryFd, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno == EEXIST) return EEXIST;
  // Without the capability AT_EMPTY_PATH asks for, through the descriptor's entry in /proc.
  if (::linkat(AT_FDCWD, DescriptorPath(fd).c_str(), directoryFd, name.c_str(),
               AT_SYMLINK_FOLLOW) == 0) {
    return 0;
  }
  return errno;
}

}  // namespace

AtomicFile::AtomicFile(const std::string& name)
    : name_(name),
      write_(CurrentSystemCall<WriteFunction>()),
      reserve_(CurrentSystemCall<ReserveFunction>()) {
  // A constructor that throws gets no destructor.
  try {
    Open();
  } catch (...) {
    Discard();
    throw;
  }
}

AtomicFile::~AtomicFile() {
  Discard();
}

void AtomicFile::Reserve(uint64_t size) {
  if (size > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) ThrowWriteError(EFBIG);
  int error = 0;
  if (size > 0) {
    do {
      error = reserve_(fd_, 0, static_cast<off_t>(size));
    } while (error == EINTR);
  }
  if (inPlace_) {
    // The old bytes go only once the new ones are sure of their room.
    if (error != 0) ThrowWriteError(error);
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) ThrowWriteError(errno);
  } else if (error != 0 && error != EOPNOTSUPP && error != EINVAL) {
    // A new file reports a full disk early; where it cannot reserve, its writes will tell.
    ThrowWriteError(error);
  }
  reserved_ = true;
  reservedSize_ = size;
}

void AtomicFile::Write(std::span<const uint8_t> bytes) {
  if (inPlace_ && !reserved_) Reserve(bytes.size());
  if (const int error = WriteFully(write_, fd_, bytes); error != 0) ThrowWriteError(error);
  written_ += bytes.size();
}

void AtomicFile::Commit() {
  if (inPlace_ && !reserved_) Reserve(0);
  // Room set aside but not written is cut off.
  if (reserved_ && written_ != reservedSize_ &&
      ::ftruncate(fd_, static_cast<off_t>(written_)) != 0) {
    ThrowWriteError(errno);
  }
  // A full disk may only show at the flush or the close.
  const int flushError = ::fsync(fd_) == 0 ? 0 : errno;
  if (flushError != 0) ThrowWriteError(flushError);
  if (temporaryName_.empty() && !inPlace_) {
    // The complete file gets a name beside the final one, then the final name; only a kill
    // between the two leaves it behind, for the next save in that directory to remove. Another
    // user cannot guess the name, so a clash is chance and another name settles it.
    int linkError = EEXIST;
    for (int attempt = 0; attempt < kNameAttempts && linkError == EEXIST; ++attempt) {
      temporaryName_ = TemporaryFileName();
      linkError = LinkUnnamed(fd_, directoryFd_, temporaryName_);
    }
    if (linkError != 0) {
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
  if (::renameat(directoryFd_, temporaryName_.c_str(), directoryFd_, base_.c_str()) != 0) {
    ThrowCannotCreate(errno);
  }
  committed_ = true;
  // Makes the rename itself durable; the file is in place either way, so failures are ignored.
  const int readable = ::openat(directoryFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (readable >= 0) {
    ::fsync(readable);
    ::close(readable);
  }
}

void AtomicFile::Open() {
  Destination destination;
  const int findError = FindDestination(name_, destination);
  directoryFd_ = destination.directoryFd;
  base_ = destination.base;
  if (findError != 0) ThrowCannotCreate(findError);
  // A link the user could not have put there leads only to what is the user's own.
  if (destination.throughLink && !destination.mayReplaceLink && !destination.allOwned) {
    ThrowCannotCreate(EACCES);
  }
  const struct stat& existing = destination.file;
  if (destination.exists) {
    // A rename would replace any file in a writable directory, so only a file we could have
    // written in place is replaced; and since root may write anything, a file without any write
    // permission bit is kept from root too.
    if (S_ISDIR(existing.st_mode)) ThrowCannotCreate(EISDIR);
    if (!S_ISREG(existing.st_mode)) ThrowCannotCreate(EEXIST);
    if ((existing.st_mode & 0222) == 0) ThrowCannotCreate(EACCES);
    if (::faccessat(directoryFd_, base_.c_str(), W_OK, AT_EACCESS) != 0) ThrowCannotCreate(errno);
  }

  RemoveAbandonedTemporaries(directoryFd_);
  // Unnamed until it is complete: a save killed before that leaves nothing behind. 0666 less
  // the umask, as for any file the user creates; a replaced file's mode comes once it is ours.
  const mode_t mode = destination.exists ? 0600 : 0666;
  fd_ = CurrentSystemCall<OpenUnnamedFunction>()(directoryFd_, O_TMPFILE | O_WRONLY | O_CLOEXEC,
                                                 mode);
  if (fd_ < 0) {
    const int unnamedError = errno;
    if (unnamedError == EACCES || unnamedError == EPERM || unnamedError == EROFS) {
      // The directory takes no new file; the file itself may still be written where it is, but
      // through a link only where that is all the user's.
      if (!destination.exists) ThrowCannotCreate(unnamedError);
      if (destination.throughLink && !destination.allOwned) ThrowCannotCreate(EACCES);
      fd_ = OpenCheckedFile(directoryFd_, base_, existing);
      if (fd_ < 0) ThrowCannotCreate(errno);
      inPlace_ = true;
      return;
    }
    // A file system without unnamed files: a hidden name of our own beside the final one.
    OpenNamedTemporary(mode);
  }
  if (destination.exists) KeepOwnerAndMode(existing);
}

void AtomicFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!committed_ && !temporaryName_.empty()) {
    ::unlinkat(directoryFd_, temporaryName_.c_str(), 0);
  }
  if (directoryFd_ >= 0) ::close(directoryFd_);
  directoryFd_ = -1;
}

void AtomicFile::OpenNamedTemporary(mode_t mode) {
  // O_EXCL settles any clash with a name another process chose.
  int openError = EEXIST;
  for (int attempt = 0; attempt < kNameAttempts && openError == EEXIST; ++attempt) {
    temporaryName_ = TemporaryFileName();
    fd_ = ::openat(directoryFd_, temporaryName_.c_str(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd_ >= 0) return;
    openError = errno;
  }
  temporaryName_.clear();
  ThrowCannotCreate(openError);
}

void AtomicFile::KeepOwnerAndMode(const struct stat& replaced) {
  // Root gives the file back to its owner; anyone else keeps at least its group where they
  // belong to it. Neither is worth failing the save for.
  if (::fchown(fd_, replaced.st_uid, replaced.st_gid) != 0) {
    [[maybe_unused]] const int groupOnly = ::fchown(fd_, static_cast<uid_t>(-1), replaced.st_gid);
  }
  // The set-id bits go, as they go from any file that is written to.
  const mode_t mode = replaced.st_mode & 0777;
  if (::fchmod(fd_, mode) == 0) return;
  // A file system without modes (FAT) is fine as long as the file is no more open than before.
  const int modeError = errno;
  struct stat now;
  if (::fstat(fd_, &now) != 0 || (now.st_mode & 0777 & ~mode) != 0) ThrowCannotCreate(modeError);
}

void AtomicFile::ThrowCannotCreate(int errorNumber) const {
  throw FileError("ファイル " + name_ + " を作成できません", name_, errorNumber);
}

void AtomicFile::ThrowWriteError(int errorNumber) const {
  throw FileError(kWriteErrorMessage, name_, errorNumber);
}

int OpenCheckedFile(int directoryFd, const std::string& name, const struct stat& checked) {
  // Without following a link, and without waiting for a reader of a FIFO.
  const int fd = ::openat(directoryFd, name.c_str(),
                          O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP || errno == ENXIO) errno = EEXIST;
    return -1;
  }
  struct stat opened;
  int error = 0;
  if (::fstat(fd, &opened) != 0) {
    error = errno;
  } else if (!S_ISREG(opened.st_mode) || opened.st_dev != checked.st_dev ||
             opened.st_ino != checked.st_ino) {
    error = EEXIST;
  } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = errno;
  }
  if (error == 0) return fd;
  ::close(fd);
  errno = error;
  return -1;
}

std::string TemporaryFileName() {
  // Unpredictable, so that nobody can block a save by taking its names beforehand; the process
  // id tells the clean-up whose it is.
  std::array<unsigned char, kRandomLength> random;
  ::arc4random_buf(random.data(), random.size());
  std::string name = std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "-";
  for (const unsigned char byte : random)
    name += kNameAlphabet[byte % kNameAlphabet.size()];
  return name + std::string(kTemporarySuffix);
}

int WriteFully(const WriteFunction& write, int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t stored = write(fd, bytes.data(), bytes.size());
    if (stored < 0 && errno == EINTR) continue;
    if (stored < 0) return errno;
    // A full disk gives its own error at the next call; a call that neither stores nor says why
    // would otherwise be asked again for ever.
    if (stored == 0) return EIO;
    bytes = bytes.subspan(static_cast<size_t>(stored));
  }
  return 0;
}

void WriteFileAtomically(const std::string& name, std::span<const uint8_t> bytes) {
  AtomicFile file(name);
  file.Reserve(bytes.size());
  file.Write(bytes);
  file.Commit();
}
