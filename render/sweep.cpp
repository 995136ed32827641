#include "render/sweep.h"

#include <algorithm>
#include <climits>
#include <span>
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

// The sweep's axes: 0 is --sample's list, which is no setting; axis k > 0 is the settings table's
// (k - 1)th sweeping setting.
size_t AxisCount(const RenderOptions& options) {
  return 1 + options.sweeps.size();
}

const std::vector<int32_t>& AxisValues(const RenderOptions& options, size_t axis) {
  return axis == 0 ? options.samples : options.sweeps[axis - 1].values;
}

const SettingEntry* AxisSetting(const RenderOptions& options, size_t axis) {
  return axis == 0 ? nullptr : options.sweeps[axis - 1].setting;
}

// The axis's position for render `index`; 0 for an axis not given. The axes after it vary
// faster. Found without storage, so that going through the renders allocates nothing.
size_t Position(const RenderOptions& options, int64_t index, size_t axis) {
  for (size_t later = AxisCount(options); later-- > axis + 1;) {
    const auto size = static_cast<int64_t>(AxisValues(options, later).size());
    if (size > 0) index /= size;
  }
  const auto size = static_cast<int64_t>(AxisValues(options, axis).size());
  return size == 0 ? 0 : static_cast<size_t>(index % size);
}

// The axis's value for render `index`; only for an axis given.
int32_t AxisValue(const RenderOptions& options, int64_t index, size_t axis) {
  return AxisValues(options, axis)[Position(options, index, axis)];
}

// A value as the option was given: the step's degrees, an angle's degrees.
std::string ShownValue(const SettingEntry* setting, int32_t value) {
  if (setting == nullptr) return std::to_string(value);
  Design design;
  DesignLayer layer;
  setting->set(design, layer, value);
  return WriteSetting(*setting, design, layer);
}

std::string_view AxisOption(const RenderOptions& options, size_t axis) {
  const SettingEntry* setting = AxisSetting(options, axis);
  return setting == nullptr ? "sample" : setting->option;
}

}  // namespace

bool SuffixedInSweepName(const SettingEntry& setting) {
  return setting.sweeps && !InPictureName(setting.figureField);
}

