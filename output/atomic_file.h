// A file written under a temporary name beside its final one and renamed over it only when every
// byte is stored, so a failed save never leaves a partial file or spoils an earlier one.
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
  // Opens a new temporary file beside `name`. Raises FileError "ファイル <name> を作成できません"
  // when it cannot, and also when `name` is a directory or anything but a plain file, or a file
  // that nobody may write: such a file is kept, whoever runs the program.
  explicit AtomicFile(const std::string& name);
  // Removes the temporary file unless Commit() has put it in place.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // One write call for the whole piece; storing fewer bytes than asked raises FileError
  // "ストリームへの書き込みエラー".
  void Write(std::span<const uint8_t> bytes);
  // Flushes the data to the disk and renames the temporary file over the name.
  void Commit();

 private:
  [[noreturn]] void ThrowCannotCreate(int errorNumber) const;
  [[noreturn]] void ThrowWriteError(int errorNumber) const;

  std::string name_;
  std::string temporaryName_;
  int fd_ = -1;
  bool committed_ = false;
  WriteFunction write_;
};

// The bytes written to `name` in one go through AtomicFile.
void WriteFileAtomically(const std::string& name, std::span<const uint8_t> bytes);
