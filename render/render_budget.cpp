#include "render/render_budget.h"

#include <sys/resource.h>
#include <sys/statvfs.h>

#include <QLocale>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/geometry/track.h"
#include "engine/paint/paint_cost.h"
#include "output/design/design_text.h"
#include "output/output_kinds.h"
#include "render/contact_sheet.h"
#include "render/sweep.h"

namespace {

// Fonts, the painter and the encoder's own state, whatever the picture.
constexpr uint64_t kMemoryPerRender = 8'000'000;

uint64_t FileBytes(const PaintCost& load, const RenderOptions& options) {
  return options.kind->fileBytes(load, options.design.layers.size());
}

uint64_t RenderMemory(const PaintCost& load, const RenderOptions& options) {
  return kMemoryPerRender + options.kind->memoryBytes(load, FileBytes(load, options));
}

// Plots and design text are not painted: their strokes and text have limits of their own.
bool Painted(const RenderOptions& options) {
  return options.kind->family == OutputFamily::kPicture ||
         options.kind->family == OutputFamily::kAnimation;
}

// "12", "3.4": how many times the budget, as a person reads it.
std::string Times(double ratio) {
  std::ostringstream text;
  text.precision(ratio < 10 ? 2 : 0);
  text << std::fixed << ratio;
  return text.str();
}

// "MemAvailable:  123456 kB" from /proc/meminfo.
std::optional<uint64_t> MemAvailable() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  uint64_t kilobytes = 0;
  std::string unit;
  while (meminfo >> key >> kilobytes >> unit) {
    if (key == "MemAvailable:") return kilobytes * 1024;
  }
  return std::nullopt;
}

// A control group's limit less what it uses; nullopt for no limit. v1 writes "no limit" as a
// number near 2^63.
std::optional<uint64_t> GroupRoom(const std::filesystem::path& limitFile,
                                  const std::filesystem::path& usageFile) {
  uint64_t limit = 0, usage = 0;
  std::ifstream limitStream(limitFile), usageStream(usageFile);
  // v2's "max" reads as no number: no limit.
  if (!(limitStream >> limit) || !(usageStream >> usage)) return std::nullopt;
  if (limit >= (uint64_t{1} << 62)) return std::nullopt;
  return limit > usage ? limit - usage : 0;
}

std::optional<uint64_t> AddressSpaceLimit() {
  rlimit limit = {};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  return static_cast<uint64_t>(limit.rlim_cur);
}

std::optional<uint64_t> FreeDisk(std::filesystem::path folder) {
  std::error_code error;
  // The folder may not be made yet: its nearest existing parent holds it.
  folder = std::filesystem::absolute(folder, error);
  while (!folder.empty() && !std::filesystem::exists(folder, error) &&
         folder != folder.parent_path()) {
    folder = folder.parent_path();
  }
  struct statvfs status = {};
  if (::statvfs(folder.c_str(), &status) != 0) return std::nullopt;
  return static_cast<uint64_t>(status.f_bavail) * status.f_frsize;
}

std::optional<uint64_t> Smaller(std::optional<uint64_t> a, std::optional<uint64_t> b) {
  if (a && b) return std::min(*a, *b);
  return a ? a : b;
}

// The first of `design`'s layers from `first` on whose track cannot be drawn, as the line that
// refuses render `index`; empty when every layer can be. Checked before any cost, which would
// need the track's geometry; the layers are numbered as the whole design's.
std::string TrackRefusalLine(const RenderOptions& options, int64_t index, const Design& design,
                             size_t first) {
  for (size_t n = first; n < design.layers.size(); ++n) {
    const std::string refusal = TrackRefusal(design.layers[n]);
    if (refusal.empty()) continue;
    const std::string path = RenderPath(options, index);
    const std::string layer =
        options.design.layers.size() > 1 ? "layer " + std::to_string(n + 1) + ": " : std::string();
    return "gyrel-render: " + (path == "-" ? std::string("the picture") : path) + ": " + layer +
           refusal;
  }
  return "";
}

// A contact sheet's file is about its cells' files together; a PNG sheet's pixels are held
// besides, four bytes each.
uint64_t SheetMemory(const RenderOptions& options, const RenderEstimate& estimate) {
  uint64_t memory = estimate.memoryPerRender + estimate.fileBytes;
  if (options.kind->picture == PictureFormat::kPng) {
    const Design first = RenderDesign(options, 0);
    const auto columns = static_cast<uint64_t>(options.contactSheet->columns);
    const uint64_t rows = (static_cast<uint64_t>(RenderCount(options)) + columns - 1) / columns;
    memory += columns * static_cast<uint64_t>(first.width) * rows *
              (static_cast<uint64_t>(first.height) + kContactSheetLabelHeight) * 4;
  }
  return memory;
}

}  // namespace

