// A file written unnamed (or under a temporary name) beside its final one and given that name only
// when every byte is stored, so a failed or killed save never leaves a partial file or spoils an
// earlier one. Not QSaveFile: that always names its temporary file, which a killed save leaves
// behind, where this one stays unnamed (O_TMPFILE) until complete and removes the temporaries of
// processes that are gone.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>

#include "engine/error.h"

// The system calls AtomicFile makes where tests put faults: storing bytes (::write's contract;
// gyrel-render's writes to standard output and streams go through it too),
// setting room aside (::posix_fallocate's: the error number back, 0 when done) and opening an
// unnamed file in a directory (::openat's with O_TMPFILE).
using WriteFunction = std::function<ssize_t(int fd, const void* data, size_t size)>;
using ReserveFunction = std::function<int(int fd, off_t offset, off_t length)>;
using OpenUnnamedFunction = std::function<int(int directoryFd, int flags, mode_t mode)>;

// The call of that type that every AtomicFile opened from now on makes.
template <typename Function>
Function& CurrentSystemCall();
template <>
WriteFunction& CurrentSystemCall<WriteFunction>();
template <>
ReserveFunction& CurrentSystemCall<ReserveFunction>();
template <>
OpenUnnamedFunction& CurrentSystemCall<OpenUnnamedFunction>();

// Puts `call` in place of the system's for every AtomicFile opened while this object lives.
template <typename Function>
class ScopedSystemCall {
 public:
  explicit ScopedSystemCall(Function call)
      : previous_(std::exchange(CurrentSystemCall<Function>(), std::move(call))) {}
  ~ScopedSystemCall() { CurrentSystemCall<Function>() = std::move(previous_); }
  ScopedSystemCall(const ScopedSystemCall&) = delete;
  ScopedSystemCall& operator=(const ScopedSystemCall&) = delete;

 private:
  Function previous_;
};

using ScopedWriteFunction = ScopedSystemCall<WriteFunction>;
using ScopedReserveFunction = ScopedSystemCall<ReserveFunction>;
using ScopedOpenUnnamedFunction = ScopedSystemCall<OpenUnnamedFunction>;

// What AtomicFile raises: the program's message, with the file and the system's error number
// kept for callers that name them.
class FileError : public GyrelError {
 public:
  FileError(const std::string& message, std::string fileName, int errorNumber)
      : GyrelError(message), fileName_(std::move(fileName)), errorNumber_(errorNumber) {}
  const std::string& FileName() const { return fileName_; }
  int ErrorNumber() const { return errorNumber_; }

 private:
  std::string fileName_;
  int errorNumber_;
};

// Not QSaveFile: its in-place fallback follows any link and truncates before the disk has room.
class AtomicFile {
 public:
  // Opens a new unnamed file in `name`'s directory (a hidden temporary file where the file system
  // has no unnamed files). A symbolic link is written through to its target, in the target's
  // directory, where the user may follow it: not another user's link in a sticky world-writable
  // directory, and, where the link's directory takes no new file from the user, only links and a
  // target of the user's own. Where the directory takes no new file but the file itself may be
  // written, it is written in place, the one case where its old bytes are at risk. Raises
  // FileError "ファイル <name> を作成できません" when it cannot, and also when `name` is a
  // directory or anything but a plain file, or a file that nobody may write: such a file is kept,
  // whoever runs the program.
  explicit AtomicFile(const std::string& name);
  // Removes the temporary file unless Commit() has put it in place.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Sets aside room for the `size` bytes the file will hold, before the first Write; in place,
  // the old bytes stay whole when the disk has no room. A file written in place without it gets
  // room for its first Write only. Raises FileError "ストリームへの書き込みエラー".
  void Reserve(uint64_t size);
  // The whole piece, in as many write calls as the system takes to store it (a single call
  // stores at most about 2 GiB); raises FileError "ストリームへの書き込みエラー" with the error a
  // call reports.
  void Write(std::span<const uint8_t> bytes);
  // Flushes the data to the disk and puts the file in place under its name, with the mode, and
  // where the user may set them the owner and group, of the file it replaces.
  void Commit();

 private:
  void Open();
  void Discard();
  void OpenNamedTemporary(mode_t mode);
  void KeepOwnerAndMode(const struct stat& replaced);
  [[noreturn]] void ThrowCannotCreate(int errorNumber) const;
  [[noreturn]] void ThrowWriteError(int errorNumber) const;

  std::string name_;
  int directoryFd_ = -1;  // where the file goes: `name`'s directory, or a link's target's
  std::string base_;      // the file's name in that directory
  std::string temporaryName_;
  int fd_ = -1;
  bool inPlace_ = false;
  bool reserved_ = false;
  bool committed_ = false;
  uint64_t reservedSize_ = 0;
  uint64_t written_ = 0;
  WriteFunction write_;
  ReserveFunction reserve_;
};

// Opens `name` in `directoryFd` for writing in place, only if it is still the regular file that
// `checked` describes: a link, a FIFO or another file put there since is refused at once with
// EEXIST. Returns the descriptor, or -1 with errno set.
int OpenCheckedFile(int directoryFd, const std::string& name, const struct stat& checked);

// A new unpredictable name for a temporary file of this process, short whatever the final name.
std::string TemporaryFileName();

// Stores all of `bytes` at `fd` through `write`, going on after a short count and a signal:
// 0, or the error number that stopped it (EIO for a call that stored nothing and gave none).
int WriteFully(const WriteFunction& write, int fd, std::span<const uint8_t> bytes);

// The bytes written to `name` in one go through AtomicFile.
void WriteFileAtomically(const std::string& name, std::span<const uint8_t> bytes);
