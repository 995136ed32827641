#include "render/render_budget.h"

#include <sys/resource.h>
#include <sys/statvfs.h>

#include <QLocale>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/gear.h"
#include "render/sweep.h"

namespace {

// Fonts, the painter and the encoder's own state, whatever the picture.
constexpr uint64_t kMemoryPerRender = 8'000'000;

// The file's bytes. The curve has 360 * Slow points per turn of the arm, and a run of one colour
// is Step * Slow of them; the vector formats spend bytes on each point and on each run's path.
// The factors are what this program's writers were measured to spend, rounded up.
uint64_t FileBytes(const PictureSettings& s, PictureFormat format) {
  const uint64_t pixels = static_cast<uint64_t>(s.width) * static_cast<uint64_t>(s.height);
  const uint64_t cycles = static_cast<uint64_t>(CycleCount(s.g1, s.g2));
  const uint64_t points = 360 * cycles * static_cast<uint64_t>(s.slow);
  const uint64_t runs = 360 * cycles / static_cast<uint64_t>(kStepDegrees[s.colorStepIndex]);
  switch (format) {
    case PictureFormat::kBmp:
      return 54 + 4 * pixels;
    case PictureFormat::kPng:
      // Mostly background, which compresses to almost nothing; a finer curve touches more pixels.
      return 16384 + pixels / 12 + std::min(points, pixels) / 8;
    case PictureFormat::kSvg:
      return 4096 + runs * 40 + points * 7;
    case PictureFormat::kPdf:
      return 8192 + runs * 16 + points * 9;
  }
  return 0;
}

// While it runs: the pixels and the file's bytes for BMP and PNG; for SVG and PDF the painter's
// paths and the file held in memory, a few times the file.
uint64_t RenderMemory(const PictureSettings& s, PictureFormat format) {
  const uint64_t pixels = static_cast<uint64_t>(s.width) * static_cast<uint64_t>(s.height);
  switch (format) {
    case PictureFormat::kBmp:
    case PictureFormat::kPng:
      return kMemoryPerRender + 2 * 4 * pixels;
    case PictureFormat::kSvg:
      return kMemoryPerRender + 4 * FileBytes(s, format);
    case PictureFormat::kPdf:
      return kMemoryPerRender + 8 * FileBytes(s, format);
  }
  return kMemoryPerRender;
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

// What the process's control group (cgroup v2) still allows, as in a container.
std::optional<uint64_t> CgroupRoom() {
  std::ifstream cgroup("/proc/self/cgroup");
  std::string line;
  while (std::getline(cgroup, line)) {
    if (!line.starts_with("0::")) continue;
    const std::string folder = "/sys/fs/cgroup" + line.substr(3);
    uint64_t max = 0, current = 0;
    std::ifstream maxFile(folder + "/memory.max"), currentFile(folder + "/memory.current");
    // "max" reads as no number: no limit.
    if (!(maxFile >> max) || !(currentFile >> current)) return std::nullopt;
    return max > current ? max - current : 0;
  }
  return std::nullopt;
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

}  // namespace

RenderEstimate EstimateRenders(const RenderOptions& options) {
  RenderEstimate estimate;
  const int64_t count = RenderCount(options);
  for (int64_t i = 0; i < count; ++i) {
    const PictureSettings s = RenderSettings(options, i);
    estimate.memoryPerRender = std::max(estimate.memoryPerRender, RenderMemory(s, options.format));
    estimate.fileBytes += FileBytes(s, options.format);
  }
  return estimate;
}

MachineRoom MeasureRoom(const RenderOptions& options) {
  MachineRoom room;
  room.memory = Smaller(Smaller(MemAvailable(), CgroupRoom()), AddressSpaceLimit());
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