RenderEstimate EstimateRenders(const RenderOptions& options) {
  RenderEstimate estimate;
  const PictureFormat format = options.kind->picture;
  // The bottom layer is each render's own, a sweep's values in it.
  estimate.refusal = TrackRefusalLine(options, 0, options.design, 1);
  if (!estimate.refusal.empty()) return estimate;
  Design bottom;
  SetRenderBottom(options, 0, bottom);
  // A sweep changes the bottom layer alone: the layers above cost the same in every render.
  PaintCost above;
  for (size_t i = 1; i < options.design.layers.size(); ++i)
    above = above + LayerPaintCost(bottom, options.design.layers[i]);
  const int64_t count = RenderCount(options);
  for (int64_t i = 0; i < count; ++i) {
    SetRenderBottom(options, i, bottom);
    estimate.refusal = TrackRefusalLine(options, i, bottom, 0);
    if (!estimate.refusal.empty()) return estimate;
    const PaintCost load = DesignPaintCost(bottom) + above;
    const PaintCost cost = options.kind->work(load, options.antialias);
    if (Painted(options) && !cost.Fits()) {
      const std::string path = RenderPath(options, i);
      const bool vector = format == PictureFormat::kSvg || format == PictureFormat::kPdf;
      estimate.refusal =
          "gyrel-render: " + (path == "-" ? std::string("the picture") : path) + " would take " +
          Times(static_cast<double>(cost.work) / static_cast<double>(cost.limit)) +
          " times the work one picture may " +
          (vector ? "(its points and its runs of one colour); give a lower --slow, fewer "
                    "--copies or layers, or a larger --step"
                  : "(its pens' path length times their width, and its pixels); give a lower "
                    "--pen or --slow, fewer --copies or layers, or a smaller --size");
      return estimate;
    }
    estimate.memoryPerRender = std::max(estimate.memoryPerRender, RenderMemory(load, options));
    estimate.fileBytes += FileBytes(load, options);
  }
  return estimate;
}

std::optional<std::string> RefusePaintCost(const RenderOptions& options) {
  std::string refusal = EstimateRenders(options).refusal;
  if (refusal.empty()) return std::nullopt;
  return refusal;
}

std::optional<uint64_t> CgroupRoom(const std::string& cgroupFile,
                                   const std::filesystem::path& cgroupRoot) {
  std::ifstream cgroup(cgroupFile);
  std::string line;
  std::optional<uint64_t> room;
  // v2 has the one line "0::/path"; v1 a line per controller, "4:memory:/path". A hybrid system
  // may have both, and the smaller room holds.
  while (std::getline(cgroup, line)) {
    const size_t first = line.find(':');
    const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    std::optional<uint64_t> group;
    if (line.starts_with("0::")) {
      const std::filesystem::path folder = cgroupRoot.string() + path;
      group = GroupRoom(folder / "memory.max", folder / "memory.current");
    } else if (("," + controllers + ",").find(",memory,") != std::string::npos) {
      const std::filesystem::path folder = (cgroupRoot / "memory").string() + path;
      group = GroupRoom(folder / "memory.limit_in_bytes", folder / "memory.usage_in_bytes");
    }
    room = Smaller(room, group);
  }
  return room;
}

MachineRoom MeasureRoom(const RenderOptions& options) {
  MachineRoom room;
  room.memory = Smaller(Smaller(MemAvailable(), CgroupRoom("/proc/self/cgroup", "/sys/fs/cgroup")),
                        AddressSpaceLimit());
  std::filesystem::path folder = options.output.empty() ? "." : options.output;
  if (!options.sweep && !options.intoFolder && !options.output.empty()) {
    folder = folder.parent_path().empty() ? "." : folder.parent_path();
  }
  room.disk = FreeDisk(folder);
  return room;
}

std::variant<RenderPlan, std::string> PlanRenders(const RenderOptions& options,
                                                  const RenderEstimate& estimate,
                                                  const MachineRoom& room) {
  if (options.sweep && !options.force && room.disk && estimate.fileBytes > *room.disk) {
    return "gyrel-render: the sweep would write about " + ByteSize(estimate.fileBytes) +
           ", but its folder has " + ByteSize(*room.disk) +
           " free; make it smaller, or --force writes it all the same";
  }
  RenderPlan plan;
  if (options.contactSheet) {
    // The sheet is made in memory, one cell at a time, before it is written.
    const uint64_t memory = SheetMemory(options, estimate);
    if (room.memory && memory > *room.memory) {
      return "gyrel-render: the contact sheet would take about " + ByteSize(memory) +
             " of memory, and " + ByteSize(*room.memory) +
             " is available; take fewer cells or a smaller --size";
    }
    return plan;
  }
  plan.jobs = options.jobs;
  if (!room.memory || estimate.memoryPerRender == 0) return plan;
  const auto fit = static_cast<int32_t>(std::clamp<uint64_t>(
      *room.memory / estimate.memoryPerRender, 1, static_cast<uint64_t>(options.jobs)));
  if (fit < plan.jobs && options.jobsGiven) {
    plan.note = "gyrel-render: -j " + std::to_string(options.jobs) + " lowered to " +
                std::to_string(fit) + ": each picture takes about " +
                ByteSize(estimate.memoryPerRender) + " of memory, and " + ByteSize(*room.memory) +
                " is available";
  }
  plan.jobs = fit;
  return plan;
}

std::string ByteSize(uint64_t bytes) {
  const auto clamped = static_cast<qint64>(
      std::min<uint64_t>(bytes, static_cast<uint64_t>(std::numeric_limits<qint64>::max())));
  return QLocale::c().formattedDataSize(clamped, 1, QLocale::DataSizeSIFormat).toStdString();
}
