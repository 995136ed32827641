// What a run of renders asks of the machine: memory for each render at once, and disk for the
// files; how many renders may run at once, and whether a sweep fits on the disk at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "render/options/render_options.h"

// Rough figures, measured on this program's own writers: the largest memory one render of the
// run takes while it runs, and the bytes of all its files together, each render's whole design
// counted (every visible layer and copy).
struct RenderEstimate {
  uint64_t memoryPerRender = 0;
  uint64_t fileBytes = 0;
  // The one line refusing the first render whose picture would cost more work than one picture
  // may (its kind's work against its limit), naming its file; empty when every render fits, and for
  // plots and design text, which are not painted. The figures above then stop at that render.
  std::string refusal;
};
RenderEstimate EstimateRenders(const RenderOptions& options);

// EstimateRenders' refusal; nullopt when there is none.
std::optional<std::string> RefusePaintCost(const RenderOptions& options);

// What the memory control groups named in `cgroupFile` (as /proc/self/cgroup) still allow, their
// files under `cgroupRoot` (as /sys/fs/cgroup): cgroup v2's memory.max, or v1's
// memory.limit_in_bytes, less what the group uses; nullopt where no group sets a limit.
std::optional<uint64_t> CgroupRoom(const std::string& cgroupFile,
                                   const std::filesystem::path& cgroupRoot);

// What the machine has; nullopt where the system does not say.
struct MachineRoom {
  std::optional<uint64_t> memory;  // available to this process
  std::optional<uint64_t> disk;    // free in the output folder (or its nearest existing parent)
};
MachineRoom MeasureRoom(const RenderOptions& options);

// How the run goes: the jobs to run at once, and a note for stderr when -j was lowered (empty
// otherwise).
struct RenderPlan {
  int32_t jobs = 1;
  std::string note;
};
// The jobs, capped so that the renders at once fit in the memory available (one at least); or
// the one line refusing a sweep whose files would not fit on the disk, unless options.force. A
// contact sheet is one job, refused when it would not fit in the memory available.
std::variant<RenderPlan, std::string> PlanRenders(const RenderOptions& options,
                                                  const RenderEstimate& estimate,
                                                  const MachineRoom& room);

// "12.3 GB", "512.0 kB", "48 bytes": powers of 1000, as df -H and file managers show them.
std::string ByteSize(uint64_t bytes);
