// The built gyrel-render program, run as a user would in a fresh directory: the files it writes
// (compared with the window's own Save), its sweeps, its messages and exit statuses, parallel
// renders, and Ctrl+C in the middle of a sweep.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/paint/figure.h"
#include "output/picture/picture_file_name.h"
#include "platform/canvas/raster_canvas.h"
#include "platform/widgets/radio_group.h"
#include "platform/widgets/spin_edit.h"
#include "tests/support/qt_test_support.h"
#include "tests/support/row_name.h"
#include "tests/support/scoped_temporary_cwd.h"
#include "tests/support/test_support.h"
#include "ui/window/Unit1.h"

namespace {

struct Outcome {
  int status = -1;
  QString out;
  QString err;
};

QProcess* Start(QProcess& process, const QStringList& args, const QString& directory) {
  process.setWorkingDirectory(directory);
  process.start(QStringLiteral(GYREL_RENDER), args);
  EXPECT_TRUE(process.waitForStarted());
  return &process;
}

Outcome Finish(QProcess& process) {
  EXPECT_TRUE(process.waitForFinished(300000));
  Outcome run;
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

Outcome RunRender(const QStringList& args, const QString& directory) {
  QProcess process;
  Start(process, args, directory);
  return Finish(process);
}

// Every entry of `directory`, hidden ones included, sorted.
QStringList Entries(const QString& directory) {
  return QDir(directory).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A PDF names the second it was made in; nothing else in it may differ between two writes.
QByteArray WithoutCreationDate(QByteArray bytes) {
  const qsizetype start = bytes.indexOf("/CreationDate (");
  if (start >= 0) bytes.remove(start, bytes.indexOf(')', start) + 1 - start);
  return bytes;
}

// Save's name for these gears and the other fields at their defaults, as a PNG.
QString PngName(int32_t g1, int32_t g2) {
  Figure figure;
  figure.g1 = g1, figure.g2 = g2;
  QString name = QString::fromStdString(MakePictureFileName(figure));
  return name.replace(QStringLiteral(".bmp"), QStringLiteral(".png"));
}

// The window at its start-up state, whose Save the program's pictures are held to.
class RenderProgramTest : public testing::Test {
 protected:
  // The window's Save for its settings as they stand: the bytes of the file it writes.
  QByteArray SavedByTheWindow() {
    const ScopedTemporaryCwd cwd;
    form_.Button4Click(nullptr);
    return ReadAll(QString::fromStdString(form_.PictureFileName()));
  }

  QTemporaryDir dir_;
  TForm1 form_;
};

// No display and no platform chosen: the program picks one that needs no screen, writes the
// window's start-up figure under Save's name with a PNG's extension and says where.
TEST_F(RenderProgramTest, DefaultRenderIsTheStartUpFigure) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
    environment.remove(QString::fromLatin1(name));
  process.setProcessEnvironment(environment);
  const Outcome run = Finish(*Start(process, {}, dir_.path()));

  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "Gyrel100043_10001.png\n");
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(Entries(dir_.path()), QStringList{"Gyrel100043_10001.png"});

  FigureSettings settings = form_.Snapshot();
  RasterCanvas expected(800, 600);
  PaintFigure(expected, 800, 600, 0, settings);
  const QImage picture(dir_.filePath("Gyrel100043_10001.png"));
  ASSERT_EQ(picture.size(), QSize(800, 600));
  EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), expected.Image());
}

struct SaveCase {
  QStringList args;
  int32_t g1, g2, hole, step, side, movement, background, size;
};

const SaveCase kSaveCases[] = {
    {{"--format", "bmp"}, 100, 43, 10, 0, 0, 1, 0, 1},
    {{"--sample", "4", "--background", "white", "--size", "640x480", "-o", "a.bmp"},
     30,
     144,
     10,
     4,
     0,
     1,
     1,
     0},
    {{"--gear1", "124", "--gear2", "34", "--step", "3", "--side", "out", "--movement", "slipping",
      "--hole", "6", "--size", "1024x768", "--format", "bmp"},
     124,
     34,
     6,
     2,
     1,
     0,
     0,
     2},
};

class RenderSaveTest : public RenderProgramTest, public testing::WithParamInterface<SaveCase> {};

TEST_P(RenderSaveTest, BmpIsSavesFileByteForByte) {
  const SaveCase& c = GetParam();
  form_.SpinEdit1->SetValue(c.g1);
  form_.SpinEdit2->SetValue(c.g2);
  form_.SpinEdit3->SetValue(c.hole);
  form_.RadioGroup6->SetItemIndex(c.step);
  form_.RadioGroup3->SetItemIndex(c.side);
  form_.RadioGroup4->SetItemIndex(c.movement);
  form_.RadioGroup1->SetItemIndex(c.background);
  form_.RadioGroup2->SetItemIndex(c.size);
  const QByteArray saved = SavedByTheWindow();
  ASSERT_GT(saved.size(), 54);

  QTemporaryDir dir;
  const Outcome run = RunRender(c.args, dir.path());
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const QString written = run.out.trimmed();
  EXPECT_EQ(Entries(dir.path()), QStringList{written});
  EXPECT_TRUE(ReadAll(dir.filePath(written)) == saved);
}

INSTANTIATE_TEST_SUITE_P(Lines, RenderSaveTest, testing::ValuesIn(kSaveCases),
                         [](const testing::TestParamInfo<SaveCase>& info) {
                           return RowName(info.param.args.join(' ').toStdString());
                         });

