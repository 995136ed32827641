// gyrel-render's animation options: --animate, --fps and --gears, and where an animation goes.
#pragma once

#include <QCommandLineOption>
#include <QList>
#include <optional>

#include "render/options/render_options.h"

// In the order --help lists them.
QList<QCommandLineOption> AnimationCommandLineOptions();

// Reads the three options and, with --animate, -o and --format in their place: a file named
// .mp4, .webm, .gif or .webp, or a folder of PNG frames with --format png. A refusal names the
// option, or the codec that is not installed.
std::optional<CommandLineExit> ParseAnimationOptions(const RenderArguments& typed,
                                                     RenderOptions& o);

// What an animation must keep to once the design is known: one design, not a sweep; the frame
// count and the file's estimated size within their limits; a size the encoder takes; and the
// memory it takes on one encoder thread within AnimationRoom.
std::optional<CommandLineExit> CheckAnimation(const RenderOptions& o);

// The memory an animation may take here: kMaxAnimationMemory, or less where the machine has less.
uint64_t AnimationRoom(const RenderOptions& o);
// The encoder threads an animation starts from, before the memory lowers them: one a core, up to
// 16, beyond which the encoders gain little.
int32_t AnimationMostThreads();
