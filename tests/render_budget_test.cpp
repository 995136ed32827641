// How many renders run at once in the memory there is, and sweeps refused for the disk: a table
// of command lines against made-up machines, and the file estimates against files really made.
#include "render/render_budget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "output/picture_export.h"
#include "render/sweep.h"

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

TEST(RenderBudget, JobsFitTheMemoryAndSweepsTheDisk) {
  struct Case {
    const char* what;
    std::vector<QString> args;
    MachineRoom room;
    int32_t jobs;      // 0: refused
    std::string text;  // the note, or the refusal
  };
  // A 16384x16384 BMP is 1 GiB of pixels and as much again of file while it is written.
  const std::vector<QString> huge = {"--gear1",  "30-40", "--size", "16384x16384",
                                     "--format", "bmp",   "-o",     "sweep"};
  auto with = [](std::vector<QString> args, std::vector<QString> more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  const Case cases[] = {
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
      {"a single picture is not held back",
       {"--size", "16384x16384", "-o", "one.bmp", "-j", "2"},
       {100 * kGB, 1000},
       2,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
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
}

// The estimate of a run's files is the sum of its pictures, each within a small factor of the
// file this program really writes, so that a refusal is never far off.
TEST(RenderBudget, FileEstimatesFollowTheRealFiles) {
  const std::vector<std::vector<QString>> lines = {
      {"--size", "320x240"},
      {"--size", "1024x768", "--gear1", "97", "--gear2", "89"},
      {"--size", "640x480", "--slow", "20"},
      {"--size", "640x480", "--slow", "20", "--step", "18", "--gear2", "89"},
  };
  for (const PictureFormat format :
       {PictureFormat::kBmp, PictureFormat::kPng, PictureFormat::kSvg, PictureFormat::kPdf}) {
    for (const std::vector<QString>& line : lines) {
      std::vector<QString> args = line;
      args.push_back("-o");
      args.push_back("x" + QString::fromStdString(PictureFormatExtension(format)));
      const RenderOptions options = Parse(args);
      SCOPED_TRACE(QStringList(args.begin(), args.end()).join(' ').toStdString());
      const double real =
          static_cast<double>(EncodePicture(RenderSettings(options, 0), format, false).size());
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