// Every combination, named as Save would name it, in a directory made for the purpose.
TEST_F(RenderProgramTest, SweepWritesEveryCombinationUnderSavesNames) {
  const Outcome run =
      RunRender({"--gear1", "30,40,50", "--gear2", "20-35/5", "-o", "out/sweep"}, dir_.path());
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(run.err, "");  // stderr is no terminal here: no progress line

  QStringList expected;
  for (int32_t g1 : {30, 40, 50})
    for (int32_t g2 : {20, 25, 30, 35})
      expected << PngName(g1, g2);
  expected.sort();
  const QString sweep = dir_.filePath("out/sweep");
  EXPECT_EQ(Entries(sweep), expected);

  QStringList printed = run.out.split('\n', Qt::SkipEmptyParts);
  printed.sort();
  QStringList expectedPaths;
  for (const QString& name : expected)
    expectedPaths << "out/sweep/" + name;
  EXPECT_EQ(printed, expectedPaths);
  for (const QString& name : expected) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(QImage(sweep + "/" + name).size(), QSize(800, 600));
  }
}

// Text and anti-aliased lines drawn on two threads at once come out as on one, in every format.
TEST_F(RenderProgramTest, TwoJobsWriteTheSameFilesAsOne) {
  for (const QString format : {"bmp", "png", "svg", "pdf"}) {
    SCOPED_TRACE(format.toStdString());
    const QStringList sweep = {"--gear1",     "30-50/10", "--gear2", "41,97",
                               "--antialias", "--format", format};
    ASSERT_EQ(RunRender(sweep + QStringList{"-j", "1", "-o", "one-" + format}, dir_.path()).status,
              0);
    ASSERT_EQ(RunRender(sweep + QStringList{"-j", "2", "-o", "two-" + format}, dir_.path()).status,
              0);
    const QStringList names = Entries(dir_.filePath("one-" + format));
    ASSERT_EQ(names.size(), 6);
    EXPECT_EQ(Entries(dir_.filePath("two-" + format)), names);
    for (const QString& name : names) {
      SCOPED_TRACE(name.toStdString());
      const QByteArray one = ReadAll(dir_.filePath("one-" + format + "/" + name));
      ASSERT_FALSE(one.isEmpty());
      EXPECT_TRUE(WithoutCreationDate(ReadAll(dir_.filePath("two-" + format + "/" + name))) ==
                  WithoutCreationDate(one));
    }
  }
}

// The first text two threads draw at once used to come out blended differently in one of them
// (Qt's glyph gamma table built by both at once). Each run is a fresh process, where that first
// text is drawn; scripts/parallel-render-check.sh repeats it a few hundred times.
TEST_F(RenderProgramTest, RepeatedParallelRendersMatchOneJob) {
  constexpr int kRuns = 4;
  for (const QStringList& variant : {QStringList{"--format", "bmp"}, QStringList{"--format", "png"},
                                     QStringList{"--format", "png", "--antialias"}}) {
    SCOPED_TRACE(variant.join(' ').toStdString());
    const QStringList sweep =
        QStringList{"-q", "--gear1", "30-50/10", "--gear2", "41,97"} + variant;
    const QString one = dir_.filePath("one");
    QDir(one).removeRecursively();
    ASSERT_EQ(RunRender(sweep + QStringList{"-j", "1", "-o", one}, dir_.path()).status, 0);
    const QStringList names = Entries(one);
    ASSERT_EQ(names.size(), 6);
    for (int run = 0; run < kRuns; ++run) {
      SCOPED_TRACE(run);
      const QString two = dir_.filePath("two");
      QDir(two).removeRecursively();
      ASSERT_EQ(RunRender(sweep + QStringList{"-j", "2", "-o", two}, dir_.path()).status, 0);
      for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(ReadAll(two + "/" + name) == ReadAll(one + "/" + name));
      }
    }
  }
}

// A picture drawn --like another is the same picture: PNG, SVG and PDF carry every setting
// inside (the first file's name says nothing), a BMP carries its settings in its name.
struct LikeCase {
  QStringList first;
  QString firstFile;
  QString second;
};

std::vector<LikeCase> LikeCases() {
  const QStringList everything = {"--gear1", "50",     "--gear2",    "60",       "--hole",
                                  "5",       "--slow", "7",          "--step",   "6",
                                  "--side",  "out",    "--movement", "slipping", "--background",
                                  "white",   "--size", "320x240"};
  return {
      {everything + QStringList{"-o", "first.png"}, "first.png", "second.png"},
      {everything + QStringList{"-o", "first.svg"}, "first.svg", "second.svg"},
      {everything + QStringList{"-o", "first.pdf"}, "first.pdf", "second.pdf"},
      {{"--gear1", "50", "--gear2", "60", "--hole", "5", "--step", "6", "--side", "out",
        "--movement", "slipping", "--format", "bmp"},
       "Gyrel050060_05310.bmp",
       "second.bmp"},
  };
}

class RenderLikeTest : public RenderProgramTest, public testing::WithParamInterface<LikeCase> {};

