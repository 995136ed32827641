// gyrel-render's animations, run as a user would and read back with ffprobe and ffmpeg (and
// libwebp for animated WebP, which FFmpeg does not decode): frame counts with the held second,
// size, rate, codec and the design text; the last frame against the still picture; PNG frames
// against the engine's curve at each frame; refusals that write nothing; Ctrl+C that leaves
// nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <webp/demux.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <cmath>
#include <map>
#include <string>

#include "engine/animation/animation_timeline.h"
#include "engine/paint/design_paint.h"
#include "output/design/design_text.h"
#include "platform/canvas/bitmap.h"
#include "platform/qt_color.h"
#include "tests/support/track_outline.h"

namespace {

struct Outcome {
  int status = -1;
  QString out;
  QString err;
};

Outcome Run(const QString& program, const QStringList& args, const QString& directory) {
  QProcess process;
  process.setWorkingDirectory(directory);
  process.start(program, args);
  EXPECT_TRUE(process.waitForStarted()) << program.toStdString();
  EXPECT_TRUE(process.waitForFinished(600000));
  Outcome run;
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

Outcome Render(const QStringList& args, const QString& directory) {
  return Run(QStringLiteral(GYREL_RENDER), args, directory);
}

QStringList Entries(const QString& directory) {
  return QDir(directory).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// ffprobe's answers for the first video stream and the file, as key=value pairs.
std::map<QString, QString> Probe(const QString& path) {
  const Outcome run =
      Run("ffprobe",
          {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
           "stream=codec_name,width,height,r_frame_rate,pix_fmt,"
           "nb_read_frames:format_tags=comment",
           "-of", "default=noprint_wrappers=1", path},
          QDir::currentPath());
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  std::map<QString, QString> values;
  // A comment of several lines goes on over the lines that follow its key.
  QString key;
  for (const QString& line : run.out.split('\n')) {
    const qsizetype equals = line.indexOf('=');
    const QString name = equals > 0 ? line.left(equals) : QString();
    if (name == "codec_name" || name == "width" || name == "height" || name == "r_frame_rate" ||
        name == "pix_fmt" || name == "nb_read_frames" || name.startsWith("TAG:")) {
      key = name.startsWith("TAG:") ? name.mid(4).toLower() : name;
      values[key] = line.mid(equals + 1);
    } else if (!key.isEmpty() && !line.isEmpty()) {
      values[key] += '\n' + line;
    }
  }
  return values;
}

// The last frame ffmpeg decodes, as RGB32.
QImage LastFrame(const QString& path, const QString& directory) {
  const QString out = QDir(directory).filePath("last-frame.png");
  const Outcome run =
      Run("ffmpeg", {"-v", "error", "-i", path, "-update", "1", "-pix_fmt", "rgb24", "-y", out},
          directory);
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  return QImage(out).convertToFormat(QImage::Format_RGB32);
}

// The still picture taken through a pixel format and back, as ffmpeg converts it.
QImage ThroughPixelFormat(const QString& still, const QString& format, const QString& directory) {
  const QString out = QDir(directory).filePath("through-" + format + ".png");
  const Outcome run =
      Run("ffmpeg",
          {"-v", "error", "-i", still, "-vf", "format=" + format + ",format=rgb24", "-y", out},
          directory);
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  return QImage(out).convertToFormat(QImage::Format_RGB32);
}

double Psnr(const QImage& a, const QImage& b) {
  EXPECT_EQ(a.size(), b.size());
  if (a.size() != b.size()) return 0;
  double squares = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      for (int shift : {0, 8, 16}) {
        const double d = ((p >> shift) & 0xFF) - double((q >> shift) & 0xFF);
        squares += d * d;
      }
    }
  }
  const double mse = squares / (3.0 * a.width() * a.height());
  return mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
}

// Animated WebP through libwebp's own decoder: the frames' count, the time they take together,
// and the last one.
struct WebpAnimation {
  int frames = 0;
  int milliseconds = 0;
  int loops = -1;         // 0 for ever
  bool animated = false;  // the container's animation flag, which players go by
  QSize size;
  QImage last;
};

WebpAnimation DecodeWebp(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  WebPData data{reinterpret_cast<const uint8_t*>(bytes.constData()),
                static_cast<size_t>(bytes.size())};
  WebPAnimDecoderOptions options;
  WebPAnimDecoderOptionsInit(&options);
  options.color_mode = MODE_BGRA;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  WebpAnimation out;
  EXPECT_NE(decoder, nullptr);
  if (!decoder) return out;
  WebPAnimInfo info;
  WebPAnimDecoderGetInfo(decoder, &info);
  out.frames = static_cast<int>(info.frame_count);
  out.loops = static_cast<int>(info.loop_count);
  const WebPDemuxer* demuxer = WebPAnimDecoderGetDemuxer(decoder);
  out.animated = (WebPDemuxGetI(demuxer, WEBP_FF_FORMAT_FLAGS) & ANIMATION_FLAG) != 0;
  out.size = QSize(static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height));
  uint8_t* pixels = nullptr;
  int timestamp = 0;
  while (WebPAnimDecoderHasMoreFrames(decoder)) {
    EXPECT_TRUE(WebPAnimDecoderGetNext(decoder, &pixels, &timestamp));
  }
  out.milliseconds = timestamp;
  if (pixels) {
    out.last = QImage(pixels, out.size.width(), out.size.height(), QImage::Format_ARGB32)
                   .convertToFormat(QImage::Format_RGB32);
  }
  WebPAnimDecoderDelete(decoder);
  return out;
}

