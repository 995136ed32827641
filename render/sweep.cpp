#include "render/sweep.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "engine/design/design_points.h"
#include "engine/design/sample_presets.h"
#include "output/design/design_text.h"
#include "output/design/settings_table.h"
#include "output/output_kinds.h"
#include "output/picture/picture_export.h"
#include "output/picture/picture_file_name.h"
#include "output/read/design_file.h"

namespace {

constexpr SweepAxis kSweepAxes[] = {
    {"sample", &RenderOptions::samples, true}, {"gear1", &RenderOptions::gear1, true},
    {"gear2", &RenderOptions::gear2, true},    {"hole", &RenderOptions::holes, true},
    {"slow", &RenderOptions::slows, false},    {"step", &RenderOptions::stepIndexes, true},
    {"turn", &RenderOptions::turns, false},    {"copies", &RenderOptions::copies, false},
    {"scale", &RenderOptions::scales, false},  {"pen", &RenderOptions::pens, false},
};
constexpr size_t kAxisCount = std::size(kSweepAxes);

// Each axis's position for render `index`; 0 for an axis not given.
std::array<size_t, kAxisCount> Positions(const RenderOptions& options, int64_t index) {
  std::array<size_t, kAxisCount> at{};
  for (size_t axis = kAxisCount; axis-- > 0;) {
    const auto size = static_cast<int64_t>((options.*kSweepAxes[axis].values).size());
    if (size == 0) continue;
    at[axis] = static_cast<size_t>(index % size);
    index /= size;
  }
  return at;
}

// A value as the option was given: the step's degrees, an angle's degrees.
std::string ShownValue(const SweepAxis& axis, int32_t value) {
  const SettingEntry* entry = FindSettingOption(axis.option);
  if (entry == nullptr) return std::to_string(value);
  Design design;
  DesignLayer layer;
  entry->set(design, layer, value);
  return WriteSetting(*entry, design, layer);
}

}  // namespace

void SetRenderBottom(const RenderOptions& options, int64_t index, Design& d) {
  const auto at = Positions(options, index);
  // The design's fields and its bottom layer as --like gives them, copied field by field so that
  // the layers' storage is kept for the next render.
  static const DesignLayer kDefault;
  d.background = options.design.background;
  d.width = options.design.width;
  d.height = options.design.height;
  d.legend = options.design.legend;
  d.layers.resize(1);
  d.layers.front() = options.design.layers.empty() ? kDefault : options.design.layers.front();
  DesignLayer& bottom = d.layers.front();

  for (size_t axis = 0; axis < kAxisCount; ++axis) {
    const std::vector<int32_t>& values = options.*kSweepAxes[axis].values;
    if (values.empty()) continue;
    if (axis == 0) {
      ApplySamplePreset(*FindSamplePreset(values[at[axis]]), bottom);
    } else {
      FindSettingOption(kSweepAxes[axis].option)->set(d, bottom, values[at[axis]]);
    }
  }
  ApplyDesignOverrides(options.overrides, d);
}

namespace {

Design RenderBottom(const RenderOptions& options, int64_t index) {
  Design d;
  SetRenderBottom(options, index, d);
  return d;
}

// Whether the axis's values need a suffix on the name to tell its renders apart.
bool Suffixed(const RenderOptions& options, const SweepAxis& axis) {
  return !axis.inSaveName && (options.*axis.values).size() > 1;
}

// The name Save would give, with the sweep's suffix and the extension of what is written.
std::string RenderFileName(const RenderOptions& options, int64_t index) {
  std::string name = OutputFileName(RenderBottom(options, index), *options.kind);
  const auto at = Positions(options, index);
  std::string suffix;
  for (size_t axis = 0; axis < kAxisCount; ++axis) {
    const SweepAxis& a = kSweepAxes[axis];
    if (Suffixed(options, a)) {
      suffix += '_';
      suffix += a.option;
      suffix += ShownValue(a, (options.*a.values)[at[axis]]);
    }
  }
  const size_t dot = name.rfind('.');
  return name.substr(0, dot) + suffix + name.substr(dot);
}

}  // namespace

std::span<const SweepAxis> SweepAxes() {
  return kSweepAxes;
}

int64_t RenderCount(const RenderOptions& options) {
  int64_t count = 1;
  // Lists hold distinct values of small domains: ten lists of at most 72,001 values (turn in
  // hundredths) would pass 64 bits, so the product stops growing past any limit.
  for (const SweepAxis& axis : kSweepAxes) {
    const auto size = std::max<int64_t>(1, static_cast<int64_t>((options.*axis.values).size()));
    count = count > INT64_MAX / size ? INT64_MAX : count * size;
  }
  return count;
}

Design RenderDesign(const RenderOptions& options, int64_t index) {
  Design d = RenderBottom(options, index);
  if (options.design.layers.size() > 1) {
    d.layers.insert(d.layers.end(), options.design.layers.begin() + 1, options.design.layers.end());
  }
  return d;
}

PictureSettings RenderSettings(const RenderOptions& options, int64_t index) {
  return FirstLayerSettings(RenderBottom(options, index));
}

