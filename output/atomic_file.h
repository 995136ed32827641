// A file written under a temporary name beside its final one and renamed over it only when every
// byte is stored, so a failed save never leaves a partial file or spoils an earlier one.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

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

class AtomicFile {
 public:
  // Opens a new temporary file beside `name`. Raises GyrelError "ファイル <name> を作成できません"
  // when it cannot, and also when `name` is a directory or anything but a plain file, or a file
  // that nobody may write: such a file is kept, whoever runs the program.
  explicit AtomicFile(const std::string& name);
  // Removes the temporary file unless Commit() has put it in place.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // One write call for the whole piece; storing fewer bytes than asked raises GyrelError
  // "ストリームへの書き込みエラー".
  void Write(std::span<const uint8_t> bytes);
  // Flushes the data to the disk and renames the temporary file over the name.
  void Commit();

 private:
  [[noreturn]] void ThrowCannotCreate() const;

  std::string name_;
  std::string temporaryName_;
  int fd_ = -1;
  bool committed_ = false;
  WriteFunction write_;
};

// The bytes written to `name` in one go through AtomicFile.
void WriteFileAtomically(const std::string& name, std::span<const uint8_t> bytes);
