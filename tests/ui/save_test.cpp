// Save through the real window: the file it writes, byte by byte, and how the command leaves the
// window when it succeeds and when it fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <vector>

#include "engine/paint/figure.h"
#include "output/files/atomic_file.h"
#include "platform/canvas/raster_canvas.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/push_button.h"
#include "platform/widgets/radio_group.h"
#include "platform/widgets/spin_edit.h"
#include "tests/support/bmp_bytes.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/qt_test_support.h"
#include "tests/support/row_name.h"
#include "tests/support/scoped_temporary_cwd.h"
#include "tests/support/test_support.h"
#include "ui/window/Unit1.h"

namespace {

const std::string kDefaultName = "Gyrel100043_10001.bmp";

std::vector<uint8_t> ReadBytes(const std::string& name) {
  const QByteArray bytes = ScopedTemporaryCwd::ReadFile(name);
  return {bytes.begin(), bytes.end()};
}

// The picture Save must produce: the window's settings with Slow 1, painted on a fresh white
// surface of the size.
RasterCanvas ExpectedPicture(const TForm1& form, int32_t width, int32_t height,
                             int32_t background) {
  FigureSettings settings = form.Snapshot();
  settings.slow = 1;
  RasterCanvas canvas(width, height);
  PaintFigure(canvas, width, height, background, settings);
  return canvas;
}

// Compares the pixel rows of a BMP file with a picture: row y of the picture is row H - 1 - y of
// the file, each pixel blue, green, red, 0. Reports the first difference.
testing::AssertionResult FileHoldsPicture(const std::vector<uint8_t>& file,
                                          const RasterCanvas& picture) {
  const int32_t width = picture.Width();
  const int32_t height = picture.Height();
  if (file.size() != 54 + size_t(width) * height * 4)
    return testing::AssertionFailure() << "file of " << file.size() << " bytes";
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const size_t at = 54 + (size_t(height - 1 - y) * width + x) * 4;
      const TColor color = picture.Pixel(x, y);
      const uint8_t expected[] = {uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color), 0};
      if (!std::equal(expected, expected + 4, file.begin() + at))
        return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs";
    }
  }
  return testing::AssertionSuccess();
}

class SaveTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ShowAndActivate(form_)); }

  // Runs `command` and returns the texts of the boxes it showed, which the test closes; "" when
  // none came up.
  QString BoxesShownBy(const std::function<void()>& command) {
    boxes_.Clear();
    command();
    const QString texts = boxes_.Texts().join(QStringLiteral(" | "));
    boxes_.Clear();
    return texts;
  }

  // A mouse click on Save.
  QString ClickSave() {
    return BoxesShownBy([this] { QTest::mouseClick(form_.Button4, Qt::LeftButton); });
  }

  // Shows Panel4 the way a user does, by a click on "else", and picks size and background.
  void ChooseSizeAndBackground(int size, int background) {
    if (form_.Panel4->isHidden()) QTest::mouseClick(form_.Panel3, Qt::LeftButton);
    ASSERT_TRUE(form_.Panel4->isVisible());
    QTest::mouseClick(form_.RadioGroup2->Button(size), Qt::LeftButton);
    QTest::mouseClick(form_.RadioGroup1->Button(background), Qt::LeftButton);
    ASSERT_EQ(form_.RadioGroup2->ItemIndex(), size);
    ASSERT_EQ(form_.RadioGroup1->ItemIndex(), background);
  }

  ScopedTemporaryCwd cwd_;
  ModalBoxCloser boxes_;
  TForm1 form_;
};

TEST_F(SaveTest, DefaultSettingsGiveTheDefaultFile) {
  EXPECT_EQ(ClickSave(), "");
  EXPECT_EQ(ScopedTemporaryCwd::Entries(), QStringList{QString::fromStdString(kDefaultName)});
  const std::vector<uint8_t> file = ReadBytes(kDefaultName);
  ExpectPlain32BitHeaders(file, 800, 600, 1920054);

  const RasterCanvas expected = ExpectedPicture(form_, 800, 600, 0);
  EXPECT_TRUE(FileHoldsPicture(file, expected));
}