TEST_P(RenderLikeTest, LikeDrawsThePictureAgain) {
  const LikeCase& c = GetParam();
  const Outcome first = RunRender(c.first, dir_.path());
  ASSERT_EQ(first.status, 0) << first.err.toStdString();
  ASSERT_EQ(first.out, c.firstFile + "\n");
  const Outcome second = RunRender({"--like", c.firstFile, "-o", c.second}, dir_.path());
  ASSERT_EQ(second.status, 0) << second.err.toStdString();
  const QByteArray bytes = ReadAll(dir_.filePath(c.firstFile));
  ASSERT_FALSE(bytes.isEmpty());
  EXPECT_TRUE(WithoutCreationDate(ReadAll(dir_.filePath(c.second))) == WithoutCreationDate(bytes));
}

INSTANTIATE_TEST_SUITE_P(Formats, RenderLikeTest, testing::ValuesIn(LikeCases()),
                         [](const testing::TestParamInfo<LikeCase>& info) {
                           return RowName(info.param.firstFile.toStdString());
                         });

// What --like cannot take is refused, and a design text is read whatever its name.
TEST_F(RenderProgramTest, LikeRefusesWhatItCannotRead) {
  // Not a picture Gyrel wrote, and not named like one.
  ScopedTemporaryCwd::WriteFile(dir_.filePath("notes.png").toStdString(), "no picture");
  const Outcome refused = RunRender({"--like", "notes.png"}, dir_.path());
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err,
            "gyrel-render: --like: 'notes.png' is neither a picture Gyrel wrote nor a Gyrel "
            "name\n");
  // Under Save's name, a design that is there but cannot be read is refused, never taken from
  // the name; a design text is read whatever its name and line ends.
  ScopedTemporaryCwd::WriteFile(dir_.filePath("Gyrel100043_10001.svg").toStdString(),
                                "<svg><desc>Gyrel 1.0; g1=50; g2=6");
  const Outcome cut = RunRender({"--like", "Gyrel100043_10001.svg", "-o", "x.png"}, dir_.path());
  EXPECT_EQ(cut.status, 2);
  EXPECT_EQ(cut.err,
            "gyrel-render: --like: 'Gyrel100043_10001.svg' carries a text that cannot be read\n");
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("x.png")));
  ScopedTemporaryCwd::WriteFile(dir_.filePath("text.png").toStdString(),
                                "Gyrel 1.0; g1=50; g2=60\r+ g1=96; g2=30\r+ g1=84; g2=21\r");
  const Outcome text = RunRender({"--like", "text.png", "-o", "back.gyrel"}, dir_.path());
  ASSERT_EQ(text.status, 0) << text.err.toStdString();
  const QByteArray back = ReadAll(dir_.filePath("back.gyrel"));
  EXPECT_TRUE(back.contains("; g1=50; g2=60;")) << back.toStdString();
  EXPECT_TRUE(back.contains("\n+ g1=96; g2=30;")) << back.toStdString();
  EXPECT_TRUE(back.contains("\n+ g1=84; g2=21;")) << back.toStdString();
}

// A design written as text, drawn from that text into each picture format, and read back from
// each picture into text again: the same design every time. BMP refuses a background of none
// before any file is written.
TEST_F(RenderProgramTest, DesignsGoThroughTextAndPicturesWhole) {
  const Outcome text =
      RunRender({"--gear1",     "96",           "--gear2",
                 "30",          "--copies",     "6",
                 "--turn",      "-12.5",        "--scale",
                 "80",          "--background", "none",
                 "--legend",    "off",          "--size",
                 "200x150",     "--layer",      "g1=100; g2=40; colours=#ff8800,#0000ff; pen=2",
                 "--layer",     "hidden=yes",   "-o",
                 "design.gyrel"},
                dir_.path());
  ASSERT_EQ(text.status, 0) << text.err.toStdString();
  EXPECT_EQ(text.out, "design.gyrel\n");
  const QByteArray written = ReadAll(dir_.filePath("design.gyrel"));
  EXPECT_TRUE(written.endsWith(
      "; g1=96; g2=30; hole=10; slow=1; step=1; side=in; movement=real; background=none; "
      "size=200x150; legend=off; turn=-12.5; copies=6; scale=80\n"
      "+ g1=100; g2=40; hole=10; slow=1; step=1; side=in; movement=real; pen=2; "
      "colours=#ff8800,#0000ff\n"
      "+ g1=100; g2=43; hole=10; slow=1; step=1; side=in; movement=real; hidden=yes\n"))
      << written.toStdString();
  for (const QString format : {"png", "svg", "pdf"}) {
    SCOPED_TRACE(format.toStdString());
    const Outcome picture =
        RunRender({"--like", "design.gyrel", "-o", "picture." + format}, dir_.path());
    ASSERT_EQ(picture.status, 0) << picture.err.toStdString();
    const Outcome back =
        RunRender({"--like", "picture." + format, "-o", "back.gyrel"}, dir_.path());
    ASSERT_EQ(back.status, 0) << back.err.toStdString();
    EXPECT_EQ(ReadAll(dir_.filePath("back.gyrel")), written);
  }
  // The name is Save's name of the first layer.
  const Outcome named = RunRender({"--like", "design.gyrel", "--format", "svg"}, dir_.path());
  EXPECT_EQ(named.out, "Gyrel096030_10001.svg\n");
  const QStringList before = Entries(dir_.path());
  const Outcome bmp = RunRender({"--like", "design.gyrel", "-o", "picture.bmp"}, dir_.path());
  EXPECT_EQ(bmp.status, 2);
  EXPECT_EQ(bmp.err,
            "gyrel-render: --background: 'none' cannot be written as BMP, which has no "
            "transparency (write png, svg or pdf)\n");
  EXPECT_EQ(Entries(dir_.path()), before);
}

