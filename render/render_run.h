// Writing the pictures a command line asks for: the sweep's directory, parallel renders, the
// progress line, the first failure and Ctrl+C.
#pragma once

#include <ostream>
#include <string>

#include "render/interrupt_signal.h"
#include "render/options/render_options.h"

inline constexpr int kWriteFailedExitStatus = 1;

// Inside a catch block: the line for the render of `path` that failed, naming the file and the
// system's reason in plain words.
std::string FailureLine(const std::string& path);

// Writes every render on options.jobs threads, each path on `out` as its file is in place.
// The first failure is one line on `err` naming the file and the system's reason; no render
// starts after it or after `interrupt`, and the running ones finish, so every file is whole (on
// Ctrl+C a line says how many). Returns the exit status: 0, kWriteFailedExitStatus, or
// kInterruptedExitStatus when Ctrl+C left pictures unwritten.
int RunRenders(const RenderOptions& options, std::ostream& out, std::ostream& err,
               bool showProgress, const InterruptSignal& interrupt);