// The figure's lowest point lies near the bottom edge and the legend in the lower half of the
// picture, to the right of the figure: bottom row first, both come early in the file.
TEST_F(SaveTest, RowsRunFromTheBottomUp) {
  EXPECT_EQ(ClickSave(), "");
  const std::vector<uint8_t> file = ReadBytes(kDefaultName);
  ASSERT_EQ(file.size(), 1920054u);
  const auto rowHasInk = [&](int row, int fromX, int toX) {
    for (int x = fromX; x < toX; ++x) {
      const size_t at = 54 + (size_t(row) * 800 + x) * 4;
      if (file[at] || file[at + 1] || file[at + 2]) return true;  // anything but black
    }
    return false;
  };
  const int figureRight = 585, legendLeft = 600;

  const RasterCanvas picture = ExpectedPicture(form_, 800, 600, 0);
  int lowestFigureY = -1;
  for (int y = 599; y >= 0 && lowestFigureY < 0; --y)
    for (int x = 0; x < figureRight && lowestFigureY < 0; ++x)
      if (picture.Pixel(x, y) != 0) lowestFigureY = y;
  ASSERT_GT(lowestFigureY, 500);

  int firstFigureRow = -1;
  for (int row = 0; row < 600 && firstFigureRow < 0; ++row)
    if (rowHasInk(row, 0, figureRight)) firstFigureRow = row;
  EXPECT_EQ(firstFigureRow, 599 - lowestFigureY);

  int legendRows = 0;
  for (int row = 0; row < 600; ++row) {
    if (!rowHasInk(row, legendLeft, 800)) continue;
    ++legendRows;
    EXPECT_LT(row, 300) << "legend ink in file row " << row;
  }
  EXPECT_GT(legendRows, 0);
}

// Every size on either background, saved one after the other into the same directory: each file
// replaces the one before and holds exactly the picture Slow 1 paints.
TEST_F(SaveTest, EverySizeOnEitherBackground) {
  struct Case {
    int size;
    int background;
    int32_t width, height;
    uint32_t fileSize;
  };
  const Case cases[] = {
      {0, 1, 640, 480, 1228854},
      {1, 0, 800, 600, 1920054},
      {2, 1, 1024, 768, 3145782},
      {3, 0, 1280, 960, 4915254},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << " x " << c.height << " background " << c.background);
    ChooseSizeAndBackground(c.size, c.background);
    EXPECT_EQ(ClickSave(), "");

    EXPECT_EQ(ScopedTemporaryCwd::Entries(), QStringList{QString::fromStdString(kDefaultName)});
    const std::vector<uint8_t> file = ReadBytes(kDefaultName);
    ExpectPlain32BitHeaders(file, c.width, c.height, c.fileSize);
    ASSERT_EQ(file.size(), c.fileSize);
    // The bottom right corner is background: white FF FF FF, black 00 00 00.
    const uint8_t level = c.background ? 0xFF : 0x00;
    const size_t corner = 54 + size_t(c.width - 1) * 4;
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + corner, file.begin() + corner + 4),
              (std::vector<uint8_t>{level, level, level, 0}));
    EXPECT_TRUE(FileHoldsPicture(file, ExpectedPicture(form_, c.width, c.height, c.background)));
  }
}

TEST_F(SaveTest, SavesWithSlowOneAndPutsSlowBack) {
  form_.SpinEdit4->SetValue(41);
  EXPECT_EQ(ClickSave(), "");
  EXPECT_EQ(form_.SpinEdit4->Text(), "41");

  const RasterCanvas expected = ExpectedPicture(form_, 800, 600, 0);
  EXPECT_TRUE(FileHoldsPicture(ReadBytes(kDefaultName), expected));
  // Make sure the comparison tells the two apart at all.
  FigureSettings slow41 = form_.Snapshot();
  ASSERT_EQ(slow41.slow, 41);
  RasterCanvas withSlow41(800, 600);
  PaintFigure(withSlow41, 800, 600, 0, slow41);
  EXPECT_NE(withSlow41.Image(), expected.Image());
}