// Refused lines write nothing, say one line on stderr and exit with 2 (1 for a sweep too large
// for the disk); help goes to stdout.
TEST_F(RenderProgramTest, RefusedLinesWriteNothing) {
  struct Case {
    QStringList args;
    int status;
    const char* says;  // in the one line of stderr, or in stdout for status 0
  };
  const Case cases[] = {
      {{"--gear1", "200"}, 2, "--gear1: '200' is not in 10..144"},
      {{"--sample", "1,6", "--movement", "real", "-o", "out"}, 2, "--sample 1 and 6"},
      {{"--gear1", "30-40", "--gear2", "60-30", "-o", "out"}, 2, "--gear2: range '60-30'"},
      {{"--bogus"}, 2, "unknown option '--bogus'"},
      {{"--help"}, 0, "--gear1 <10..144>"},
      {{"--help-all"}, 2, "unknown option '--help-all' (see --help)"},
      {{"--like", "Gyrel100043_10001.png"},
       2,
       "--like: 'Gyrel100043_10001.png': No such file or directory"},
      {{"--like", "/"}, 2, "--like: '/': Is a directory"},
      {{"--format", "svg", "-o", "x.png"}, 2, "--format: 'svg' clashes with the extension"},
      {{"-o", "out"}, 2, "--output: 'out' has no extension"},
      {{"--gear1", "30,40", "-o", "x.png"}, 2, "a sweep writes into a folder, and 'x.png'"},
      {{"-o", "-"}, 2, "give --format as well"},
      {{"--gear1", "30,40", "-o", "a\nb"}, 2, "--output: 'a\\nb' holds a control character"},
      {{"--size", "16384x16384", "--pen", "20", "--copies", "360", "-o", "big.png"},
       2,
       "big.png would take 17 times the work one picture may"},
      // Tracks that cannot be drawn, refused before any render, also in a sweep where only some
      // are.
      {{"--track", "polygon", "--corner", "120"},
       2,
       "--corner: corner must be less than g1 (100) for a polygon track"},
      {{"--track=lobed", "--bulge=90"},
       2,
       "--bulge: bulge must be more than g1 (100) for a lobed track"},
      {{"--track", "polygon", "--sides", "2-6", "--corner", "60,40", "-o", "out"},
       2,
       "--corner: corner must be at least g2 (43) for a wheel rolling inside"},
      {{"--track", "polygon,ring", "--gear1", "300", "-o", "out"},
       2,
       "--gear1: 300 is not in 10..144 for a ring (a polygon or lobed track takes up to 999)"},
      {{"--track", "polygon", "--gear1", "1000"}, 2, "--gear1: '1000' is not in 10..999"},
      {{"--track", "square"}, 2, "--track: 'square' is not ring, polygon or lobed"},
      {{"--track", "ring,Ring", "-o", "out"}, 2, "--track: 'Ring' is given twice in 'ring,Ring'"},
      {{"--track", "polygon", "--sides", "13"}, 2, "--sides: '13' is not in 2..12"},
      {{"--track", "ring,polygon", "--sides", "3,4", "-o", "out"},
       2,
       "--sides 3 and 4 would both be written as Gyrel100043_10001.png"},
      {{"--layer", "track=polygon; corner=30"},
       2,
       "--layer: 'track=polygon; corner=30': corner must be at least g2 (43) for a wheel rolling "
       "inside"},
      {{"--help"}, 0, "--track <ring|polygon|lobed>"},
      // Some 18,000 pictures of 1 GiB each: no disk of a test machine holds them.
      {{"--gear1", "10-144", "--gear2", "10-144", "--size", "16384x16384", "--format", "bmp", "-o",
        "huge"},
       1,
       "or --force writes it all the same"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const Outcome run = RunRender(c.args, dir_.path());
    EXPECT_EQ(run.status, c.status);
    if (c.status == 0) {
      EXPECT_TRUE(run.out.contains(c.says));
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.out, "");
      EXPECT_TRUE(run.err.startsWith("gyrel-render: ")) << run.err.toStdString();
      EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
      EXPECT_EQ(run.err.count('\n'), 1);
    }
    EXPECT_EQ(Entries(dir_.path()), QStringList());
  }
}

// A ring given as --track ring is the very picture given without it, in every format.
TEST_F(RenderProgramTest, ARingTrackIsTodaysPicture) {
  for (const char* format : {"bmp", "png", "svg", "pdf", "gyrel", "hpgl"}) {
    SCOPED_TRACE(format);
    const QString plain = QStringLiteral("plain.") + format;
    const QString ring = QStringLiteral("ring.") + format;
    const QStringList args = {"--gear1", "96", "--gear2", "30", "--format", format};
    ASSERT_EQ(RunRender(args + QStringList{"-o", plain}, dir_.path()).status, 0);
    const Outcome run = RunRender(args + QStringList{"--track=ring", "-o", ring}, dir_.path());
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QByteArray bytes = WithoutCreationDate(ReadAll(dir_.filePath(plain)));
    EXPECT_FALSE(bytes.isEmpty());
    EXPECT_EQ(WithoutCreationDate(ReadAll(dir_.filePath(ring))), bytes);
  }
}

