// How many renders run at once in the memory there is, and sweeps refused for the disk: a table
// of command lines against made-up machines, and the file estimates against files really made.
#include "render/render_budget.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "output/picture/picture_export.h"
#include "output/plot/plot_export.h"
#include "render/sweep.h"
#include "tests/support/picture_names.h"
#include "tests/support/row_name.h"

namespace {

RenderOptions Parse(const std::vector<QString>& args) {
  QStringList line = {"gyrel-render"};
  for (const QString& a : args)
    line << a;
  const auto parsed =
      ParseRenderOptions(line, [](const std::string&) { return PictureFileSettings{}; });
  EXPECT_TRUE(std::holds_alternative<RenderOptions>(parsed)) << line.join(' ').toStdString();
  return std::get<RenderOptions>(parsed);
}

constexpr uint64_t kGB = 1'000'000'000;

struct JobsCase {
  const char* name;
  std::vector<QString> args;
  MachineRoom room;
  int32_t jobs;      // 0: refused
  std::string text;  // the note, or the refusal
};

std::vector<JobsCase> JobsCases() {
  // A 16384x16384 BMP is 1 GiB of pixels and as much again of file while it is written.
  const std::vector<QString> huge = {"--gear1",  "30-40", "--size", "16384x16384",
                                     "--format", "bmp",   "-o",     "sweep"};
  auto with = [](std::vector<QString> args, std::vector<QString> more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  return {
      {"-j 256 lowered to what 10 GB holds, and said",
       with(huge, {"-j", "256"}),
       {10 * kGB, 20'000 * kGB},
       4,
       "gyrel-render: -j 256 lowered to 4: each picture takes about 2.2 GB of memory, and 10.0 GB "
       "is available"},
      {"the cores' number lowered without a word", huge, {10 * kGB, 20'000 * kGB}, 4, ""},
      {"less memory than one picture still runs one",
       with(huge, {"-j", "8"}),
       {kGB, 20'000 * kGB},
       1,
       "gyrel-render: -j 8 lowered to 1: each picture takes about 2.2 GB of memory, and 1.0 GB "
       "is available"},
      {"room for all", with(huge, {"-j", "3"}), {100 * kGB, 20'000 * kGB}, 3, ""},
      {"memory unknown", with(huge, {"-j", "16"}), {std::nullopt, std::nullopt}, 16, ""},
      {"small pictures", {"--gear1", "30-40", "-j", "200"}, {10 * kGB, 100 * kGB}, 200, ""},
      {"eleven BMPs of 1 GiB on 10 GB",
       huge,
       {100 * kGB, 10 * kGB},
       0,
       "gyrel-render: the sweep would write about 11.8 GB, but its folder has 10.0 GB free; make "
       "it smaller, or --force writes it all the same"},
      {"--force writes them all the same",
       with(huge, {"--force", "-j", "2"}),
       {100 * kGB, 10 * kGB},
       2,
       ""},
      {"the space unknown", with(huge, {"-j", "2"}), {100 * kGB, std::nullopt}, 2, ""},
      // Its pixels alone, 16000 x 9060 at four bytes each, are 580 MB; its files add the rest.
      {"a contact sheet larger than the memory",
       {"--gear1", "30-40", "--size", "4000x3000", "--contact-sheet", "4x3", "-o", "s.png"},
       {500'000'000, 100 * kGB},
       0,
       "gyrel-render: the contact sheet would take about 696.5 MB of memory, and 500.0 MB is "
       "available; take fewer cells or a smaller --size"},
      {"a contact sheet is one job",
       {"--gear1", "30-40", "--contact-sheet", "4x3", "-o", "s.pdf", "-j", "8"},
       {10 * kGB, 100 * kGB},
       1,
       ""},
      {"a single picture is not held back",
       {"--size", "16384x16384", "-o", "one.bmp", "-j", "2"},
       {100 * kGB, 1000},
       2,
       ""},
  };
}

class RenderBudgetJobs : public testing::TestWithParam<JobsCase> {};

TEST_P(RenderBudgetJobs, JobsFitTheMemoryAndSweepsTheDisk) {
  const JobsCase& c = GetParam();
  RenderOptions options = Parse(c.args);
  if (std::find(c.args.begin(), c.args.end(), "-j") == c.args.end()) {
    options.jobs = 16;  // as if the machine had 16 cores
  }
  const auto plan = PlanRenders(options, EstimateRenders(options), c.room);
  if (c.jobs == 0) {
    ASSERT_TRUE(std::holds_alternative<std::string>(plan));
    EXPECT_EQ(std::get<std::string>(plan), c.text);
  } else {
    ASSERT_TRUE(std::holds_alternative<RenderPlan>(plan)) << std::get<std::string>(plan);
    EXPECT_EQ(std::get<RenderPlan>(plan).jobs, c.jobs);
    EXPECT_EQ(std::get<RenderPlan>(plan).note, c.text);
  }
}

INSTANTIATE_TEST_SUITE_P(Machines, RenderBudgetJobs, testing::ValuesIn(JobsCases()), RowNamed());

// The estimate of a run's files is the sum of its pictures, each within a small factor of the
// file this program really writes, so that a refusal is never far off.
TEST(RenderBudget, FileEstimatesFollowTheRealFiles) {
  const std::vector<std::vector<QString>> lines = {
      {"--size", "320x240"},
      {"--size", "1024x768", "--gear1", "97", "--gear2", "89"},
      {"--size", "640x480", "--slow", "20"},
      {"--size", "640x480", "--slow", "20", "--step", "18", "--gear2", "89"},
      // The whole design the painter draws: every copy, and the layers above the bottom one.
      {"--size", "640x480", "--copies", "40"},
      {"--size", "640x480", "--layer", "g1=96; g2=30; copies=6", "--layer", "g1=72; g2=31; slow=4"},
  };
  for (const PictureFormat format :
       {PictureFormat::kBmp, PictureFormat::kPng, PictureFormat::kSvg, PictureFormat::kPdf}) {
    for (const std::vector<QString>& line : lines) {
      std::vector<QString> args = line;
      args.push_back("-o");
      args.push_back("x" + QString::fromStdString(DotExtension(format)));
      const RenderOptions options = Parse(args);
      SCOPED_TRACE(QStringList(args.begin(), args.end()).join(' ').toStdString());
      const double real =
          static_cast<double>(EncodePicture(RenderDesign(options, 0), format, false).size());
      const double estimate = static_cast<double>(EstimateRenders(options).fileBytes);
      EXPECT_GE(estimate, real * 0.7);
      EXPECT_LE(estimate, real * 3);
    }
  }
  // A sweep's estimate adds its pictures up.
  const RenderOptions one = Parse({"--format", "bmp", "--size", "64x48"});
  const RenderOptions sweep = Parse({"--format", "bmp", "--size", "64x48", "--gear1", "30-39"});
  EXPECT_EQ(EstimateRenders(one).fileBytes, 54u + 64 * 48 * 4);
  EXPECT_EQ(EstimateRenders(sweep).fileBytes, 10 * EstimateRenders(one).fileBytes);
}

// A plot's file and memory follow the strokes of every layer and copy.
TEST(RenderBudget, PlotEstimatesFollowTheRealFiles) {
  const std::vector<std::vector<QString>> lines = {
      {"--gear1", "97", "--gear2", "89"},
      {"--copies", "12"},
      {"--slow", "3", "--layer", "g1=96; g2=30; copies=5"},
  };
  for (const char* extension : {".svg", ".pdf", ".hpgl", ".thr", ".gcode"}) {
    for (const std::vector<QString>& line : lines) {
      std::vector<QString> args = line;
      args.insert(args.end(), {"--plot", "-o", QString("x") + extension});
      const RenderOptions options = Parse(args);
      SCOPED_TRACE(QStringList(args.begin(), args.end()).join(' ').toStdString());
      const Design design = RenderDesign(options, 0);
      const double real =
          static_cast<double>(*options.kind->plot == PlotFormat::kThetaRho
                                  ? EncodeThetaRho(design).size()
                                  : EncodePlot(design, PreparePlot(design, options.plotChoices),
                                               *options.kind->plot, options.plotChoices.gcode)
                                        .size());
      const RenderEstimate estimate = EstimateRenders(options);
      EXPECT_GE(static_cast<double>(estimate.fileBytes), real * 0.7);
      EXPECT_LE(static_cast<double>(estimate.fileBytes), real * 5);
      EXPECT_GT(estimate.memoryPerRender, estimate.fileBytes);
    }
  }
}

// The disk check and -j's memory see the same design the painter draws: copies multiply a sweep's
// files, upper layers add to them, a hidden layer adds nothing, and a machine with 1.25 GB free
// runs fewer of the larger renders at once.
struct LayersCase {
  const char* name;
  std::vector<QString> more;
  double files;  // times the plain sweep's
  int32_t jobs;  // of 8 in 1.25 GB
};

std::vector<LayersCase> LayersCases() {
  std::vector<QString> layers;
  for (int i = 0; i < 199; ++i)
    layers.insert(layers.end(), {"--layer", "g1=100; g2=43"});
  return {
      {"the plain sweep", {}, 1, 8},
      {"100 copies", {"--copies", "100"}, 100, 4},
      {"200 layers", layers, 200, 2},
      {"a hidden layer", {"--layer", "g1=100; g2=43; hidden=yes"}, 1, 8},
  };
}

RenderOptions ParseLayersSweep(const std::vector<QString>& more) {
  std::vector<QString> args = {"--gear1", "100,101", "--format", "svg", "-j", "8", "-o", "b/"};
  args.insert(args.end(), more.begin(), more.end());
  return Parse(args);
}

class RenderBudgetLayers : public testing::TestWithParam<LayersCase> {};

TEST_P(RenderBudgetLayers, EstimatesCountEveryVisibleLayerAndCopy) {
  const LayersCase& c = GetParam();
  const double plain = static_cast<double>(EstimateRenders(ParseLayersSweep({})).fileBytes);
  const RenderOptions options = ParseLayersSweep(c.more);
  const RenderEstimate estimate = EstimateRenders(options);
  EXPECT_NEAR(static_cast<double>(estimate.fileBytes) / plain, c.files, c.files * 0.1);
  const auto plan = PlanRenders(options, estimate, {1'250'000'000, 100 * kGB});
  ASSERT_TRUE(std::holds_alternative<RenderPlan>(plan));
  EXPECT_EQ(std::get<RenderPlan>(plan).jobs, c.jobs);
}

INSTANTIATE_TEST_SUITE_P(Designs, RenderBudgetLayers, testing::ValuesIn(LayersCases()), RowNamed());

// Pictures painted in pixels whose pens would cost more than one picture may are refused in one
// line naming the file; what is written as vectors or strokes is not painted so, and passes.
struct PaintCase {
  const char* name;
  std::vector<QString> args;
  const char* refusal;  // nullptr: accepted
};

std::vector<PaintCase> PaintCases() {
  std::vector<QString> thousand = {"--pen", "20", "--copies", "3", "-o", "d.png"};
  for (int i = 1; i < 1000; ++i)
    thousand.insert(thousand.end(), {"--layer", "g1=100; g2=43; copies=3; pen=20"});
  std::vector<QString> pdf = thousand;
  pdf[5] = "d.pdf";
  pdf[1] = "1";
  std::vector<QString> animation = thousand;
  animation[5] = "a.gif";
  animation.insert(animation.end(), {"--animate", "5"});
  return {
      {"the start-up picture", {"-o", "x.png"}, nullptr},
      {"the largest size, nothing else", {"--size", "16384x16384", "-o", "x.png"}, nullptr},
      {"pen 20 and 3 copies at the largest size",
       {"--size", "16384x16384", "--pen", "20", "--copies", "3", "-o", "x.bmp"},
       nullptr},
      {"360 copies at pen 20 and the largest size",
       {"--size", "16384x16384", "--pen", "20", "--copies", "360", "-o", "x.png"},
       "gyrel-render: x.png would take 17 times the work one picture may (its pens' path "
       "length times their width, and its pixels); give a lower --pen or --slow, fewer --copies or "
       "layers, or a smaller --size"},
      {"the same written to standard output",
       {"--size", "16384x16384", "--pen", "20", "--copies", "360", "--format", "png", "-o", "-"},
       "gyrel-render: the picture would take 17 times"},
      {"the same as SVG, whose writer spends on points, not ink",
       {"--size", "16384x16384", "--pen", "20", "--copies", "360", "-o", "x.svg"},
       nullptr},
      {"smoothed, even at 800 x 600",
       {"--pen", "20", "--copies", "360", "--antialias", "-o", "x.png"},
       "gyrel-render: x.png would take"},
      {"the same as BMP, which is never smoothed",
       {"--pen", "20", "--copies", "360", "--antialias", "-o", "x.bmp"},
       nullptr},
      {"1,000 layers of 3 copies as PDF", pdf,
       "gyrel-render: d.pdf would take 9.75 times the work one picture may (its points and its "
       "runs "
       "of one colour); give a lower --slow, fewer --copies or layers, or a larger --step"},
      {"an animation's frames are painted", animation, "gyrel-render: a.gif would take"},
      // Within the plot's own stroke budget, past the paint budget as a picture.
      {"the same as a plot",
       {"--size", "16384x16384", "--pen", "20", "--copies", "19", "--plot", "-o", "x.hpgl"},
       nullptr},
      {"the same as design text",
       {"--size", "16384x16384", "--pen", "20", "--copies", "360", "-o", "x.gyrel"},
       nullptr},
      {"a sweep names its first picture past the budget",
       {"--size", "16384x16384", "--pen", "20", "--copies", "360", "--gear2", "100,43", "-o",
        "out/"},
       "gyrel-render: out/Gyrel100043_10001.png would take"},
      {"1,000 layers of 3 copies at pen 20", thousand, "gyrel-render: d.png would take"},
      // A track is priced by its own curve (one it cannot draw is refused as the line is read).
      {"a polygon layer its wheel fits",
       {"--layer", "track=polygon; corner=30; g2=30", "-o", "x.png"},
       nullptr},
  };
}

class RenderBudgetPaint : public testing::TestWithParam<PaintCase> {};

TEST_P(RenderBudgetPaint, PaintWorkPastTheBudgetIsRefused) {
  const PaintCase& c = GetParam();
  const std::optional<std::string> refused = RefusePaintCost(Parse(c.args));
  if (c.refusal == nullptr) {
    EXPECT_EQ(refused, std::nullopt);
  } else {
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->starts_with(c.refusal)) << *refused;
    EXPECT_EQ(refused->find('\n'), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, RenderBudgetPaint, testing::ValuesIn(PaintCases()), RowNamed());

// The memory a control group allows, cgroup v2 or v1, from files laid out as the kernel does.
struct CgroupCase {
  const char* name;
  const char* cgroup;  // /proc/self/cgroup
  std::vector<std::pair<const char*, const char*>> files;
  std::optional<uint64_t> room;
};

const CgroupCase kCgroupCases[] = {
    {"v2 with a limit",
     "0::/user.slice/job\n",
     {{"user.slice/job/memory.max", "4000000000\n"},
      {"user.slice/job/memory.current", "1000000000\n"}},
     3'000'000'000},
    {"v2 without one",
     "0::/job\n",
     {{"job/memory.max", "max\n"}, {"job/memory.current", "1000\n"}},
     std::nullopt},
    {"v1 with a limit",
     "12:pids:/job\n4:memory:/job\n1:name=systemd:/job\n",
     {{"memory/job/memory.limit_in_bytes", "2147483648\n"},
      {"memory/job/memory.usage_in_bytes", "147483648\n"}},
     2'000'000'000},
    {"v1 sharing its hierarchy with another controller",
     "5:cpuacct,memory:/\n",
     {{"memory/memory.limit_in_bytes", "1000000\n"}, {"memory/memory.usage_in_bytes", "0\n"}},
     1'000'000},
    {"v1 without a limit",
     "4:memory:/job\n",
     {{"memory/job/memory.limit_in_bytes", "9223372036854771712\n"},
      {"memory/job/memory.usage_in_bytes", "5000\n"}},
     std::nullopt},
    {"a hybrid system: the smaller room",
     "4:memory:/a\n0::/b\n",
     {{"memory/a/memory.limit_in_bytes", "5000\n"},
      {"memory/a/memory.usage_in_bytes", "1000\n"},
      {"b/memory.max", "3000\n"},
      {"b/memory.current", "1000\n"}},
     2000},
    {"using more than the limit",
     "0::/j\n",
     {{"j/memory.max", "10\n"}, {"j/memory.current", "20\n"}},
     0},
    {"no memory controller", "3:cpu:/job\n", {}, std::nullopt},
    {"the group's files missing", "4:memory:/gone\n", {}, std::nullopt},
};

class RenderBudgetCgroups : public testing::TestWithParam<CgroupCase> {};

TEST_P(RenderBudgetCgroups, ControlGroupsOfBothVersionsLimitMemory) {
  const CgroupCase& c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::filesystem::path root = dir.path().toStdString();
  auto write = [](const std::filesystem::path& path, const char* text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  };
  write(root / "self-cgroup", c.cgroup);
  for (const auto& [path, text] : c.files)
    write(root / "fs" / path, text);
  EXPECT_EQ(CgroupRoom((root / "self-cgroup").string(), root / "fs"), c.room);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RenderBudgetCgroups, testing::ValuesIn(kCgroupCases), RowNamed());

TEST(RenderBudget, ByteSizes) {
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "0 bytes"},
      {999, "999 bytes"},
      {1000, "1.0 kB"},
      {1'920'054, "1.9 MB"},
      {999'949, "999.9 kB"},
      {999'950, "1000.0 kB"},
      {11'811'160'704, "11.8 GB"},
      {UINT64_MAX, "9.2 EB"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(ByteSize(bytes), text) << bytes;
  }
}

// The machine itself: some memory, and the free space of the folder a sweep would go into, made
// or not.
TEST(RenderBudget, MeasuresThisMachine) {
  const MachineRoom room = MeasureRoom(Parse({"--gear1", "30,40", "-o", "not/made/yet"}));
  ASSERT_TRUE(room.memory.has_value());
  EXPECT_GT(*room.memory, 0u);
  ASSERT_TRUE(room.disk.has_value());
  EXPECT_GT(*room.disk, 0u);
}

}  // namespace
