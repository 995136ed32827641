// gyrel-render's bash completion, run by bash itself: it offers exactly the options --help lists,
// and the values of the options that have fixed ones.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// What the completion offers for the words typed so far, the last being completed, sorted.
QStringList Offered(const QStringList& words, const QString& directory = QDir::currentPath()) {
  // bash parses extended patterns by the setting in force when it reads them, so extglob is
  // switched on before the completion is sourced. The script then fills COMP_WORDS by hand, as
  // bash does when Tab is pressed.
  QString script = QStringLiteral("shopt -s extglob; source '" GYREL_BASH_COMPLETION
                                  "'; COMP_WORDS=(gyrel-render");
  // The quotes keep an empty last word as an array element of its own. A word with a single quote
  // in it would end the quoting early, so callers must not pass one.
  for (const QString& word : words)
    script += " '" + word + "'";
  // COMP_WORDS starts with the program's name, so the index of the last word equals words.size():
  // for "--side" and "" it is 2, the empty word. With nothing to offer, printf still prints one
  // blank line, which SkipEmptyParts drops below.
  script += QStringLiteral("); COMP_CWORD=%1; _gyrel_render; printf '%s\\n' \"${COMPREPLY[@]}\"")
                .arg(words.size());
  QProcess bash;
  bash.setWorkingDirectory(directory);
  bash.start(QStringLiteral("bash"), {QStringLiteral("--norc"), QStringLiteral("-c"), script});
  EXPECT_TRUE(bash.waitForFinished(30000));
  EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
  QStringList offered =
      QString::fromUtf8(bash.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  offered.sort();
  return offered;
}

// The long options --help lists, sorted.
QStringList HelpOptions() {
  QProcess render;
  render.start(QStringLiteral(GYREL_RENDER), {QStringLiteral("--help")});
  EXPECT_TRUE(render.waitForFinished(30000));
  QStringList options;
  // An option's line starts two blanks in; its description's continuation lines further.
  const QRegularExpression option(QStringLiteral("^  (?:-\\w, )?(--[\\w-]+)"));
  for (const QString& line : QString::fromUtf8(render.readAllStandardOutput()).split('\n')) {
    const QRegularExpressionMatch match = option.match(line);
    // The optional group steps over a short form before the long one, so just the long name is
    // captured. Lines that match nothing, such as headings, are passed over.
    if (match.hasMatch()) options << match.captured(1);
  }
  options.sort();
  return options;
}

TEST(RenderCompletion, OffersExactlyTheOptionsHelpLists) {
  const QStringList help = HelpOptions();
  // Guards the comparison below: if --help printed nothing and the completion offered nothing, two
  // empty lists would be equal.
  ASSERT_GT(help.size(), 20);
  EXPECT_TRUE(help.contains("--layer") && help.contains("--colours") && help.contains("--help"));
  EXPECT_EQ(Offered({"--"}), help);
  EXPECT_EQ(Offered({"--co"}),
            (QStringList{"--colours", "--contact-sheet", "--copies", "--corner"}));
}

TEST(RenderCompletion, OffersTheValuesOfOptionsThatHaveFixedOnes) {
  // An empty last word asks for all the values and a prefix narrows them; an empty list means that
  // nothing may be offered. The expected values stand in sorted order, because Offered sorts what
  // it returns.
  const struct {
    QStringList words;
    QStringList offered;
  } cases[] = {
      {{"--side", ""}, {"in", "out"}},
      {{"--movement", "r"}, {"real"}},
      {{"--step", "1"}, {"1", "18"}},
      {{"--track", ""}, {"lobed", "polygon", "ring"}},
      {{"--track", "p"}, {"polygon"}},
      {{"--sides", "1"}, {"10", "11", "12"}},
      {{"--background", ""}, {"black", "none", "white"}},
      {{"--legend", "o"}, {"off", "on"}},
      {{"--colours", ""}, {"wheel"}},
      {{"--format", ""},
       {"bmp", "gcode", "gyrel", "hpgl", "nc", "ngc", "pdf", "plt", "png", "svg", "thr"}},
      {{"--origin", ""}, {"centre", "lower-left", "upper-left"}},
      {{"--origin", "l"}, {"lower-left"}},
      {{"--pen-lift", ""}, {"laser:", "servo:", "z:"}},
      {{"--sample", "1"}, {"1", "10"}},
      {{"--page", "L"}, {"Legal", "Letter"}},
      {{"--page", ""}, {"A2", "A3", "A4", "A5", "Legal", "Letter", "Tabloid"}},
      {{"--size", "1"}, {"1024x768", "1280x960"}},
      {{"--gear1", ""}, {}},
      {{"--turn", ""}, {}},
      {{"--layer", ""}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.join(' ').toStdString());
    EXPECT_EQ(Offered(c.words), c.offered);
  }
  // --like offers designs and pictures, and folders; -o any file.
  QTemporaryDir dir;
  // The files stay empty, since completion goes by name. c.txt is the one --like must leave out
  // and -o must show.
  for (const char* name : {"a.gyrel", "b.png", "c.txt", "e.ngc"}) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(QDir(dir.path()).mkdir("d"));
  EXPECT_EQ(Offered({"--like", ""}, dir.path()), (QStringList{"a.gyrel", "b.png", "d", "e.ngc"}));
  EXPECT_EQ(Offered({"-o", ""}, dir.path()),
            (QStringList{"a.gyrel", "b.png", "c.txt", "d", "e.ngc"}));
}

TEST(RenderCompletion, OffersTheAnimationsValuesAndFiles) {
  EXPECT_EQ(Offered({"--gears", ""}), (QStringList{"off", "on"}));
  EXPECT_EQ(Offered({"--fps", ""}), QStringList());
  EXPECT_EQ(Offered({"--animate", ""}), QStringList());
  // --like reads designs back out of animations too.
  QTemporaryDir dir;
  // b.WEBM checks that the extension is matched whatever its case, and e.avi that other videos are
  // left out.
  for (const char* name : {"a.mp4", "b.WEBM", "c.gif", "d.webp", "e.avi"}) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(Offered({"--like", ""}, dir.path()),
            (QStringList{"a.mp4", "b.WEBM", "c.gif", "d.webp"}));
}

}  // namespace