// Alt+S leaves the focus in Slow's box, so the text is read as it stands: not a number reads as
// the minimum 1, and 200 is put back clamped to 100.
TEST_F(SaveTest, SlowComesBackAsTheBoxReportedIt) {
  struct Case {
    const char* what;
    bool paste;
    const char* text;
    const char* afterwards;
  };
  const Case cases[] = {{"pasted abc", true, "abc", "1"}, {"typed 200", false, "200", "100"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QLineEdit* editor = form_.SpinEdit4->Editor();
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(4, editor->height() / 2));
    ASSERT_TRUE(editor->hasFocus());
    if (c.paste) {
      PasteInto(editor, c.text);
    } else {
      PressControlKey(editor, Qt::Key_A);
      QTest::keyClicks(editor, c.text);
    }
    ASSERT_EQ(form_.SpinEdit4->Text(), c.text);

    EXPECT_EQ(BoxesShownBy([editor] { QTest::keyClick(editor, Qt::Key_S, Qt::AltModifier); }), "");
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(form_.SpinEdit4->Text(), c.afterwards);
    EXPECT_EQ(ReadBytes(kDefaultName).size(), 1920054u);
    ASSERT_TRUE(QFile::remove(QString::fromStdString(kDefaultName)));
  }
}

// A save that fails shows the error box, keeps what was under the name and leaves nothing else
// behind, and still puts Slow back.
const QByteArray kOldBytes("an earlier picture");

bool OldFileKept() {
  ::chmod(kDefaultName.c_str(), 0644);
  return ScopedTemporaryCwd::ReadFile(kDefaultName) == kOldBytes;
}

struct FailedSaveCase {
  const char* name;
  std::function<void()> prepare;
  bool fullAfterShortWrite;  // the third write stores less than asked, the next none
  const char* message;
  std::function<bool()> kept;
};

const FailedSaveCase kFailedSaveCases[] = {
    {"read-only file",
     [] {
       ScopedTemporaryCwd::WriteFile(kDefaultName, kOldBytes);
       ::chmod(kDefaultName.c_str(), 0444);
     },
     false, "ファイル Gyrel100043_10001.bmp を作成できません.", OldFileKept},
    {"directory of that name", [] { QDir().mkdir(QString::fromStdString(kDefaultName)); }, false,
     "ファイル Gyrel100043_10001.bmp を作成できません.",
     [] { return QFileInfo(QString::fromStdString(kDefaultName)).isDir(); }},
    {"disk full after a short write",
     [] { ScopedTemporaryCwd::WriteFile(kDefaultName, kOldBytes); }, true,
     "ストリームへの書き込みエラー.", OldFileKept},
};

class FailedSaveTest : public SaveTest, public testing::WithParamInterface<FailedSaveCase> {};

TEST_P(FailedSaveTest, FailedSavesKeepTheEarlierFile) {
  const QString name = QString::fromStdString(kDefaultName);
  const FailedSaveCase& c = GetParam();
  ScopedTemporaryCwd cwd;
  c.prepare();
  form_.SpinEdit4->SetValue(41);
  int writes = 0;
  ScopedWriteFunction fault([&](int fd, const void* data, size_t size) -> ssize_t {
    ++writes;
    if (writes == 3 && c.fullAfterShortWrite) return ::write(fd, data, size - 1);
    if (writes == 4 && c.fullAfterShortWrite) {
      errno = ENOSPC;
      return -1;
    }
    return ::write(fd, data, size);
  });

  EXPECT_EQ(ClickSave(), QString::fromUtf8(c.message));
  EXPECT_EQ(form_.SpinEdit4->Text(), "41");
  EXPECT_EQ(ScopedTemporaryCwd::Entries(), QStringList{name});
  EXPECT_TRUE(c.kept());
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedSaveTest, testing::ValuesIn(kFailedSaveCases), RowNamed());