std::string RenderPath(const RenderOptions& options, int64_t index) {
  if (!options.sweep && !options.intoFolder && !options.output.empty()) return options.output;
  const std::string name = RenderFileName(options, index);
  if (options.output.empty()) return name;
  return options.output.back() == '/' ? options.output + name : options.output + "/" + name;
}

std::optional<std::string> FindNameCollision(const RenderOptions& options) {
  const int64_t count = RenderCount(options);
  if (count < 2 || count > kMaxRenders) return std::nullopt;
  // The name is made from these six settings and the suffixed axes' values (each list's values
  // differ, so their positions stand for them), and nothing else, so equal keys are equal names;
  // keys take far less room than the names of a million renders.
  using Key = std::array<int32_t, 6 + kAxisCount>;
  std::vector<std::pair<Key, int64_t>> keys;
  keys.reserve(static_cast<size_t>(count));
  Design scratch;
  for (int64_t i = 0; i < count; ++i) {
    SetRenderBottom(options, i, scratch);
    const PictureSettings s = FirstLayerSettings(scratch);
    Key key{s.g1, s.g2, s.hole, s.colorStepIndex, s.side, s.movement};
    const auto at = Positions(options, i);
    for (size_t axis = 0; axis < kAxisCount; ++axis) {
      if (Suffixed(options, kSweepAxes[axis])) key[6 + axis] = static_cast<int32_t>(at[axis]);
    }
    keys.push_back({key, i});
  }
  std::sort(keys.begin(), keys.end());
  const auto same = std::adjacent_find(
      keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first == b.first; });
  if (same == keys.end()) return std::nullopt;

  const auto first = Positions(options, same->second);
  const auto second = Positions(options, (same + 1)->second);
  std::string differing;
  for (size_t axis = 0; axis < kAxisCount; ++axis) {
    if (first[axis] == second[axis]) continue;
    const SweepAxis& a = kSweepAxes[axis];
    const std::vector<int32_t>& values = options.*a.values;
    if (!differing.empty()) differing += ", ";
    differing += "--" + std::string(a.option) + " " + ShownValue(a, values[first[axis]]) + " and " +
                 ShownValue(a, values[second[axis]]);
  }
  return differing + " would both be written as " + RenderFileName(options, same->second) +
         "; the file name cannot tell them apart";
}

std::optional<Design> DesignFromSweepName(std::string_view path) {
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t saveNameLength = PictureNameLength();
  if (name.size() <= saveNameLength) return std::nullopt;
  const auto digits = [&](size_t at) {
    while (at < name.size() && name[at] >= '0' && name[at] <= '9')
      ++at;
    return at;
  };
  Design design;
  design.layers.emplace_back();
  size_t at = saveNameLength;
  bool any = false;
  // The suffixes come in the order of the axes, each at most once.
  for (const SweepAxis& axis : kSweepAxes) {
    if (axis.inSaveName) continue;
    const std::string_view field = axis.option;
    if (name.substr(at, 1) != "_" || name.substr(at + 1, field.size()) != field) continue;
    const size_t start = at + 1 + field.size();
    size_t end = start < name.size() && name[start] == '-' ? start + 1 : start;
    const size_t whole = digits(end);
    if (whole == end) return std::nullopt;
    end = whole;
    // A dot begins decimals only when digits follow it; else it begins the extension.
    if (end + 1 < name.size() && name[end] == '.' && digits(end + 1) > end + 1)
      end = digits(end + 1);
    const SettingEntry& entry = *FindSettingOption(field);
    if (!ReadSetting(entry, name.substr(start, end - start), design, design.layers.front()))
      return std::nullopt;
    at = end;
    any = true;
  }
  if (!any) return std::nullopt;
  // What is left must be what Save's name may go on with (an extension, " (1)").
  const std::string save =
      std::string(name.substr(0, saveNameLength)) + std::string(name.substr(at));
  const std::optional<CarriedSettings> carried = SettingsFromPictureName(save);
  if (!carried) return std::nullopt;
  ApplyCarriedSettings(*carried, design);
  return design;
}

int64_t LargestRenderPoints(const RenderOptions& options) {
  int64_t above = 0;
  for (size_t i = 1; i < options.design.layers.size(); ++i)
    above = std::min(kMaxDesignPoints + 1, above + LayerPointCount(options.design.layers[i]));
  // No curve closes after more than 144 turns of the arm (g2 at most): when the largest Slow and
  // copies keep within the budget even so, there is no need to go through every render.
  const DesignLayer bottom = RenderBottom(options, 0).layers.front();
  const auto largest = [](const std::vector<int32_t>& values, int32_t otherwise) {
    return values.empty() ? otherwise : *std::max_element(values.begin(), values.end());
  };
  const int64_t bound = (int64_t{largest(options.slows, bottom.slow)} * 360 * 144 + 1) *
                        largest(options.copies, bottom.copies);
  if (bound + above <= kMaxDesignPoints) return bound + above;
  int64_t most = 0;
  const int64_t count = std::min(RenderCount(options), kMaxRenders);
  Design scratch;
  for (int64_t i = 0; i < count; ++i) {
    SetRenderBottom(options, i, scratch);
    most = std::max(most, LayerPointCount(scratch.layers.front()));
  }
  return most + above;
}