// A sweep over a polygon's sides: a name for each that says its shape, and each BMP, which
// carries nothing but its name, drawn again from the name alone.
TEST_F(RenderProgramTest, ATracksNameDrawsItAgain) {
  const Outcome run = RunRender(
      {"--track", "polygon", "--sides", "2-4", "--corner=50", "--format", "bmp", "-o", "out"},
      dir_.path());
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const QStringList names = {"Gyrel100043_10001_polygon2c50.bmp",
                             "Gyrel100043_10001_polygon3c50.bmp",
                             "Gyrel100043_10001_polygon4c50.bmp"};
  ASSERT_EQ(Entries(dir_.filePath("out")), names);
  QSet<QByteArray> pictures;
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const QByteArray bytes = ReadAll(dir_.filePath("out/" + name));
    pictures.insert(bytes);
    const Outcome again = RunRender({"--like", "out/" + name, "-o", "again/" + name}, dir_.path());
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(ReadAll(dir_.filePath("again/" + name)), bytes);
  }
  EXPECT_EQ(pictures.size(), 3);  // each shape its own picture
}

// A file that cannot be written: its name and the system's reason, exit 1, an earlier file
// untouched and no temporary file left. (A missing folder is made, as for a sweep.)
TEST_F(RenderProgramTest, UnwritableOutputNamesTheFileAndTheReason) {
  const QString keptPath = dir_.filePath("kept.png");
  ScopedTemporaryCwd::WriteFile(keptPath.toStdString(), "earlier picture");
  ASSERT_EQ(::chmod(keptPath.toLocal8Bit().constData(), 0444), 0);
  ScopedTemporaryCwd::WriteFile(dir_.filePath("blocker").toStdString(), "a plain file");
  ASSERT_TRUE(QDir(dir_.path()).mkpath("taken/Gyrel040043_10001.png"));

  struct Case {
    QStringList args;
    QString file;
    int error;
  };
  const Case cases[] = {
      {{"-o", "kept.png"}, "kept.png", EACCES},
      {{"-o", "blocker/picture.png"}, "blocker", ENOTDIR},
      {{"-o", "blocker/sweep", "--gear1", "30,40"}, "blocker/sweep", ENOTDIR},
      {{"-o", "taken", "--gear1", "30,40,50", "-j", "1"}, "taken/Gyrel040043_10001.png", EISDIR},
  };
  const QStringList before = {"blocker", "kept.png", "taken"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const Outcome run = RunRender(c.args, dir_.path());
    EXPECT_EQ(run.status, 1);
    // In plain words: the file and the system's reason, and nothing of the window's messages.
    EXPECT_EQ(run.err, "gyrel-render: " + c.file + ": " +
                           QString::fromLocal8Bit(std::strerror(c.error)) + "\n");
    EXPECT_EQ(Entries(dir_.path()), before);
  }
  EXPECT_EQ(ReadAll(keptPath), "earlier picture");
  // The sweep stopped at its failure and left only whole files.
  EXPECT_EQ(Entries(dir_.filePath("taken")),
            (QStringList{"Gyrel030043_10001.png", "Gyrel040043_10001.png"}));
  EXPECT_EQ(QImage(dir_.filePath("taken/Gyrel030043_10001.png")).size(), QSize(800, 600));
}

// A sweep stopped once its first picture is written, by Ctrl+C or by the reader of its list of
// files going away: nothing new starts, the running renders finish, every file there is whole
// and no temporary file is left.
struct StopCase {
  const char* name;
  bool interrupt;  // else the reader of stdout goes away
  int status;
  const char* says;
};

const StopCase kStopCases[] = {
    {"Ctrl+C", true, 130, "gyrel-render: interrupted after "},
    {"reader gone", false, 1, "gyrel-render: standard output: "},
};

class RenderStopTest : public RenderProgramTest, public testing::WithParamInterface<StopCase> {};

