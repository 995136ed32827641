#include "render/sweep.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "engine/sample_presets.h"

namespace {

// The sweep options in the order they apply.
constexpr int kAxisCount = 6;
constexpr const char* kAxisNames[kAxisCount] = {"--sample", "--gear1", "--gear2",
                                                "--hole",   "--slow",  "--step"};

std::array<const std::vector<int32_t>*, kAxisCount> Axes(const RenderOptions& options) {
  return {&options.samples, &options.gear1, &options.gear2,
          &options.holes,   &options.slows, &options.stepIndexes};
}

// Each axis's position for render `index`; 0 for an axis not given.
std::array<size_t, kAxisCount> Positions(const RenderOptions& options, int64_t index) {
  const auto axes = Axes(options);
  std::array<size_t, kAxisCount> at{};
  for (int axis = kAxisCount - 1; axis >= 0; --axis) {
    const auto size = static_cast<int64_t>(axes[axis]->size());
    if (size == 0) continue;
    at[axis] = static_cast<size_t>(index % size);
    index /= size;
  }
  return at;
}

int32_t ShownValue(int axis, int32_t value) {
  return axis == kAxisCount - 1 ? kStepDegrees[value] : value;
}

}  // namespace

int64_t RenderCount(const RenderOptions& options) {
  int64_t count = 1;
  // Lists hold distinct values of small domains, so the product stays far inside 64 bits.
  for (const std::vector<int32_t>* axis : Axes(options)) {
    count *= std::max<int64_t>(1, static_cast<int64_t>(axis->size()));
  }
  return count;
}

PictureSettings RenderSettings(const RenderOptions& options, int64_t index) {
  const auto at = Positions(options, index);
  PictureSettings s = options.base;
  if (!options.samples.empty()) {
    const SamplePreset& preset = *FindSamplePreset(options.samples[at[0]]);
    s.g1 = preset.g1;
    s.g2 = preset.g2;
    s.hole = preset.hole;
    s.colorStepIndex = preset.colorStepIndex;
    s.side = preset.sideIndex;
    s.movement = preset.movementIndex;
  }
  const std::pair<const std::vector<int32_t>*, int32_t*> fields[] = {
      {&options.gear1, &s.g1},
      {&options.gear2, &s.g2},
      {&options.holes, &s.hole},
      {&options.slows, &s.slow},
      {&options.stepIndexes, &s.colorStepIndex}};
  for (int axis = 1; axis < kAxisCount; ++axis) {
    const auto& [values, field] = fields[axis - 1];
    if (!values->empty()) *field = (*values)[at[axis]];
  }
  const std::pair<const std::optional<int32_t>*, int32_t*> singles[] = {
      {&options.side, &s.side},
      {&options.movement, &s.movement},
      {&options.background, &s.background},
      {&options.width, &s.width},
      {&options.height, &s.height}};
  for (const auto& [value, field] : singles) {
    if (*value) *field = **value;
  }
  return s;
}

std::string RenderPath(const RenderOptions& options, const PictureSettings& settings) {
  if (!options.sweep && !options.intoFolder && !options.output.empty()) return options.output;
  const std::string name = PictureName(settings, options.format);
  if (options.output.empty()) return name;
  return options.output.back() == '/' ? options.output + name : options.output + "/" + name;
}

std::optional<std::string> FindNameCollision(const RenderOptions& options) {
  const int64_t count = RenderCount(options);
  if (count < 2) return std::nullopt;
  // The name is made from these six settings and nothing else, so equal keys are equal names;
  // keys take far less room than the names of a million renders.
  using Key = std::array<int32_t, 6>;
  std::vector<std::pair<Key, int64_t>> keys;
  keys.reserve(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    const PictureSettings s = RenderSettings(options, i);
    keys.push_back({{s.g1, s.g2, s.hole, s.colorStepIndex, s.side, s.movement}, i});
  }
  std::sort(keys.begin(), keys.end());
  const auto same = std::adjacent_find(
      keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first == b.first; });
  if (same == keys.end()) return std::nullopt;

  const auto first = Positions(options, same->second);
  const auto second = Positions(options, (same + 1)->second);
  const auto axes = Axes(options);
  std::string differing;
  for (int axis = 0; axis < kAxisCount; ++axis) {
    if (first[axis] == second[axis]) continue;
    if (!differing.empty()) differing += ", ";
    differing += std::string(kAxisNames[axis]) + " " +
                 std::to_string(ShownValue(axis, (*axes[axis])[first[axis]])) + " and " +
                 std::to_string(ShownValue(axis, (*axes[axis])[second[axis]]));
  }
  return differing + " would both be written as " +
         PictureName(RenderSettings(options, same->second), options.format) +
         "; the file name cannot tell them apart";
}
