// Where a single picture goes that cannot be a file replaced atomically: standard output (-o -,
// or a path that is the same file, such as /dev/stdout), or an existing pipe, terminal or device
// (/dev/null, a FIFO), which can only be written as a stream.
#pragma once

#include <cstdint>
#include <span>
#include <string>

enum class OutputSink { kFile, kStandardOutput, kStream };

// `toStdout`: -o - was given. Any path that is not there, or is a plain file or a folder, is a
// kFile.
OutputSink SinkFor(const std::string& path, bool toStdout);

// Writes all of `bytes` to standard output or to `path` as a stream; raises FileError with the
// path ("standard output" for it) and the system's reason.
void WriteToSink(OutputSink sink, const std::string& path, std::span<const uint8_t> bytes);
