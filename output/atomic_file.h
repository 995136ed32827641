// A file written unnamed (or under a temporary name) beside its final one and given that name only
// when every byte is stored, so a failed or killed save never leaves a partial file or spoils an
// earlier one. Not QSaveFile: that always names its temporary file, which a killed save leaves
// behind, where this one stays unnamed (O_TMPFILE) until complete and removes the temporaries of
// processes that are gone.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>

#include "engine/error.h"

// The call that stores bytes in an open file, with ::write's contract. A seam for tests.
using WriteFunction = std::function<ssize_t(int fd, const void* data, size_t size)>;

// Puts `write` in place of ::write for every AtomicFile opened while this object lives.
class ScopedWriteFunction {
 public:
  explicit ScopedWriteFunction(WriteFunction write);
  ~ScopedWriteFunction();
  ScopedWriteFunction(const ScopedWriteFunction&) = delete;
  ScopedWriteFunction& operator=(const ScopedWriteFunction&) = delete;

 private:
  WriteFunction previous_;
};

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

class AtomicFile {
 public:
  // Opens a new unnamed file in `name`'s directory (a hidden temporary file where the file system
  // has no unnamed files). Where the directory takes no new file but `name` may be written, the
  // file is written in place, the one case where its old bytes are at risk. Raises FileError
  // "ファイル <name> を作成できません" when it cannot, and also when `name` is a directory or
  // anything but a plain file, or a file that nobody may write: such a file is kept, whoever runs
  // the program.
  explicit AtomicFile(const std::string& name);
  // Removes the temporary file unless Commit() has put it in place.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // One write call for the whole piece; storing fewer bytes than asked raises FileError
  // "ストリームへの書き込みエラー".
  void Write(std::span<const uint8_t> bytes);
  // Flushes the data to the disk and puts the file in place under its name.
  void Commit();

 private:
  void OpenNamedTemporary();
  [[noreturn]] void ThrowCannotCreate(int errorNumber) const;
  [[noreturn]] void ThrowWriteError(int errorNumber) const;

  std::string name_;
  std::string temporaryName_;
  int fd_ = -1;
  bool inPlace_ = false;
  bool truncated_ = false;
  bool committed_ = false;
  WriteFunction write_;
};

// Removes the hidden temporary files in `directory` ("" is the current one) that a save killed
// between naming its file and renaming it left behind, once per directory and process. Files of
// processes still running are left alone.
void RemoveAbandonedTemporaries(const std::string& directory);

// The bytes written to `name` in one go through AtomicFile.
void WriteFileAtomically(const std::string& name, std::span<const uint8_t> bytes);