// Save removes only its own leftovers, keeps a private picture private and writes through a link
// to the picture it leads to.
// Hidden files of other programs, under the id of a process that is gone.
QStringList OthersFiles(const std::string& gone) {
  return {QString::fromStdString(".bashrc." + gone + "-1.tmp"),
          QString::fromStdString(".notes.txt." + gone + "-3.tmp")};
}

bool SavedPicture(const std::string& file) {
  return ReadBytes(file).size() == 1920054;
}

// What is there before Save, and what must be after; both given the id of a process that is gone.
struct OthersFilesCase {
  const char* name;
  std::function<void(const std::string& gone)> prepare;
  std::function<void(const std::string& gone)> check;
};

const OthersFilesCase kOthersFilesCases[] = {
    {"others' hidden files",
     [](const std::string& gone) {
       const QStringList others = OthersFiles(gone);
       for (const QString& other : others)
         ScopedTemporaryCwd::WriteFile(other.toStdString(), "not Gyrel's");
       ScopedTemporaryCwd::WriteFile("." + kDefaultName + "." + gone + "-0.tmp", "ours");
     },
     [](const std::string& gone) {
       const QStringList others = OthersFiles(gone);
       EXPECT_EQ(ScopedTemporaryCwd::Entries(),
                 others + QStringList{QString::fromStdString(kDefaultName)});
       for (const QString& other : others)
         EXPECT_EQ(ScopedTemporaryCwd::ReadFile(other.toStdString()), "not Gyrel's");
     }},
    {"a private picture",
     [](const std::string&) {
       ScopedTemporaryCwd::WriteFile(kDefaultName, "an earlier picture");
       ASSERT_EQ(::chmod(kDefaultName.c_str(), 0600), 0);
     },
     [](const std::string&) {
       struct stat info;
       ASSERT_EQ(::stat(kDefaultName.c_str(), &info), 0);
       EXPECT_EQ(info.st_mode & 07777, 0600u);
       EXPECT_TRUE(SavedPicture(kDefaultName));
     }},
    {"a link to the picture",
     [](const std::string&) {
       ASSERT_TRUE(QDir().mkdir("pictures"));
       ScopedTemporaryCwd::WriteFile("pictures/kept.bmp", "an earlier picture");
       ASSERT_EQ(::symlink("pictures/kept.bmp", kDefaultName.c_str()), 0);
     },
     [](const std::string&) {
       const QString name = QString::fromStdString(kDefaultName);
       EXPECT_EQ(QFileInfo(name).symLinkTarget(),
                 QFileInfo("pictures/kept.bmp").absoluteFilePath());
       EXPECT_TRUE(SavedPicture("pictures/kept.bmp"));
       EXPECT_EQ(ScopedTemporaryCwd::Entries(), (QStringList{name, "pictures"}));
       EXPECT_EQ(QDir("pictures").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"kept.bmp"});
     }},
};

class OthersFilesSaveTest : public SaveTest, public testing::WithParamInterface<OthersFilesCase> {};

TEST_P(OthersFilesSaveTest, SaveRespectsOthersFilesModesAndLinks) {
  const std::string gone = UnusedProcessId();
  const OthersFilesCase& c = GetParam();
  ScopedTemporaryCwd cwd;
  c.prepare(gone);
  EXPECT_EQ(ClickSave(), "");
  c.check(gone);
}

INSTANTIATE_TEST_SUITE_P(Files, OthersFilesSaveTest, testing::ValuesIn(kOthersFilesCases),
                         RowNamed());

}  // namespace