// The options of every case: a design of two layers, copies and a colour list, small enough to
// keep the runs short.
const QStringList kDesign = {"--gear1",  "96",
                             "--gear2",  "36",
                             "--size",   "320x240",
                             "--copies", "2",
                             "--layer",  "g1=80; g2=33; hole=7; side=out; colours=#ff8000,#00c0ff"};

struct FileCase {
  std::string extension;
  QString codec;        // ffprobe's name; empty for WebP
  QString pixelFormat;  // the video's own; empty where the last frame must be exact
  int32_t fps;
};

void PrintTo(const FileCase& c, std::ostream* out) {
  *out << c.extension << " at " << c.fps << " fps";
}

class AnimationFileTest : public testing::TestWithParam<FileCase> {
 protected:
  QTemporaryDir dir_;
};

TEST_P(AnimationFileTest, FileHoldsEveryFrameAndEndsOnTheStillPicture) {
  const FileCase& c = GetParam();
  const QString name = QString::fromStdString("drawn." + c.extension);
  const QString path = dir_.filePath(name);
  const QStringList animate = {"--animate", "1.5", "--fps", QString::number(c.fps)};
  const Outcome made = Render(kDesign + animate + QStringList{"-o", name}, dir_.path());
  ASSERT_EQ(made.status, 0) << made.err.toStdString();
  EXPECT_EQ(made.out, name + '\n');
  EXPECT_EQ(made.err, "");  // no terminal: no progress line
  EXPECT_EQ(Entries(dir_.path()), QStringList{name});
  const Outcome still = Render(kDesign + QStringList{"-o", "still.png"}, dir_.path());
  ASSERT_EQ(still.status, 0) << still.err.toStdString();
  const Outcome text = Render(kDesign + QStringList{"--format", "gyrel", "-o", "-"}, dir_.path());
  const QString designText = text.out.trimmed();
  const int frames = static_cast<int>(std::lround(1.5 * c.fps)) + c.fps;
  const QImage stillImage =
      QImage(dir_.filePath("still.png")).convertToFormat(QImage::Format_RGB32);

  QImage last;
  if (c.extension == "webp") {
    const WebpAnimation webp = DecodeWebp(path);
    EXPECT_EQ(webp.size, QSize(320, 240));
    // libwebp folds frames equal to the one before into it: the held second is one frame.
    EXPECT_EQ(webp.frames, frames - c.fps + 1);
    EXPECT_NEAR(webp.milliseconds, 1000.0 * frames / c.fps, frames);
    last = webp.last;
  } else {
    std::map<QString, QString> probe = Probe(path);
    EXPECT_EQ(probe["codec_name"], c.codec);
    EXPECT_EQ(probe["width"], "320");
    EXPECT_EQ(probe["height"], "240");
    EXPECT_EQ(probe["r_frame_rate"], QString::number(c.fps) + "/1");
    EXPECT_EQ(probe["nb_read_frames"], QString::number(frames));
    EXPECT_EQ(probe["comment"], designText);
    if (!c.pixelFormat.isEmpty()) {
      EXPECT_EQ(probe["pix_fmt"], c.pixelFormat);
    }
    last = LastFrame(path, dir_.path());
  }
  // --like reads the design back out of the file.
  const Outcome like = Render({"--like", name, "--format", "gyrel", "-o", "-"}, dir_.path());
  EXPECT_EQ(like.out.trimmed(), designText) << like.err.toStdString();

  ASSERT_EQ(last.size(), stillImage.size());
  if (c.extension == "gif") {
    // The figure's square exactly; the legend's smoothed text may have run out of palette.
    EXPECT_TRUE(last.copy(0, 0, 240, 240) == stillImage.copy(0, 0, 240, 240));
    EXPECT_GT(Psnr(last, stillImage), 30);
  } else if (c.pixelFormat.isEmpty()) {
    EXPECT_TRUE(last == stillImage);
  } else {
    const QImage reference = ThroughPixelFormat("still.png", c.pixelFormat, dir_.path());
    EXPECT_GE(Psnr(last, reference), 35);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, AnimationFileTest,
    testing::Values(FileCase{"mp4", "h264", "yuv444p", 10}, FileCase{"webm", "vp9", "yuv444p", 12},
                    FileCase{"gif", "gif", "", 10}, FileCase{"webp", "", "", 8}),
    [](const testing::TestParamInfo<FileCase>& info) { return info.param.extension; });

// libwebp makes a still picture of frames that are all alike; the file is an animation all the
// same, its one frame held for the whole length, with the design text in it.
TEST(WebpAnimationTest, FramesAllAlikeAreStillAnAnimation) {
  const QStringList designs[] = {
      // The moving gear as large as the fixed one: the pen never moves.
      {"--gear1", "50", "--gear2", "50"},
      // A figure too small to change a pixel of a tiny picture between frames.
      {"--scale", "5", "--size", "16x16", "--legend", "off"},
  };
  for (const QStringList& design : designs) {
    SCOPED_TRACE(design.join(' ').toStdString());
    QTemporaryDir dir;
    const Outcome made = Render(
        design + QStringList{"--animate", "1", "--fps", "4", "--gears", "off", "-o", "same.webp"},
        dir.path());
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    EXPECT_EQ(made.err, "");
    const Outcome still = Render(design + QStringList{"-o", "still.png"}, dir.path());
    ASSERT_EQ(still.status, 0) << still.err.toStdString();
    const QImage stillImage =
        QImage(dir.filePath("still.png")).convertToFormat(QImage::Format_RGB32);

    const WebpAnimation webp = DecodeWebp(dir.filePath("same.webp"));
    EXPECT_TRUE(webp.animated);
    EXPECT_EQ(webp.frames, 1);
    EXPECT_EQ(webp.loops, 0);
    EXPECT_EQ(webp.milliseconds, 2000);  // a second drawing and the held second, 8 frames
    EXPECT_EQ(webp.size, stillImage.size());
    EXPECT_TRUE(webp.last == stillImage);

    const Outcome text = Render(design + QStringList{"--format", "gyrel", "-o", "-"}, dir.path());
    const Outcome like =
        Render({"--like", "same.webp", "--format", "gyrel", "-o", "-"}, dir.path());
    EXPECT_EQ(like.status, 0) << like.err.toStdString();
    EXPECT_EQ(like.out, text.out);
  }
}

// The top-level boxes of an MP4, in order.
QStringList TopLevelBoxes(const QByteArray& mp4) {
  QStringList boxes;
  for (qsizetype at = 0; at + 8 <= mp4.size();) {
    qint64 size = qFromBigEndian<quint32>(mp4.constData() + at);
    if (size == 1 && at + 16 <= mp4.size())
      size = static_cast<qint64>(qFromBigEndian<quint64>(mp4.constData() + at + 8));
    if (size == 0) size = mp4.size() - at;
    boxes << QString::fromLatin1(mp4.mid(at + 4, 4));
    if (size < 8) break;
    at += size;
  }
  return boxes;
}

TEST(AnimationMp4Test, IndexComesFirstAndGivesTheLengthToAReaderThatCannotSeek) {
  QTemporaryDir dir;
  // Long enough that a reader of a pipe gives up guessing before the end of a fragmented file.
  const Outcome made =
      Render({"--animate", "10", "--fps", "30", "--size", "320x240", "-o", "long.mp4"}, dir.path());
  ASSERT_EQ(made.status, 0) << made.err.toStdString();
  QFile file(dir.filePath("long.mp4"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList boxes = TopLevelBoxes(file.readAll());
  ASSERT_GE(boxes.size(), 3);
  EXPECT_EQ(boxes.mid(0, 2), (QStringList{"ftyp", "moov"})) << boxes.join(' ').toStdString();
  EXPECT_FALSE(boxes.contains("moof")) << boxes.join(' ').toStdString();

  QProcess probe;
  probe.setStandardInputFile(dir.filePath("long.mp4"));
  probe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration:format_tags=comment",
                          "-of", "default=noprint_wrappers=1", "-i", "pipe:0"});
  ASSERT_TRUE(probe.waitForFinished(60000));
  const QString said = QString::fromUtf8(probe.readAllStandardOutput());
  EXPECT_TRUE(
      said.contains(QRegularExpression("^duration=11\\.0+$", QRegularExpression::MultilineOption)))
      << said.toStdString();
  const Outcome text = Render({"--size", "320x240", "--format", "gyrel", "-o", "-"}, dir.path());
  EXPECT_TRUE(said.contains("TAG:comment=" + text.out.trimmed())) << said.toStdString();
  const Outcome like = Render({"--like", "long.mp4", "--format", "gyrel", "-o", "-"}, dir.path());
  EXPECT_EQ(like.out, text.out) << like.err.toStdString();
}

// A design as the text form gives it, for painting frames here.
Design ParsedDesign(const QString& text) {
  const auto parsed = ParseDesign(text.toStdString());
  EXPECT_TRUE(std::holds_alternative<Design>(parsed));
  return std::holds_alternative<Design>(parsed) ? std::get<Design>(parsed) : Design{};
}

TEST(AnimationFramesTest, PngFrameKShowsTheCurveUpToItsShareOfThePoints) {
  QTemporaryDir dir;
  const QStringList animate = {"--animate", "2",        "--fps", "5",  "--gears",
                               "off",       "--format", "png",   "-o", "frames"};
  const Outcome made = Render(kDesign + animate, dir.path());
  ASSERT_EQ(made.status, 0) << made.err.toStdString();
  const QStringList files = Entries(dir.filePath("frames"));
  ASSERT_EQ(files.size(), 15);  // 2 s at 5 a second, and one second held
  EXPECT_EQ(files.first(), "00000.png");
  EXPECT_EQ(files.last(), "00014.png");

  const Outcome text = Render(kDesign + QStringList{"--format", "gyrel", "-o", "-"}, dir.path());
  const Design design = ParsedDesign(text.out);
  const AnimationTimeline timeline(design, 2, 5);
  // 96/36 gives 361 * 3 points a copy, two copies; 80/33 361 * 33 more.
  const int64_t points = 2 * (360 * 3 + 1) + 360 * 33 + 1;
  ASSERT_EQ(timeline.PointCount(), points);
  for (int k = 0; k < 15; ++k) {
    SCOPED_TRACE(k);
    TBitmap expected;
    expected.SetWidth(design.width);
    expected.SetHeight(design.height);
    PaintDesignBackground(expected.Canvas(), design);
    PaintAnimationPoints(expected.Canvas(), design, timeline, 0,
                         std::min<int64_t>(k, 10) * points / 10);
    PaintDesignLegend(expected.Canvas(), design);
    const QImage frame =
        QImage(dir.filePath("frames/" + files[k])).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(frame == expected.Pixels());
  }
  // The last frame is the still picture, to the pixel.
  ASSERT_EQ(Render(kDesign + QStringList{"-o", "still.png"}, dir.path()).status, 0);
  EXPECT_TRUE(QImage(dir.filePath("frames/00014.png")) == QImage(dir.filePath("still.png")));
}

TEST(AnimationFramesTest, GearsShowWhileDrawingAndLeaveTheFinishedPicture) {
  QTemporaryDir dir;
  const QStringList common = {"--animate", "1", "--fps", "4", "--format", "png"};
  ASSERT_EQ(Render(kDesign + common + QStringList{"-o", "on"}, dir.path()).status, 0);
  ASSERT_EQ(
      Render(kDesign + common + QStringList{"--gears", "off", "-o", "off"}, dir.path()).status, 0);
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    const QString name = QString::asprintf("%05d.png", k);
    const bool same = QImage(dir.filePath("on/" + name)) == QImage(dir.filePath("off/" + name));
    EXPECT_EQ(same, k >= 4);
  }
}