TEST_P(RenderStopTest, StoppedSweepLeavesOnlyWholeFiles) {
  const StopCase& c = GetParam();
  const QStringList sweep = {"--gear1",  "10-144", "--slow", "100", "--size", "64x48",
                             "--format", "bmp",    "-j",     "2",   "-o",     "out"};
  QTemporaryDir dir;
  QProcess process;
  QByteArray out;
  if (c.interrupt) {
    Start(process, sweep, dir.path());
    while (!out.contains('\n') && process.state() == QProcess::Running) {
      process.waitForReadyRead(1000);
      out += process.readAllStandardOutput();
    }
    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGINT), 0);
  } else {
    // head reads the first line and leaves; the program's status is the one reported.
    process.setWorkingDirectory(dir.path());
    process.start("bash", QStringList{"-c", "\"$0\" \"$@\" | head -n 1; exit ${PIPESTATUS[0]}",
                                      GYREL_RENDER} +
                              sweep);
    ASSERT_TRUE(process.waitForStarted());
  }
  Outcome run = Finish(process);
  run.out.prepend(QString::fromUtf8(out));

  EXPECT_EQ(run.status, c.status);
  // After Ctrl+C, maybe a line on the pictures being finished, then how far it got.
  const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.last().startsWith(c.says)) << run.err.toStdString();
  if (lines.size() == 2) {
    EXPECT_TRUE(lines.first().contains(QRegularExpression(
        "^gyrel-render: finishing [12] pictures?; Ctrl\\+C again stops at once$")))
        << run.err.toStdString();
  }
  EXPECT_LE(lines.size(), c.interrupt ? 2 : 1);
  const QStringList files = Entries(dir.filePath("out"));
  EXPECT_GE(files.size(), 1);
  EXPECT_LT(files.size(), 135);
  QStringList expected;
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_FALSE(name.startsWith('.'));
    EXPECT_EQ(ReadAll(dir.filePath("out/" + name)).size(), 54 + 64 * 48 * 4);
    expected << "out/" + name;
  }
  // Every file written was listed; once the reader is gone the list cannot be seen whole.
  if (c.interrupt) {
    QStringList printed = run.out.split('\n', Qt::SkipEmptyParts);
    printed.sort();
    EXPECT_EQ(printed, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Stops, RenderStopTest, testing::ValuesIn(kStopCases), RowNamed());

// -o - and a path that is stdout write the picture there and list nothing; a folder, given or
// missing, gets Save's name; a file name keeps its bytes, valid UTF-8 or not.
TEST_F(RenderProgramTest, OutputGoesWhereMinusOSays) {
  const QStringList small = {"--size", "64x48"};
  ASSERT_EQ(RunRender(small + QStringList{"-o", "ref.png"}, dir_.path()).status, 0);
  ASSERT_EQ(RunRender(small + QStringList{"-o", "ref.bmp"}, dir_.path()).status, 0);
  struct Case {
    QStringList args;
    QString same;  // the file whose bytes stdout must hold
  };
  const Case toStdout[] = {
      {{"-o", "-", "--format", "png"}, "ref.png"},
      {{"-o", "-", "--format", "BMP"}, "ref.bmp"},
      {{"-o", "/dev/stdout", "--format", "bmp"}, "ref.bmp"},
  };
  for (const Case& c : toStdout) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QProcess process;
    Start(process, small + c.args, dir_.path());
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardError(), "");
    EXPECT_TRUE(process.readAllStandardOutput() == ReadAll(dir_.filePath(c.same)));
  }
  EXPECT_EQ(Entries(dir_.path()), (QStringList{"ref.bmp", "ref.png"}));

  ASSERT_TRUE(QDir(dir_.path()).mkdir("there"));
  struct FolderCase {
    QStringList args;
    QString listed;
  };
  const FolderCase folders[] = {
      {{"-o", "made/"}, "made/Gyrel100043_10001.png"},
      {{"-o", "there", "--format", "svg"}, "there/Gyrel100043_10001.svg"},
      {{"-o", "made/deeper/x.pdf"}, "made/deeper/x.pdf"},
  };
  for (const FolderCase& c : folders) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const Outcome run = RunRender(small + c.args, dir_.path());
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, c.listed + "\n");
    EXPECT_GT(ReadAll(dir_.filePath(c.listed)).size(), 0);
  }

  // bash passes the byte 0xff as it is; QProcess would have to make text of it.
  QProcess process;
  process.setWorkingDirectory(dir_.path());
  process.start("bash",
                {"-c", "exec \"$0\" --size 16x16 -o \"$(printf 'bad\\377.png')\"", GYREL_RENDER});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  EXPECT_EQ(process.readAllStandardOutput(), QByteArray("bad\xff.png\n"));
  struct stat status = {};
  EXPECT_EQ(::stat((dir_.path().toStdString() + "/bad\xff.png").c_str(), &status), 0);
  EXPECT_GT(status.st_size, 0);
  EXPECT_FALSE(QFile::exists(dir_.filePath(QString::fromUtf8("bad\xef\xbf\xbd.png"))));
}

// Ctrl+C while a picture is written. The picture goes to a FIFO that is read only as far as its
// first byte, so the program is sure to be in the middle of writing it when the signals come.
TEST_F(RenderProgramTest, CtrlCSaysItIsFinishingAndASecondStopsAtOnce) {
  constexpr int kSize = 54 + 256 * 256 * 4;  // more than a pipe holds
  for (const int interrupts : {1, 2}) {
    SCOPED_TRACE(interrupts);
    QTemporaryDir dir;
    const std::string fifo = dir.path().toStdString() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opened before the program opens it, so that neither waits for the other.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    QProcess process;
    Start(process, {"--size", "256x256", "--format", "bmp", "-o", "fifo"}, dir.path());
    pollfd ready = {reader, POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 120000), 1);
    char first = 0;
    ASSERT_EQ(::read(reader, &first, 1), 1);
    EXPECT_EQ(first, 'B');

    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGINT), 0);
    QByteArray err;
    while (!err.contains('\n') && process.state() == QProcess::Running) {
      process.waitForReadyRead(1000);
      err += process.readAllStandardError();
    }
    EXPECT_EQ(err, "gyrel-render: finishing 1 picture; Ctrl+C again stops at once\n");
    if (interrupts == 2) {
      ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), SIGINT), 0);
      const Outcome run = Finish(process);
      EXPECT_EQ(run.status, 130);
      EXPECT_EQ(run.err, "gyrel-render: stopped at once\n");
      EXPECT_EQ(run.out, "");
      ::close(reader);
      continue;
    }
    // Read to the end, the picture is finished: it is whole, and the run a success.
    ASSERT_EQ(::fcntl(reader, F_SETFL, 0), 0);
    int total = 1;
    char buffer[65536];
    for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;)
      total += static_cast<int>(got);
    ::close(reader);
    const Outcome run = Finish(process);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "fifo\n");
    EXPECT_EQ(total, kSize);
  }
}

