// Writing the animation a command line asks for, with its progress line and Ctrl+C.
#pragma once

#include <ostream>

#include "render/interrupt_signal.h"
#include "render/options/render_options.h"

// Writes options.animation to options.output; on success the path on `out`. A failure is one line
// on `err` (kWriteFailedExitStatus); Ctrl+C stops between frames, writes nothing and says so
// (kInterruptedExitStatus). The progress line shows frames done and the time left.
int RunAnimation(const RenderOptions& options, std::ostream& out, std::ostream& err,
                 bool showProgress, const InterruptSignal& interrupt);