TEST(AnimationFramesTest, GearsOnATrackDrawItsOutlineNotTheRingsCircle) {
  struct Case {
    const char* name;
    const char* design;
    bool farFromItsCircle;  // the sides' middles more than a few pixels in from g1's circle
  } const cases[] = {
      {"triangle, inside", "g1=105; g2=30; hole=7; track=polygon; sides=3; corner=40", true},
      {"square, outside, turned",
       "g1=120; g2=52; hole=10; side=out; track=polygon; sides=4; corner=24; turn=30", true},
      {"three lobes, inside", "g1=48; g2=28; hole=5; track=lobed; sides=3; corner=36; bulge=64",
       false},
      {"five lobes, outside, on white",
       "g1=140; g2=33; hole=8; side=out; track=lobed; sides=5; corner=20; bulge=400; "
       "background=white",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString text = QStringLiteral("Gyrel 1.9.1.0; size=640x480; ") + c.design + "\n";
    QFile file(dir.filePath("track.gyrel"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    const Outcome made = Render({"--like", "track.gyrel", "--animate", "1", "--fps", "4",
                                 "--format", "png", "-o", "frames"},
                                dir.path());
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    const Design design = ParsedDesign(text);
    ASSERT_EQ(design.layers.size(), 1u);
    ASSERT_NE(design.layers[0].track, 0);
    const TrackMarks marks = TrackOutlineMarks(design);
    ASSERT_EQ(marks.sideMiddles.size(), static_cast<size_t>(design.layers[0].sides));
    const QRgb ink = ToQColor(DesignInkColor(design.background)).rgb() & 0xFFFFFF;
    // The first frames, before and while the curve grows; the held frames show no gears.
    for (const char* name : {"00000.png", "00002.png"}) {
      SCOPED_TRACE(name);
      const QImage frame = QImage(dir.filePath(QStringLiteral("frames/") + name))
                               .convertToFormat(QImage::Format_RGB32);
      ASSERT_FALSE(frame.isNull());
      ExpectOutlineInk(frame, marks, ink, c.farFromItsCircle);
    }
    // The held frames are the still picture, gears gone.
    ASSERT_EQ(Render({"--like", "track.gyrel", "-o", "still.png"}, dir.path()).status, 0);
    EXPECT_TRUE(QImage(dir.filePath("frames/00007.png")) == QImage(dir.filePath("still.png")));
  }
}

TEST(AnimationFramesTest, ALaterRunReplacesEveryEarlierFrameAndLeavesOtherFilesAlone) {
  QTemporaryDir dir;
  const QStringList longRun = {"--animate", "2",        "--fps", "5",  "--size",
                               "64x48",     "--format", "png",   "-o", "frames"};
  ASSERT_EQ(Render(longRun, dir.path()).status, 0);
  // A frame as an earlier version named it, and the user's own files, one a numbered PNG.
  const QString folder = dir.filePath("frames");
  ASSERT_TRUE(QFile::copy(folder + "/00003.png", folder + "/000.png"));
  QImage own(8, 8, QImage::Format_RGB32);
  own.fill(Qt::red);
  ASSERT_TRUE(own.save(folder + "/7.png"));
  QFile notes(folder + "/notes.txt");
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.write("mine");
  notes.close();

  const QStringList shortRun = {"--animate", "1",        "--fps", "4",  "--size",
                                "80x60",     "--format", "png",   "-o", "frames"};
  const Outcome again = Render(shortRun, dir.path());
  ASSERT_EQ(again.status, 0) << again.err.toStdString();
  QStringList expected;
  for (int k = 0; k < 8; ++k)
    expected << QString::asprintf("%05d.png", k);
  expected << "7.png"
           << "notes.txt";
  expected.sort();
  EXPECT_EQ(Entries(folder), expected);
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(QImage(folder + QString::asprintf("/%05d.png", k)).size(), QSize(80, 60));
  }
  EXPECT_TRUE(QImage(folder + "/7.png") == own.convertToFormat(QImage::Format_RGB32));
}

TEST(AnimationRefusalTest, BadOptionsNameTheOptionAndWriteNothing) {
  struct Case {
    QStringList args;
    int status;
    QString says;
  } const cases[] = {
      {{"--animate", "0.4", "-o", "a.mp4"}, 2, "--animate: '0.4' is not"},
      {{"--animate", "601", "-o", "a.mp4"}, 2, "--animate: '601' is not"},
      {{"--animate", "ten", "-o", "a.mp4"}, 2, "--animate: 'ten' is not"},
      {{"--animate", "1", "--fps", "0", "-o", "a.mp4"}, 2, "--fps: '0' is not"},
      {{"--animate", "1", "--fps", "61", "-o", "a.mp4"}, 2, "--fps: '61' is not"},
      {{"--animate", "1", "--fps", "2.5", "-o", "a.mp4"}, 2, "--fps: '2.5' is not"},
      {{"--animate", "1", "--gears", "yes", "-o", "a.mp4"}, 2, "--gears: 'yes' is not on or off"},
      {{"--fps", "30", "-o", "a.png"}, 2, "--fps: goes with --animate only"},
      {{"--gears", "off", "-o", "a.png"}, 2, "--gears: goes with --animate only"},
      {{"--animate", "1", "-o", "a.avi"}, 2, "--output: 'a.avi' does not end in"},
      {{"--animate", "1", "-o", "a.mp4/b"}, 2, "--output: 'a.mp4/b' does not end in"},
      {{"--animate", "1", "-o", "a.mp4/"}, 2, "--output: 'a.mp4/' does not end in"},
      {{"--animate", "1", "-o", "a.bmp"}, 2, "--animate: a .bmp file cannot move"},
      {{"--animate", "1", "-o", "a.svg"}, 2, "--animate: a .svg file cannot move"},
      {{"--animate", "1", "--format", "svg", "-o", "out"}, 2, "--format: 'svg' cannot move"},
      {{"--animate", "1", "--format", "bmp", "-o", "out"}, 2, "--format: 'bmp' cannot move"},
      {{"--animate", "1", "-o", "-"}, 2, "--output: an animation is written to a file"},
      {{"--animate", "1", "--format", "gif", "-o", "-"},
       2,
       "--output: an animation is written to a file"},
      {{"--animate", "1", "--format", "png", "-o", "-"},
       2,
       "--output: an animation is written to a file"},
      {{"--animate", "1"}, 2, "--animate: give -o"},
      {{"--animate", "1", "--gear1", "30,40", "-o", "a.mp4"}, 2, "--animate: draws one design"},
      {{"--animate", "600", "--fps", "60", "-o", "a.mp4"},
       2,
       "--animate: the animation would have 36060 frames, more than 36000"},
      {{"--animate", "60", "--size", "16384x16384", "-o", "a.mp4"},
       2,
       "--animate: the animation would take about"},
      {{"--animate", "30", "--fps", "60", "--size", "8000x6000", "--format", "png", "-o", "f"},
       2,
       "--animate: the animation would take about"},
      // The encoders' memory, counted before any frame is painted.
      {{"--animate", "2", "--size", "8192x8192", "-o", "a.mp4"},
       2,
       "--size: the animation would take about 10.5 GB of memory at 8192x8192, more than the "},
      {{"--animate", "2", "--size", "8192x8192", "-o", "a.webm"},
       2,
       "--size: the animation would take about 13.3 GB of memory at 8192x8192, more than the "},
      // Sizes the encoders would refuse once opened.
      {{"--animate", "0.5", "--fps", "1", "--size", "16384x16384", "-o", "a.mp4"},
       2,
       "--size: the libx264 encoder takes no frame of 16384x16384; the largest of this shape it "
       "takes is 16255x16255\n"},
      {{"--animate", "0.5", "--fps", "1", "--size", "16384x16384", "-o", "a.webm"},
       2,
       "--size: the libvpx-vp9 encoder takes no frame of 16384x16384; the largest of this shape "
       "it takes is 16255x16255\n"},
      {{"--animate", "0.5", "--fps", "1", "--size", "16384x16384", "-o", "a.gif"},
       2,
       "--size: the gif encoder takes no frame of 16384x16384; the largest of this shape it "
       "takes is 16255x16255\n"},
      {{"--animate", "0.5", "--fps", "1", "--size", "16384x64", "-o", "a.webp"},
       2,
       "--size: the libwebp_anim encoder takes no frame of 16384x64; the largest of this shape "
       "it takes is 16383x63\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QTemporaryDir dir;
    const Outcome run = Render(c.args, dir.path());
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(run.err.startsWith("gyrel-render: " + c.says)) << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Entries(dir.path()), QStringList());
  }
}

TEST(AnimationRefusalTest, FilesThatCannotBeWrittenAreNamedAndWhatStoodThereIsKept) {
  struct Case {
    std::string name;
    QString output;
    QString says;
  } const cases[] = {
      {"a folder in the file's place", "taken.gif", "gyrel-render: taken.gif: Is a directory"},
      {"a file in the folder's place", "plain/a.webm", "gyrel-render: plain/a.webm: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.gif"));
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("kept");
    plain.close();
    const Outcome run =
        Render({"--animate", "0.5", "--fps", "2", "--size", "64x48", "-o", c.output}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.startsWith(c.says)) << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1);
    EXPECT_EQ(Entries(dir.path()), (QStringList{"plain", "taken.gif"}));
    EXPECT_EQ(Entries(dir.filePath("taken.gif")), QStringList());
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    EXPECT_EQ(plain.readAll(), "kept");
  }
}

TEST(AnimationInterruptTest, CtrlCStopsAndLeavesTheOldFileAsItWas) {
  QTemporaryDir dir;
  QFile old(dir.filePath("long.webm"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  QProcess process;
  process.setWorkingDirectory(dir.path());
  process.start(QStringLiteral(GYREL_RENDER),
                {"--animate", "600", "--fps", "30", "--size", "1280x720", "-o", "long.webm"});
  ASSERT_TRUE(process.waitForStarted());
  // Well into the frames, on a machine however busy.
  QThread::msleep(2500);
  ASSERT_EQ(process.state(), QProcess::Running);
  ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGINT), 0);
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 130);
  EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()),
            "gyrel-render: interrupted; long.webm was not written\n");
  EXPECT_EQ(Entries(dir.path()), QStringList{"long.webm"});
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "old");
}

}  // namespace
