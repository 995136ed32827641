// gyrel-render's animation options: --animate, --fps and --gears, and where an animation goes.
#pragma once

#include <QCommandLineOption>
#include <QList>
#include <optional>

#include "render/render_options.h"

class QCommandLineParser;

// In the order --help lists them.
QList<QCommandLineOption> AnimationCommandLineOptions();

// Reads the three options and, with --animate, -o and --format in their place: a file named
// .mp4, .webm, .gif or .webp, or a folder of PNG frames with --format png. A refusal names the
// option, or the codec that is not installed.
std::optional<CommandLineExit> ParseAnimationOptions(const QCommandLineParser& parser,
                                                     RenderOptions& o);

// What an animation must keep to once the design is known: one design, not a sweep; the frame
// count and the file's estimated size within their limits.
std::optional<CommandLineExit> CheckAnimation(const RenderOptions& o);