// gyrel-render needs no display whatever the session says; the window says in one line that it
// needs one, and what draws without one.
TEST_F(RenderProgramTest, NoDisplay) {
  for (const char* platform : {"", "xcb", "wayland"}) {
    SCOPED_TRACE(platform);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
      environment.remove(QString::fromLatin1(name));
    if (*platform != '\0') environment.insert("QT_QPA_PLATFORM", platform);

    QTemporaryDir dir;
    QProcess render;
    render.setProcessEnvironment(environment);
    const Outcome rendered = Finish(*Start(render, {"--size", "32x32"}, dir.path()));
    EXPECT_EQ(rendered.status, 0);
    EXPECT_EQ(rendered.err, "");
    EXPECT_EQ(Entries(dir.path()), QStringList{"Gyrel100043_10001.png"});

    QProcess window;
    window.setProcessEnvironment(environment);
    window.start(QStringLiteral(GYREL_PROGRAM), QStringList());
    ASSERT_TRUE(window.waitForStarted());
    const Outcome refused = Finish(window);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "Gyrel: the window needs a display, and none could be opened; gyrel-render draws "
              "the same pictures without one\n");
  }
}

// --antialias smooths PNG lines and SVG strokes; a PDF viewer smooths every stroke itself, so the
// PDF is the same file either way.
TEST_F(RenderProgramTest, AntialiasChangesPngAndSvgButNotPdf) {
  for (const QString format : {"png", "svg", "pdf"}) {
    SCOPED_TRACE(format.toStdString());
    const QStringList args = {"--size", "160x120", "--format", format};
    ASSERT_EQ(RunRender(args + QStringList{"-o", "plain." + format}, dir_.path()).status, 0);
    ASSERT_EQ(
        RunRender(args + QStringList{"--antialias", "-o", "smooth." + format}, dir_.path()).status,
        0);
    const QByteArray plain = WithoutCreationDate(ReadAll(dir_.filePath("plain." + format)));
    const QByteArray smooth = WithoutCreationDate(ReadAll(dir_.filePath("smooth." + format)));
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_EQ(plain == smooth, format == "pdf");
  }
}

// SIGKILL at random moments while a picture is overwritten: the file is always the old picture or
// the whole new one. The new file has no name until it is complete, so a kill leaves no temporary
// file behind, except one landing between its naming and the rename; the next save into the
// directory removes such a file.
TEST_F(RenderProgramTest, KilledOverwritesLeaveTheOldOrTheWholeNewPicture) {
  const QString picture = dir_.filePath(QStringLiteral("picture.bmp"));
  const QStringList oldArgs = {"--size", "800x600", "-o", "picture.bmp"};
  const QStringList newArgs = {"--gear1", "96",      "--gear2", "63",
                               "--size",  "800x600", "-o",      "picture.bmp"};
  ASSERT_EQ(RunRender(newArgs, dir_.path()).status, 0);
  const QByteArray newBytes = ReadAll(picture);
  QElapsedTimer clock;
  clock.start();
  ASSERT_EQ(RunRender(oldArgs, dir_.path()).status, 0);
  const qint64 runMs = std::max<qint64>(clock.elapsed(), 20);
  const QByteArray oldBytes = ReadAll(picture);
  ASSERT_NE(oldBytes, newBytes);

  const unsigned seed = 20261216;
  std::mt19937 random(seed);
  std::uniform_int_distribution<qint64> delayMs(0, runMs * 6 / 5);
  int olds = 0, news = 0, leftovers = 0;
  for (int kill = 0; kill < 100; ++kill) {
    SCOPED_TRACE(testing::Message() << "kill " << kill << " of seed " << seed);
    QProcess process;
    Start(process, newArgs, dir_.path());
    QThread::msleep(static_cast<unsigned long>(delayMs(random)));
    ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    ASSERT_TRUE(process.waitForFinished(60000));

    const QByteArray now = ReadAll(picture);
    ASSERT_TRUE(now == oldBytes || now == newBytes) << "a broken picture of " << now.size();
    (now == oldBytes ? olds : news) += 1;
    for (const QString& entry : Entries(dir_.path())) {
      if (entry == QStringLiteral("picture.bmp")) continue;
      // Only a whole new picture between its naming and the rename.
      ASSERT_TRUE(entry.startsWith(QStringLiteral(".gyrel-")) && entry.endsWith(".tmp"))
          << entry.toStdString();
      ASSERT_EQ(ReadAll(dir_.filePath(entry)), newBytes);
      ++leftovers;
    }
    // The old picture again for the next kill (a leftover, if any, goes with this save).
    ASSERT_EQ(RunRender(oldArgs, dir_.path()).status, 0);
    ASSERT_EQ(Entries(dir_.path()), QStringList{QStringLiteral("picture.bmp")});
  }
  std::cout << "100 kills: " << olds << " old, " << news << " new, " << leftovers
            << " named temporaries removed by the next save\n";
  EXPECT_EQ(olds + news, 100);
}

