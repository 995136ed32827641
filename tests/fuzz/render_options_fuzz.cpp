// Fuzzes gyrel-render's command line: the input split at NUL bytes is the argument list. Every
// line ends in options within every documented range, help or version text with status 0, or a
// refusal with status 2 in one line; options accepted then go through the paint budget and the
// disk and memory estimates.
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "engine/design/sample_presets.h"
#include "engine/paint/paint_cost.h"
#include "output/output_kinds.h"
#include "output/program_version.h"
#include "render/options/argument_bytes.h"
#include "render/options/render_options.h"
#include "render/render_budget.h"
#include "render/sweep.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/fuzz/settings_ranges.h"

namespace {

// --like: a Gyrel name reads as its settings; "full..." as a picture that carries every field
// (values spread by the name's bytes); "missing..." is no file; anything else is no picture.
PictureFileSettings StubReader(const std::string& path) {
  if (std::optional<CarriedSettings> named = SettingsFromPictureName(path)) return {named, 0};
  if (path.starts_with("missing")) return {std::nullopt, ENOENT};
  if (!path.starts_with("full")) return {};
  uint32_t h = 2166136261u;
  for (const char c : path)
    h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  CarriedSettings c;
  c.g1 = 10 + static_cast<int32_t>(h % 135);
  c.g2 = 10 + static_cast<int32_t>((h >> 8) % 135);
  c.hole = static_cast<int32_t>((h >> 16) % 11);
  c.slow = 1 + static_cast<int32_t>((h >> 4) % 100);
  c.colorStepIndex = static_cast<int32_t>((h >> 12) % 6);
  c.side = static_cast<int32_t>((h >> 20) & 1);
  c.movement = static_cast<int32_t>((h >> 21) & 1);
  c.background = static_cast<int32_t>((h >> 22) & 1);
  c.width = 16 + static_cast<int32_t>((h >> 3) % 16369);
  c.height = 16 + static_cast<int32_t>((h >> 11) % 16369);
  return {c, 0};
}

// Values within lo..hi, each once.
void RequireList(const std::vector<int32_t>& values, int32_t lo, int32_t hi, const char* what) {
  Require(std::all_of(values.begin(), values.end(), [&](int32_t v) { return InRange(v, lo, hi); }),
          what);
  Require(std::set<int32_t>(values.begin(), values.end()).size() == values.size(), what);
}

void CheckOptions(const RenderOptions& o) {
  RequireSettingsInRange(FirstLayerSettings(o.design));
  RequireList(o.samples, 0, kSampleCount - 1, "a sample out of range or twice");
  RequireList(o.Sweep("gear1"), 10, 144, "a gear 1 out of range or twice");
  RequireList(o.Sweep("gear2"), 10, 144, "a gear 2 out of range or twice");
  RequireList(o.Sweep("hole"), 0, 10, "a hole out of range or twice");
  RequireList(o.Sweep("slow"), 1, 100, "a slow out of range or twice");
  RequireList(o.Sweep("step"), 0, 5, "a step index out of range or twice");
  // The single options have the ranges of the settings they stand for.
  CarriedSettings singles;
  static_cast<FigureOverrides&>(singles) = o.overrides.figure;
  singles.width = o.overrides.width, singles.height = o.overrides.height;
  RequireCarriedInRange(singles);
  Require(InRange(o.jobs, 1, 256), "jobs out of range");
  // The files written are listed one per line.
  Require(std::none_of(o.output.begin(), o.output.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }),
          "an output name with a control character");
  Require(!o.toStdout || (!o.sweep && o.output == "-"), "standard output for a sweep");
  // One picture unless some list or range was given.
  const int64_t count = RenderCount(o);
  Require(count >= 1 && count <= kMaxRenders, "the render count is out of range");
  Require(o.sweep || count == 1, "several renders without a sweep");
  // Every render in range and, for sweeps small enough to list, every file name different.
  const int64_t listed = std::min<int64_t>(count, 2000);
  std::set<std::string> paths;
  for (int64_t i = 0; i < listed; ++i) {
    const PictureSettings s = RenderSettings(o, i);
    RequireSettingsInRange(s);
    paths.insert(RenderPath(o, i));
  }
  Require(count > listed || static_cast<int64_t>(paths.size()) == count,
          "two renders of an accepted sweep share a file name");
}

// What the run would cost: a refusal for the paint budget is one line; a single picture is
// refused exactly when its whole design, priced at once, is past the budget, and a sweep let
// through has a first picture within it; every estimate counts something.
void CheckBudget(const RenderOptions& o) {
  const std::optional<std::string> refused = RefusePaintCost(o);
  Require(!refused || (refused->starts_with("gyrel-render: ") &&
                       refused->find_first_of("\r\n") == std::string::npos),
          "a refusal for the paint budget is not one line of the program's");
  if (o.kind->family == OutputFamily::kPicture || o.kind->family == OutputFamily::kAnimation) {
    const bool fits = o.kind->work(DesignPaintCost(RenderDesign(o, 0)), o.antialias).Fits();
    Require(refused || fits, "a picture past the paint budget was let through");
    Require(o.sweep || !refused || !fits, "a picture within the paint budget was refused");
  } else {
    Require(!refused, "a plot or design text was refused for its paint");
  }
  // A refused line is priced no further; any other counts every render's memory and bytes.
  const RenderEstimate estimate = EstimateRenders(o);
  Require(estimate.refusal.empty() == !refused, "the estimate and the refusal disagree");
  Require(refused || (estimate.memoryPerRender > 0 &&
                      estimate.fileBytes >= static_cast<uint64_t>(RenderCount(o))),
          "an estimate that counts nothing");
}

void CheckExit(const CommandLineExit& exit) {
  const auto require = [&](bool condition, const char* what) {
    if (!condition) std::fprintf(stderr, "status %d: %s\n", exit.status, exit.text.c_str());
    Require(condition, what);
  };
  if (exit.status == 0) {
    require(exit.text == "gyrel-render " + ProgramVersion() ||
                exit.text.find("Usage:") != std::string::npos,
            "status 0 without help or version text");
    return;
  }
  require(exit.status == kUsageExitStatus, "a refusal's status is not 2");
  require(exit.text.starts_with("gyrel-render: ") && exit.text.size() > 14,
          "a refusal does not start with the program's name");
  require(exit.text.find_first_of("\r\n") == std::string::npos, "a refusal is more than one line");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static int argc = 1;
  static char name[] = "gyrel-render";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QStringList arguments{QStringLiteral("gyrel-render")};
  const char* bytes = reinterpret_cast<const char*>(data);
  const char* end = bytes + size;
  while (bytes < end) {
    const char* nul = std::find(bytes, end, '\0');
    arguments.append(ArgumentFromBytes(std::string_view(bytes, static_cast<size_t>(nul - bytes))));
    bytes = nul + 1;
  }
  const auto result = ParseRenderOptions(arguments, StubReader);
  if (const auto* options = std::get_if<RenderOptions>(&result)) {
    CheckOptions(*options);
    CheckBudget(*options);
  } else {
    CheckExit(std::get<CommandLineExit>(result));
  }
  return 0;
}
