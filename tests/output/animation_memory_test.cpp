// What an animation may ask of the encoders and the memory before any frame is painted: the
// sizes each encoder takes, the threads a memory allows, and the largest size of a shape.
#include <gtest/gtest.h>

#include <string>

#include "output/animation/animation_export.h"
#include "output/animation/video_encoder.h"

namespace {

TEST(AnimationMemoryTest, EncodersTakeSizesUpToTheirLimits) {
  struct Case {
    VideoFormat format;
    int32_t width;
    int32_t height;
    bool takes;
  } const cases[] = {
      // libavcodec's own check, the same for every encoder.
      {VideoFormat::kMp4, 16255, 16255, true},
      {VideoFormat::kMp4, 16256, 16256, false},
      {VideoFormat::kWebm, 16255, 16255, true},
      {VideoFormat::kWebm, 16384, 16384, false},
      {VideoFormat::kGif, 16384, 16384, false},
      // A long thin frame passes it; WebP's sides end at 16383.
      {VideoFormat::kMp4, 16384, 16, true},
      {VideoFormat::kWebm, 16, 16384, true},
      {VideoFormat::kWebp, 16383, 16, true},
      {VideoFormat::kWebp, 16384, 16, false},
      {VideoFormat::kWebp, 16, 16384, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VideoCodecName(c.format) + " " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    EXPECT_EQ(VideoEncoderTakes(c.format, c.width, c.height), c.takes);
  }
}

TEST(AnimationMemoryTest, ThreadsAreLoweredUntilTheAnimationFitsAndNoneWhenOneDoesNot) {
  Design design;
  design.width = 1920;
  design.height = 1080;
  AnimationSettings settings;
  settings.seconds = 10;
  settings.video = VideoFormat::kMp4;
  // H.264 keeps frames for each thread, so each one costs memory.
  const uint64_t one = EstimateAnimationMemory(design, settings, 1);
  const uint64_t three = EstimateAnimationMemory(design, settings, 3);
  ASSERT_LT(one, three);
  EXPECT_EQ(AnimationThreads(design, settings, UINT64_MAX, 8), 8);
  EXPECT_EQ(AnimationThreads(design, settings, three, 8), 3);
  EXPECT_EQ(AnimationThreads(design, settings, three - 1, 8), 2);
  EXPECT_EQ(AnimationThreads(design, settings, one, 8), 1);
  EXPECT_EQ(AnimationThreads(design, settings, one - 1, 8), 0);

  // More pixels, more frames of the file in memory: more memory; PNG frames hold no file.
  AnimationSettings longer = settings;
  longer.seconds = 100;
  EXPECT_GT(EstimateAnimationMemory(design, longer, 1), one);
  Design larger = design;
  larger.width *= 2;
  EXPECT_GT(EstimateAnimationMemory(larger, settings, 1), one);
  AnimationSettings frames = settings;
  frames.video.reset();
  EXPECT_LT(EstimateAnimationMemory(design, frames, 1), one);
}

TEST(AnimationMemoryTest, TheLargestSizeOfAShapeIsFoundToAPixel) {
  struct Case {
    std::string name;
    int32_t width;
    int32_t height;
    int64_t pixels;  // what fits: at most this many
    AnimationSize largest;
  } const cases[] = {
      {"square", 4000, 4000, 1'000'000, {1000, 1000}},
      {"wide", 4000, 1000, 1'000'000, {2000, 500}},
      {"already fits", 300, 200, 1'000'000, {300, 200}},
      // A side never goes below the smallest picture's.
      {"thin", 16000, 16, 10'000, {625, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AnimationSize largest = LargestOfShape(
        c.width, c.height, [&](int32_t w, int32_t h) { return int64_t{w} * h <= c.pixels; });
    EXPECT_EQ(largest.width, c.largest.width);
    EXPECT_EQ(largest.height, c.largest.height);
  }
}

}  // namespace
