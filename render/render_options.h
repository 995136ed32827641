// gyrel-render's command line: the renders it asks for, or the reason it ends before any.
#pragma once

#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "output/picture_export.h"
#include "output/picture_settings.h"

struct RenderOptions {
  PictureSettings base;  // the defaults, then what --like carries
  // The options that sweep, in the order they apply; an empty list was not given. stepIndexes
  // holds item indexes, not degrees.
  std::vector<int32_t> samples, gear1, gear2, holes, slows, stepIndexes;
  std::optional<int32_t> side, movement, background, width, height;
  // Some sweep option was written as a list or a range, so -o names a directory.
  bool sweep = false;
  PictureFormat format = PictureFormat::kPng;
  std::string output;  // -o as given, byte for byte; empty when not given
  // A single picture's -o names a folder (it ends in '/' or is one), so the picture gets Save's
  // name inside it, as a sweep's pictures do.
  bool intoFolder = false;
  bool toStdout = false;  // -o -
  bool antialias = false;
  bool quiet = false;
  bool force = false;  // write a sweep that looks larger than the free disk space
  int32_t jobs = 1;
  bool jobsGiven = false;  // -j was given, rather than the number of cores
};

// Where the command line ends without rendering: --help or --version (status 0, the text for
// stdout) or a refusal (status 2, one line for stderr starting "gyrel-render: ").
struct CommandLineExit {
  int status;
  std::string text;
};

inline constexpr int kUsageExitStatus = 2;
inline constexpr int64_t kMaxRenders = 1'000'000;

// The settings a picture file carries (ReadPictureFileSettings); a seam for tests.
using PictureSettingsReader = std::function<PictureFileSettings(const std::string&)>;

// `arguments` program name first, as ArgumentsFromBytes gives them, so that paths keep their
// bytes. Every check that needs no file written is made here: ranges, forms, the sweep's size
// and clashing file names. The file system is only asked whether -o names a folder.
std::variant<RenderOptions, CommandLineExit> ParseRenderOptions(
    const QStringList& arguments, const PictureSettingsReader& readSettings);