void SetRenderBottom(const RenderOptions& options, int64_t index, Design& d) {
  // The design's fields and its bottom layer as --like gives them, copied field by field so that
  // the layers' storage is kept for the next render.
  static const DesignLayer kDefault;
  d.background = options.design.background;
  d.width = options.design.width;
  d.height = options.design.height;
  d.legend = options.design.legend;
  d.surpriseSeed = options.design.surpriseSeed;
  d.layers.resize(1);
  d.layers.front() = options.design.layers.empty() ? kDefault : options.design.layers.front();
  DesignLayer& bottom = d.layers.front();

  for (size_t axis = 0; axis < AxisCount(options); ++axis) {
    if (AxisValues(options, axis).empty()) continue;
    const int32_t value = AxisValue(options, index, axis);
    if (const SettingEntry* setting = AxisSetting(options, axis)) {
      setting->set(d, bottom, value);
    } else {
      ApplySamplePreset(*FindSamplePreset(value), bottom);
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
bool Suffixed(const RenderOptions& options, size_t axis) {
  const SettingEntry* setting = AxisSetting(options, axis);
  return setting != nullptr && SuffixedInSweepName(*setting) &&
         AxisValues(options, axis).size() > 1;
}

// The name Save would give, with the sweep's suffix and the extension of what is written.
std::string RenderFileName(const RenderOptions& options, int64_t index) {
  std::string name = OutputFileName(RenderBottom(options, index), *options.kind);
  std::string suffix;
  for (size_t axis = 0; axis < AxisCount(options); ++axis) {
    if (Suffixed(options, axis)) {
      suffix += '_';
      suffix += AxisOption(options, axis);
      suffix += ShownValue(AxisSetting(options, axis), AxisValue(options, index, axis));
    }
  }
  const size_t dot = name.rfind('.');
  return name.substr(0, dot) + suffix + name.substr(dot);
}

}  // namespace

int64_t RenderCount(const RenderOptions& options) {
  int64_t count = 1;
  // Lists hold distinct values of small domains, but a handful of lists of up to 72,001 values
  // (turn in hundredths) would pass 64 bits, so the product stops growing past any limit.
  for (size_t axis = 0; axis < AxisCount(options); ++axis) {
    const auto size = std::max<int64_t>(1, static_cast<int64_t>(AxisValues(options, axis).size()));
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
  // The name is made from Save's name fields and the suffixed axes' values (each list's values
  // differ, so their positions stand for them), and nothing else, so equal keys are equal names;
  // keys take far less room than the names of a million renders. They are kept in one block,
  // a row each, and sorted by their row's place.
  const std::span<const PictureNameField> nameFields = PictureNameFields();
  const size_t axes = AxisCount(options);
  const size_t width = nameFields.size() + axes;
  std::vector<int32_t> keys(static_cast<size_t>(count) * width, 0);
  std::vector<bool> suffixed(axes);
  for (size_t axis = 0; axis < axes; ++axis)
    suffixed[axis] = Suffixed(options, axis);
  Design scratch;
  for (int64_t i = 0; i < count; ++i) {
    SetRenderBottom(options, i, scratch);
    int32_t* key = keys.data() + static_cast<size_t>(i) * width;
    // A field the name leaves out (a ring's sides) tells no names apart.
    const DesignLayer& bottom = scratch.layers.front();
    for (const PictureNameField& f : nameFields)
      *key++ = ShownInPictureName(f, bottom) ? bottom.*f.field : INT32_MIN;
    for (size_t axis = 0; axis < axes; ++axis, ++key) {
      if (suffixed[axis]) *key = static_cast<int32_t>(Position(options, i, axis));
    }
  }
  const auto row = [&](int64_t i) {
    return std::span<const int32_t>(keys.data() + static_cast<size_t>(i) * width, width);
  };
  std::vector<int64_t> order(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i)
    order[static_cast<size_t>(i)] = i;
  // Equal keys in render order, so that the first clash names the earliest renders.
  std::sort(order.begin(), order.end(), [&](int64_t a, int64_t b) {
    const auto ka = row(a), kb = row(b);
    const auto [x, y] = std::mismatch(ka.begin(), ka.end(), kb.begin());
    return x == ka.end() ? a < b : *x < *y;
  });
  const auto same = std::adjacent_find(order.begin(), order.end(), [&](int64_t a, int64_t b) {
    const auto ka = row(a), kb = row(b);
    return std::equal(ka.begin(), ka.end(), kb.begin());
  });
  if (same == order.end()) return std::nullopt;

  const int64_t first = *same, second = *(same + 1);
  std::string differing;
  for (size_t axis = 0; axis < axes; ++axis) {
    if (Position(options, first, axis) == Position(options, second, axis)) continue;
    const SettingEntry* setting = AxisSetting(options, axis);
    if (!differing.empty()) differing += ", ";
    differing += "--" + std::string(AxisOption(options, axis)) + " " +
                 ShownValue(setting, AxisValue(options, first, axis)) + " and " +
                 ShownValue(setting, AxisValue(options, second, axis));
  }
  return differing + " would both be written as " + RenderFileName(options, first) +
         "; the file name cannot tell them apart";
}

std::optional<Design> DesignFromSweepName(std::string_view path) {
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::optional<PictureNameRead> saveName = ReadPictureNameStart(name);
  if (!saveName) return std::nullopt;
  const size_t saveNameLength = saveName->end;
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
  for (const SettingEntry& entry : SettingsTable()) {
    if (!SuffixedInSweepName(entry)) continue;
    const std::string_view field = entry.option;
    if (name.substr(at, 1) != "_" || name.substr(at + 1, field.size()) != field) continue;
    const size_t start = at + 1 + field.size();
    size_t end = start < name.size() && name[start] == '-' ? start + 1 : start;
    const size_t whole = digits(end);
    if (whole == end) return std::nullopt;
    end = whole;
    // A dot begins decimals only when digits follow it; else it begins the extension.
    if (end + 1 < name.size() && name[end] == '.' && digits(end + 1) > end + 1)
      end = digits(end + 1);
    if (!ReadSetting(entry, name.substr(start, end - start), design, design.layers.front()))
      return std::nullopt;
    at = end;
    any = true;
  }
  if (!any) return std::nullopt;
  // What is left must be what Save's name may go on with (an extension, " (1)").
  const std::string save =
      std::string(name.substr(0, saveNameLength)) + std::string(name.substr(at));
  // ...and no more of Save's name: a track's shape comes before the suffixes, never after.
  const std::optional<CarriedSettings> carried = SettingsFromPictureName(save);
  if (!carried || ReadPictureNameStart(save)->end != saveNameLength) return std::nullopt;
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
  const int64_t bound = (int64_t{largest(options.Sweep("slow"), bottom.slow)} * 360 * 144 + 1) *
                        largest(options.Sweep("copies"), bottom.copies);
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