// The program removes only its own leftovers, keeps a private picture private and writes through
// a link to the picture it leads to.
TEST_F(RenderProgramTest, SavingRespectsOthersFilesModesAndLinks) {
  const std::string gone = UnusedProcessId();
  const QStringList others = {QString::fromStdString(".bashrc." + gone + "-1.tmp"),
                              QString::fromStdString(".notes.txt." + gone + "-3.tmp")};
  const auto isPicture = [](const QString& path) { return QImage(path).size() == QSize(800, 600); };
  struct Case {
    const char* what;
    std::function<void(const QDir&)> prepare;
    std::function<void(const QDir&)> check;
  };
  const Case cases[] = {
      {"others' hidden files",
       [&](const QDir& dir) {
         for (const QString& other : others)
           ScopedTemporaryCwd::WriteFile(dir.filePath(other).toStdString(), "not Gyrel's");
         ScopedTemporaryCwd::WriteFile(
             dir.filePath(QString::fromStdString(".picture.png." + gone + "-0.tmp")).toStdString(),
             "ours");
       },
       [&](const QDir& dir) {
         EXPECT_EQ(Entries(dir.path()), others + QStringList{"picture.png"});
         for (const QString& other : others)
           EXPECT_EQ(ReadAll(dir.filePath(other)), "not Gyrel's");
       }},
      {"a private picture",
       [](const QDir& dir) {
         ScopedTemporaryCwd::WriteFile(dir.filePath("picture.png").toStdString(), "earlier");
         ASSERT_EQ(::chmod(dir.filePath("picture.png").toLocal8Bit().constData(), 0600), 0);
       },
       [&](const QDir& dir) {
         struct stat info;
         ASSERT_EQ(::stat(dir.filePath("picture.png").toLocal8Bit().constData(), &info), 0);
         EXPECT_EQ(info.st_mode & 07777, 0600u);
         EXPECT_TRUE(isPicture(dir.filePath("picture.png")));
       }},
      {"a link to the picture",
       [](const QDir& dir) {
         ASSERT_TRUE(dir.mkdir("pictures"));
         ScopedTemporaryCwd::WriteFile(dir.filePath("pictures/kept.png").toStdString(), "earlier");
         ASSERT_TRUE(QFile::link("pictures/kept.png", dir.filePath("picture.png")));
       },
       [&](const QDir& dir) {
         EXPECT_EQ(QFileInfo(dir.filePath("picture.png")).symLinkTarget(),
                   dir.filePath("pictures/kept.png"));
         EXPECT_TRUE(isPicture(dir.filePath("pictures/kept.png")));
         EXPECT_EQ(Entries(dir.path()), (QStringList{"picture.png", "pictures"}));
         EXPECT_EQ(Entries(dir.filePath("pictures")), QStringList{"kept.png"});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir temporary;
    const QDir dir(temporary.path());
    c.prepare(dir);
    const Outcome run = RunRender({"-o", "picture.png"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "picture.png\n");
    c.check(dir);
  }
}

// Another user's link, in a folder where the user who saves may add nothing, is not followed to
// that user's own file: the file is kept, and the message names the link and the reason.
TEST_F(RenderProgramTest, AnotherUsersLinkIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
  const QDir dir(dir_.path());
  ASSERT_EQ(::chmod(dir_.path().toLocal8Bit().constData(), 0755), 0);
  // A copy any user may run, wherever the build tree is.
  const QString program = dir.filePath("gyrel-render");
  ASSERT_TRUE(QFile::copy(QStringLiteral(GYREL_RENDER), program));
  ASSERT_TRUE(dir.mkdir("theirs") && dir.mkdir("victim"));
  const std::string file = dir.filePath("victim/file.png").toStdString();
  ScopedTemporaryCwd::WriteFile(file, "nobody's own");
  ASSERT_EQ(::chown(dir.filePath("victim").toLocal8Bit().constData(), 65534, 65534), 0);
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  ASSERT_TRUE(QFile::link("../victim/file.png", dir.filePath("theirs/out.png")));

  QProcess process;
  process.setWorkingDirectory(dir.path());
  process.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", program, "-o",
                            "theirs/out.png"});
  ASSERT_TRUE(process.waitForStarted());
  const Outcome run = Finish(process);

  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.startsWith("gyrel-render: theirs/out.png: " +
                                 QString::fromLocal8Bit(std::strerror(EACCES))))
      << run.err.toStdString();
  EXPECT_EQ(run.err.count('\n'), 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadAll(dir.filePath("victim/file.png")), "nobody's own");
  EXPECT_TRUE(QFileInfo(dir.filePath("theirs/out.png")).isSymLink());
  EXPECT_EQ(Entries(dir.filePath("victim")), QStringList{"file.png"});
}

// A picture too large for the memory the process may have is refused in the program's words.
TEST_F(RenderProgramTest, APictureTooLargeForMemoryIsRefused) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
  QProcess process;
  process.setWorkingDirectory(dir_.path());
  // 600 MB of address space cannot hold the 1 GiB of pixels.
  process.start(
      "bash", {"-c", "ulimit -v 600000; exec \"$0\" --size 16384x16384 -o big.bmp", GYREL_RENDER});
  ASSERT_TRUE(process.waitForStarted());
  const Outcome run = Finish(process);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "gyrel-render: big.bmp: " + QString::fromLocal8Bit(std::strerror(ENOMEM)) + "\n");
  EXPECT_TRUE(Entries(dir_.path()).isEmpty());
}

}  // namespace
