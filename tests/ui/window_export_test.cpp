// Export from the drawing area's menu and settings back from a dropped picture, on the real
// window driven with mouse and key events.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "output/design/picture_settings.h"
#include "output/files/atomic_file.h"
#include "output/picture/picture_export.h"
#include "output/read/embedded_settings.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/push_button.h"
#include "platform/widgets/radio_group.h"
#include "platform/widgets/spin_edit.h"
#include "tests/support/crafted_pictures.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/picture_names.h"
#include "tests/support/qt_test_support.h"
#include "tests/support/row_name.h"
#include "tests/support/scoped_temporary_cwd.h"
#include "tests/support/test_support.h"
#include "tests/support/todays_settings.h"
#include "tests/support/widgets_test_support.h"
#include "ui/window/Unit1.h"

namespace {

// The exports, then the design commands (tested in design_window_test.cpp).
const QStringList kEntries = {QStringLiteral("Export PNG\u2026"),
                              QStringLiteral("Export SVG\u2026"),
                              QStringLiteral("Export PDF\u2026"),
                              QStringLiteral("Export for plotter\u2026"),
                              QStringLiteral("Export view\u2026"),
                              QStringLiteral("(separator)"),
                              QStringLiteral("Add to picture"),
                              QStringLiteral("Undo"),
                              QStringLiteral("Redo"),
                              QStringLiteral("(separator)"),
                              QStringLiteral("Layers\u2026"),
                              QStringLiteral("Explore\u2026"),
                              QStringLiteral("Live drawing"),
                              QStringLiteral("Open design\u2026"),
                              QStringLiteral("Save design\u2026"),
                              QStringLiteral("(separator)"),
                              QStringLiteral("Play"),
                              QStringLiteral("(separator)"),
                              QStringLiteral("Surprise me"),
                              QStringLiteral("Find\u2026")};
const PictureFormat kEntryFormats[] = {PictureFormat::kPng, PictureFormat::kSvg,
                                       PictureFormat::kPdf};
// Their file dialogs' filters.
const char* const kEntryFilters[] = {"PNG picture (*.png)", "SVG picture (*.svg)",
                                     "PDF picture (*.pdf)"};
const int kSaveDesignEntry =
    static_cast<int>(kEntries.indexOf(QStringLiteral("Save design\u2026")));

// A point of the client area left of every panel.
const QPoint kDrawingPoint(100, 120);

QMenu* OpenMenu() {
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

void CloseMenu() {
  if (QMenu* menu = OpenMenu()) menu->close();
}

QStringList EntryTexts(const QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions())
    texts << (action->isSeparator() ? QStringLiteral("(separator)") : action->text());
  return texts;
}

QString InCwd(const std::string& name) {
  return QDir::current().absoluteFilePath(QString::fromStdString(name));
}

// What the save dialog showed when it came up.
struct DialogSeen {
  bool shown = false;
  QString directory;
  QString fileName;
  QStringList filters;
  bool nonNative = false;
  bool saving = false;
};

class WindowTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ShowAndActivate(form_)); }
  void TearDown() override { CloseMenu(); }

  // A right click as the platform delivers it: to the window, which hands the press to the
  // widget under it and then asks for a context menu.
  void RightClick(QWidget* widget, QPoint point) {
    QTest::mouseClick(form_.windowHandle(), Qt::RightButton, {}, widget->mapTo(&form_, point));
  }
  void RightClick(QWidget* widget) { RightClick(widget, widget->rect().center()); }

  // Shows Panel4 the way a user does: a click on "else".
  void ShowPanel4() {
    if (form_.Panel4->isHidden()) QTest::mouseClick(form_.Panel3, Qt::LeftButton);
    ASSERT_TRUE(form_.Panel4->isVisible());
  }

  ScopedTemporaryCwd cwd_;
  TForm1 form_;
};

// ---------------------------------------------------------------------------------------------
// The menu

TEST_F(WindowTest, RightClickOnTheDrawingAreaOpensTheExportMenu) {
  RightClick(&form_, kDrawingPoint);
  QMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(EntryTexts(*menu), kEntries);
  // Undo and Redo are greyed while there is nothing to undo or redo.
  for (const QAction* action : menu->actions()) {
    EXPECT_EQ(action->isEnabled(), action->text() != "Undo" && action->text() != "Redo")
        << action->text().toStdString();
  }
  // Where the click was.
  EXPECT_EQ(menu->pos(), form_.mapToGlobal(kDrawingPoint));
  // Escape closes it and nothing is written.
  QTest::keyClick(menu, Qt::Key_Escape);
  EXPECT_EQ(OpenMenu(), nullptr);
  EXPECT_TRUE(ScopedTemporaryCwd::Entries().isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), form_.SpinEdit1->Editor());
}

// The Menu button opens the same menu, takes no focus and no tab stop, and sits in the free foot
// of the right-hand panel, clear of every control there.
TEST_F(WindowTest, TheMenuButtonOpensTheSameMenu) {
  QPushButton* button = form_.MenuButton;
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isVisible());
  EXPECT_EQ(button->parentWidget(), form_.Panel1);
  EXPECT_TRUE(form_.Panel1->rect().contains(button->geometry()));
  for (const QWidget* other : form_.Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (other != button) {
      EXPECT_FALSE(other->geometry().intersects(button->geometry()))
          << other->metaObject()->className();
    }
  }
  EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);

  QTest::mouseClick(button, Qt::LeftButton);
  QMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(EntryTexts(*menu), kEntries);
  // Below the button (moved sideways, or up, only as far as the screen asks).
  const int below = button->mapToGlobal(QPoint(0, button->height())).y();
  const QRect screen = menu->screen()->availableGeometry();
  EXPECT_EQ(menu->pos().y(), std::min(below, screen.bottom() + 1 - menu->height()));
  QTest::keyClick(menu, Qt::Key_Escape);
  EXPECT_EQ(OpenMenu(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), form_.SpinEdit1->Editor());
}

// A place on the window that is no drawing area: the widget, and the point on it (none: its
// centre).
struct NoMenuCase {
  const char* name;
  QWidget* (*widget)(TForm1& form);
  std::optional<QPoint> point;
};

const NoMenuCase kNoMenuCases[] = {
    {"Panel1 between controls", [](TForm1& f) -> QWidget* { return f.Panel1; }, QPoint(50, 400)},
    {"Panel4 between controls", [](TForm1& f) -> QWidget* { return f.Panel4; }, QPoint(60, 420)},
    {"Draw button", [](TForm1& f) -> QWidget* { return f.Button1; }, std::nullopt},
    {"a size button", [](TForm1& f) -> QWidget* { return f.RadioGroup2->Button(0); }, QPoint(4, 4)},
    {"the Cycle display", [](TForm1& f) -> QWidget* { return f.Panel2; }, QPoint(4, 4)},
    {"else", [](TForm1& f) -> QWidget* { return f.Panel3; }, QPoint(4, 4)},
    {"the logo", [](TForm1& f) -> QWidget* { return f.Image1; }, QPoint(4, 4)},
};

class WindowNoMenuTest : public WindowTest, public testing::WithParamInterface<NoMenuCase> {};

TEST_P(WindowNoMenuTest, NoExportMenuOnThePanelsOrTheControls) {
  ShowPanel4();
  const NoMenuCase& c = GetParam();
  QWidget* widget = c.widget(form_);
  RightClick(widget, c.point.value_or(widget->rect().center()));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  CloseMenu();
}

INSTANTIATE_TEST_SUITE_P(Places, WindowNoMenuTest, testing::ValuesIn(kNoMenuCases), RowNamed());

TEST_F(WindowTest, AnEditBoxKeepsItsOwnMenuAndTheStripUnderPanel4IsDrawingArea) {
  ShowPanel4();
  // An edit box keeps its own menu.
  RightClick(form_.SpinEdit1->Editor());
  ASSERT_NE(OpenMenu(), nullptr);
  EXPECT_NE(EntryTexts(*OpenMenu()), kEntries);
  CloseMenu();

  // The strip Panel4 covered is drawing area again once it is hidden.
  const QPoint underPanel4 = form_.Panel4->geometry().center();
  QTest::mouseClick(form_.Button5, Qt::LeftButton);
  ASSERT_TRUE(form_.Panel4->isHidden());
  RightClick(&form_, underPanel4);
  ASSERT_NE(OpenMenu(), nullptr);
  EXPECT_EQ(EntryTexts(*OpenMenu()), kEntries);
}

// The menu key goes to the control with the focus; the form has it itself only when none has.
TEST_F(WindowTest, MenuKeyOpensTheMenuOnlyWhenTheFormItselfHasIt) {
  const auto pressMenuKey = [this] {
    // What the platform sends the window for the key.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(form_.windowHandle(), &key);
  };
  form_.Button1->setFocus();
  ASSERT_TRUE(form_.Button1->hasFocus());
  pressMenuKey();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

  form_.RadioGroup6->Button(1)->setFocus();
  pressMenuKey();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

  QApplication::focusWidget()->clearFocus();
  ASSERT_EQ(form_.focusWidget(), nullptr);
  pressMenuKey();
  ASSERT_NE(OpenMenu(), nullptr);
  EXPECT_EQ(EntryTexts(*OpenMenu()), kEntries);
}

// ---------------------------------------------------------------------------------------------
// Export

class ExportTest : public WindowTest {
 protected:
  // Settings unlike the defaults in every control that reaches the picture, Slow included.
  void ChooseSettings() {
    form_.SpinEdit1->SetValue(96);
    form_.SpinEdit2->SetValue(30);
    form_.SpinEdit3->SetValue(7);
    form_.SpinEdit4->SetValue(5);
    ShowPanel4();
    for (QAbstractButton* button :
         {form_.RadioGroup6->Button(2), form_.RadioGroup3->Button(1), form_.RadioGroup4->Button(0),
          form_.RadioGroup1->Button(1), form_.RadioGroup2->Button(0)}) {
      QTest::mouseClick(button, Qt::LeftButton);
    }
  }

  // Chooses menu entry `entry` after a right click on the drawing area, answers the save dialog
  // with `answer` and returns the texts of the boxes that came up after it, which `boxAnswer`
  // answers. What the dialog showed is in seen_.
  QStringList Export(int entry, const std::function<void(QFileDialog&)>& answer,
                     ModalBoxCloser::Answer boxAnswer = {}) {
    seen_ = DialogSeen();
    std::optional<ModalBoxCloser> boxes;
    QTimer driver;
    driver.setInterval(0);
    QObject::connect(&driver, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || !modal->isVisible() || boxes) return;
      // From here on every box is recorded and closed, a dialog the answer left open included.
      boxes.emplace(boxAnswer);
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (dialog == nullptr) return;
      seen_.shown = true;
      seen_.directory = dialog->directory().absolutePath();
      seen_.fileName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
      seen_.filters = dialog->nameFilters();
      seen_.nonNative = dialog->testOption(QFileDialog::DontUseNativeDialog);
      seen_.saving = dialog->acceptMode() == QFileDialog::AcceptSave;
      answer(*dialog);
    });
    driver.start();

    RightClick(&form_, kDrawingPoint);
    QMenu* menu = OpenMenu();
    if (menu == nullptr) {
      ADD_FAILURE() << "no menu";
      return {};
    }
    QAction* action = menu->actions().value(entry);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    EXPECT_TRUE(seen_.shown) << "no save dialog";
    return boxes ? boxes->Texts() : QStringList();
  }

  // QFileDialog's own accept, which asks before replacing a file, through QDialog's public one.
  static void Accept(QFileDialog& dialog) { static_cast<QDialog&>(dialog).accept(); }

  DialogSeen seen_;
};

// Save design offers Save's name as a .gyrel file and writes the design text there.
TEST_F(ExportTest, SaveDesignOffersSavesNameAsADesignFile) {
  ChooseSettings();
  EXPECT_EQ(Export(kSaveDesignEntry, Accept), QStringList());
  EXPECT_EQ(seen_.fileName, QStringLiteral("Gyrel096030_07210.gyrel"));
  EXPECT_EQ(seen_.filters, QStringList{QStringLiteral("Gyrel design (*.gyrel)")});
  EXPECT_TRUE(seen_.nonNative);
  EXPECT_TRUE(seen_.saving);
  EXPECT_EQ(ScopedTemporaryCwd::Entries(), QStringList{QStringLiteral("Gyrel096030_07210.gyrel")});
  EXPECT_TRUE(ScopedTemporaryCwd::ReadFile("Gyrel096030_07210.gyrel").startsWith("Gyrel"));
}

// Every format under the name Save gives, with Save's settings and Slow 1; the PNG holds Save's
// very pixels.
TEST_F(ExportTest, WritesSavesPictureUnderSavesName) {
  ChooseSettings();
  const std::string base = "Gyrel096030_07210";
  QStringList written;
  for (int entry = 0; entry < 3; ++entry) {
    const PictureFormat format = kEntryFormats[entry];
    const std::string name = base + DotExtension(format);
    SCOPED_TRACE(name);
    EXPECT_EQ(Export(entry, Accept), QStringList());
    EXPECT_EQ(seen_.directory, QDir::currentPath());
    EXPECT_EQ(seen_.fileName, QString::fromStdString(name));
    EXPECT_EQ(seen_.filters, QStringList{QString::fromUtf8(kEntryFilters[entry])});
    EXPECT_TRUE(seen_.nonNative);
    EXPECT_TRUE(seen_.saving);

    written << QString::fromStdString(name);
    written.sort();
    EXPECT_EQ(ScopedTemporaryCwd::Entries(), written);
    const std::optional<CarriedSettings> carried = ReadPictureSettings(name);
    ASSERT_TRUE(carried.has_value());
    EXPECT_EQ(carried->g1, 96);
    EXPECT_EQ(carried->g2, 30);
    EXPECT_EQ(carried->hole, 7);
    EXPECT_EQ(carried->slow, 1);
    EXPECT_EQ(carried->colorStepIndex, 2);
    EXPECT_EQ(carried->side, 1);
    EXPECT_EQ(carried->movement, 0);
    EXPECT_EQ(carried->background, 1);
    EXPECT_EQ(carried->width, 640);
    EXPECT_EQ(carried->height, 480);
    // The box itself was never touched.
    EXPECT_EQ(form_.SpinEdit4->Text(), QStringLiteral("5"));
  }

  QTest::mouseClick(form_.Button4, Qt::LeftButton);
  const QImage saved(QString::fromStdString(base + ".bmp"));
  const QImage exported(QString::fromStdString(base + ".png"));
  ASSERT_EQ(saved.size(), QSize(640, 480));
  EXPECT_TRUE(SameImage(exported, saved));
}

// A name typed into the dialog, without its extension.
TEST_F(ExportTest, WritesUnderATypedName) {
  const auto typeName = [](QFileDialog& dialog) {
    QLineEdit* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("curve"));
    Accept(dialog);
  };
  EXPECT_EQ(Export(1, typeName), QStringList());
  EXPECT_EQ(ScopedTemporaryCwd::Entries(), QStringList{QStringLiteral("curve.svg")});
  const std::optional<CarriedSettings> carried = ReadPictureSettings("curve.svg");
  ASSERT_TRUE(carried.has_value());
  EXPECT_EQ(carried->g1, 100);
  EXPECT_EQ(carried->width, 800);
}

TEST_F(ExportTest, CancelWritesNothing) {
  for (int entry = 0; entry < 3; ++entry) {
    SCOPED_TRACE(kEntries[entry].toStdString());
    EXPECT_EQ(Export(entry, [](QFileDialog& dialog) { dialog.reject(); }), QStringList());
    EXPECT_TRUE(ScopedTemporaryCwd::Entries().isEmpty());
  }
}

// A file that cannot be written shows the error box with its name and keeps what was there.
const std::string kFailedName = "Gyrel100043_10001.png";
const char kCannotCreate[] = "ファイル %1 を作成できません.";

struct FailureCase {
  const char* name;
  bool oldFile;
  bool readOnly;
  std::string target;  // the name given in the dialog, relative to the current directory
  bool shortWrite;
  const char* message;  // %1 is the target's full path
};

const FailureCase kFailureCases[] = {
    {"read-only file", true, true, kFailedName, false, kCannotCreate},
    {"short write", true, false, kFailedName, true, "ストリームへの書き込みエラー."},
    {"folder that does not exist", false, false, "missing/curve.png", false, kCannotCreate},
};

class ExportFailureTest : public ExportTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(ExportFailureTest, FailuresReachTheErrorBox) {
  const std::string& name = kFailedName;
  const QByteArray oldBytes("an earlier picture");
  const auto answerYes = [](QMessageBox& box) {
    return ButtonWithText(box, QStringLiteral("Yes"));
  };
  const FailureCase& c = GetParam();
  const QString message = QString::fromUtf8(c.message);
  ScopedTemporaryCwd cwd;
  if (c.oldFile) ScopedTemporaryCwd::WriteFile(name, oldBytes);
  if (c.readOnly) ::chmod(name.c_str(), 0444);
  const QStringList before = ScopedTemporaryCwd::Entries();
  ScopedWriteFunction fault([&](int fd, const void* data, size_t size) -> ssize_t {
    return ::write(fd, data, c.shortWrite ? size - 1 : size);
  });
  const QString target = InCwd(c.target);
  const auto answer = [&](QFileDialog& dialog) {
    dialog.selectFile(target);
    Accept(dialog);
  };
  QStringList expected;
  // The dialog asks first before a file is replaced.
  if (c.oldFile) {
    expected << QStringLiteral("%1 already exists.\nDo you want to replace it?")
                    .arg(QString::fromStdString(name));
  }
  expected << (message.contains(QLatin1String("%1")) ? message.arg(target) : message);

  EXPECT_EQ(Export(0, answer, answerYes), expected);
  EXPECT_EQ(ScopedTemporaryCwd::Entries(), before);
  if (c.oldFile) {
    ::chmod(name.c_str(), 0644);
    EXPECT_EQ(ScopedTemporaryCwd::ReadFile(name), oldBytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Failures, ExportFailureTest, testing::ValuesIn(kFailureCases), RowNamed());

// ---------------------------------------------------------------------------------------------
// Dropping

// Every setting the window shows, as text, to tell "nothing changed" with one comparison.
QStringList ControlState(const TForm1& f) {
  QStringList state;
  for (const TSpinEdit* box : {f.SpinEdit1, f.SpinEdit2, f.SpinEdit3, f.SpinEdit4})
    state << box->Text();
  for (const TRadioGroup* group :
       {f.RadioGroup6, f.RadioGroup3, f.RadioGroup4, f.RadioGroup1, f.RadioGroup2}) {
    state << QString::number(group->ItemIndex());
  }
  state << f.Panel2->Caption();
  return state;
}

class DropTest : public WindowTest {
 protected:
  void TearDown() override {
    // A box nobody expected is a fault in the window.
    EXPECT_EQ(boxes_.Texts(), QStringList());
    WindowTest::TearDown();
  }

  // A state unlike every picture the tests drop: G1 100, G2 43, Hole 10, Slow 2, step 1 degree,
  // in, real, black, 800*600.
  void SetStartingState() {
    form_.SpinEdit1->SetValue(100);
    form_.SpinEdit2->SetValue(43);
    form_.SpinEdit3->SetValue(10);
    form_.SpinEdit4->SetValue(2);
    form_.RadioGroup6->SetItemIndex(0);
    form_.RadioGroup3->SetItemIndex(0);
    form_.RadioGroup4->SetItemIndex(1);
    form_.RadioGroup1->SetItemIndex(0);
    form_.RadioGroup2->SetItemIndex(1);
    form_.Button1Click(nullptr);
  }

  // Drags `data` onto the drawing area and drops it there; returns whether the window took the
  // drag on entering and the drop.
  // Qt hands the drop only to a widget that took the drag on entering. `meanwhile` runs between
  // the two.
  std::pair<bool, bool> DragAndDrop(const QMimeData& data,
                                    Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction,
                                    const std::function<void()>& meanwhile = {}) {
    const QPoint at(200, 200);
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(&form_, &enter);
    // As on a real desktop, a widget that refuses the drag is not offered the drop.
    if (!enter.isAccepted()) return {false, false};
    if (meanwhile) meanwhile();
    QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(&form_, &drop);
    if (enter.isAccepted()) {
      EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    }
    if (drop.isAccepted()) {
      EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    }
    return {enter.isAccepted(), drop.isAccepted()};
  }

  static std::unique_ptr<QMimeData> FileDrag(const QStringList& names) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& name : names)
      urls << QUrl::fromLocalFile(QDir::current().absoluteFilePath(name));
    data->setUrls(urls);
    return data;
  }

  ModalBoxCloser boxes_;
};

struct DroppedControls {
  int32_t g1, g2, hole, slow, step, side, movement, background, sizeIndex;
  const char* cycle;
};

struct DroppedPictureCase {
  PictureFormat format;
  PictureSettings written;
  DroppedControls expected;
};

const DroppedPictureCase kDroppedPictureCases[] = {
    {PictureFormat::kPng,
     TodaysSettings(96, 30, 7, 3, 2, 1, 0, 1, 1024, 768),
     {96, 30, 7, 3, 2, 1, 0, 1, 2, "5"}},
    {PictureFormat::kSvg,
     TodaysSettings(144, 11, 0, 1, 5, 0, 1, 1, 640, 480),
     {144, 11, 0, 1, 5, 0, 1, 1, 0, "11"}},
    {PictureFormat::kPdf,
     TodaysSettings(50, 75, 5, 4, 3, 1, 1, 0, 1280, 960),
     {50, 75, 5, 4, 3, 1, 1, 0, 3, "3"}},
    // A size that is none of the choices leaves the choice as it was.
    {PictureFormat::kPng,
     TodaysSettings(120, 41, 7, 1, 4, 0, 0, 1, 500, 400),
     {120, 41, 7, 1, 4, 0, 0, 1, 1, "41"}},
    // A BMP carries only what its name says: Slow, background and size stay.
    {PictureFormat::kBmp,
     TodaysSettings(124, 34, 10, 9, 1, 1, 0, 1, 1024, 768),
     {124, 34, 10, 2, 1, 1, 0, 0, 1, "17"}},
};

class DropPictureTest : public DropTest, public testing::WithParamInterface<DroppedPictureCase> {};

TEST_P(DropPictureTest, APictureGyrelWroteSetsEveryControlItCarriesAndDraws) {
  const DroppedPictureCase& c = GetParam();
  const std::string name = PictureFileName(c.written, c.format);
  SetStartingState();
  WritePicture(name, c.written, c.format, false);
  const auto data = FileDrag({QString::fromStdString(name)});

  EXPECT_EQ(DragAndDrop(*data), std::make_pair(true, true));

  const DroppedControls& e = c.expected;
  EXPECT_EQ(ControlState(form_),
            (QStringList{QString::number(e.g1), QString::number(e.g2), QString::number(e.hole),
                         QString::number(e.slow), QString::number(e.step), QString::number(e.side),
                         QString::number(e.movement), QString::number(e.background),
                         QString::number(e.sizeIndex), QString::fromLatin1(e.cycle)}));
  FigureSettings figure = WindowSettings(e.g1, e.g2, e.hole, e.step, e.side, e.movement);
  figure.slow = e.slow;
  const QImage& picture = form_.Picture();
  EXPECT_TRUE(
      SameImage(picture, DrawnPicture(picture.width(), picture.height(), e.background, figure)));
}

// Each row's number first, then its format: two rows are PNGs.
INSTANTIATE_TEST_SUITE_P(Pictures, DropPictureTest, testing::ValuesIn(kDroppedPictureCases),
                         [](const testing::TestParamInfo<DroppedPictureCase>& info) {
                           return NumberedRowName(info.index, DotExtension(info.param.format));
                         });

// Let through to the drop and refused there with a beep; only a drag that offers no copy is
// refused on entering, since a move would have the source delete the file.
// What is dragged: local files by name, where "png" and "svg" stand for the pictures Gyrel wrote,
// a text naming the PNG, or a remote picture's address.
struct RefusedDragCase {
  enum Kind { kFiles, kText, kRemote };
  const char* name;
  Kind kind;
  QStringList files;
  Qt::DropActions actions;
};

const Qt::DropActions kAnyAction = Qt::CopyAction | Qt::MoveAction;

const RefusedDragCase kRefusedDragCases[] = {
    {"unrelated file", RefusedDragCase::kFiles, {"notes.txt"}, kAnyAction},
    {"a PNG Gyrel did not write", RefusedDragCase::kFiles, {"photo.png"}, kAnyAction},
    {"a folder named like a picture",
     RefusedDragCase::kFiles,
     {"Gyrel124034_10110.bmp"},
     kAnyAction},
    {"a missing file named like a picture",
     RefusedDragCase::kFiles,
     {"Gyrel048098_09500.bmp"},
     kAnyAction},
    {"two pictures", RefusedDragCase::kFiles, {"png", "svg"}, kAnyAction},
    {"a picture offered only to move", RefusedDragCase::kFiles, {"png"}, Qt::MoveAction},
    {"plain text", RefusedDragCase::kText, {}, kAnyAction},
    {"a remote picture", RefusedDragCase::kRemote, {}, kAnyAction},
};

class DropRefusedTest : public DropTest, public testing::WithParamInterface<RefusedDragCase> {};

TEST_P(DropRefusedTest, AnythingElseIsRefusedWithABeepAndChangesNothing) {
  ScopedTemporaryCwd::WriteFile("notes.txt", "g1=96; g2=30");
  QImage photo(40, 30, QImage::Format_RGB32);
  photo.fill(Qt::red);
  ASSERT_TRUE(photo.save(QStringLiteral("photo.png")));
  const PictureSettings settings = TodaysSettings(96, 30, 7, 3, 2, 1, 0, 1, 640, 480);
  const std::string png = PictureFileName(settings, PictureFormat::kPng);
  WritePicture(png, settings, PictureFormat::kPng, false);
  const std::string svg = PictureFileName(settings, PictureFormat::kSvg);
  WritePicture(svg, settings, PictureFormat::kSvg, false);
  ASSERT_TRUE(QDir().mkdir(QStringLiteral("Gyrel124034_10110.bmp")));

  const RefusedDragCase& c = GetParam();
  std::unique_ptr<QMimeData> data;
  if (c.kind == RefusedDragCase::kFiles) {
    QStringList names;
    for (const QString& file : c.files) {
      names << (file == QLatin1String("png")   ? QString::fromStdString(png)
                : file == QLatin1String("svg") ? QString::fromStdString(svg)
                                               : file);
    }
    data = FileDrag(names);
  } else if (c.kind == RefusedDragCase::kText) {
    data = std::make_unique<QMimeData>();
    data->setText(InCwd(png));
  } else {
    data = std::make_unique<QMimeData>();
    data->setUrls({QUrl(QStringLiteral("https://example.org/Gyrel124034_10110.bmp"))});
  }

  form_.SpinEdit4->SetValue(2);
  form_.Button1Click(nullptr);
  const QStringList state = ControlState(form_);
  const QImage picture = form_.Picture().copy();
  BeepCounter beeps;
  const bool copyOffered = (c.actions & Qt::CopyAction) != 0;
  EXPECT_EQ(DragAndDrop(*data, c.actions), std::make_pair(copyOffered, false));
  EXPECT_EQ(beeps.Count(), copyOffered ? 1 : 0);
  EXPECT_EQ(ControlState(form_), state);
  EXPECT_TRUE(SameImage(form_.Picture(), picture));
}

INSTANTIATE_TEST_SUITE_P(Drags, DropRefusedTest, testing::ValuesIn(kRefusedDragCases), RowNamed());

// A picture that no longer carries settings when it is dropped is refused with a beep.
TEST_F(DropTest, APictureGoneByTheDropIsRefusedWithABeep) {
  const PictureSettings settings = TodaysSettings(96, 30, 7, 3, 2, 1, 0, 1, 640, 480);
  struct Case {
    const char* what;
    std::function<void()> meanwhile;
  };
  const Case cases[] = {
      {"removed", [] { ASSERT_TRUE(QFile::remove(QStringLiteral("curve.png"))); }},
      {"overwritten", [] { ScopedTemporaryCwd::WriteFile("curve.png", "no picture"); }},
  };
  form_.SpinEdit4->SetValue(2);
  form_.Button1Click(nullptr);
  const QStringList state = ControlState(form_);
  const QImage picture = form_.Picture().copy();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WritePicture("curve.png", settings, PictureFormat::kPng, false);
    const auto data = FileDrag({QStringLiteral("curve.png")});
    BeepCounter beeps;
    EXPECT_EQ(DragAndDrop(*data, Qt::CopyAction, c.meanwhile), std::make_pair(true, false));
    EXPECT_EQ(beeps.Count(), 1);
    EXPECT_EQ(ControlState(form_), state);
    EXPECT_TRUE(SameImage(form_.Picture(), picture));
  }
}

// A picture whose design is there but cannot be read is refused in Open design's words, naming
// the file and saying why, whatever its name; the drop is not taken and nothing changes.
struct UnreadDesignCase {
  const char* name;
  QByteArray bytes;
  const char* reason;
};

std::vector<UnreadDesignCase> UnreadDesignCases() {
  const QByteArray first = "Gyrel 1.0; g1=50; g2=60\n";
  QByteArray damaged = crafted::PngTextChunk("zTXt", "Description", first);
  damaged[damaged.size() - 1] = static_cast<char>(damaged.back() ^ 1);
  const QByteArray tooLong = first + QByteArray(kEmbeddedSettingsTextLimit - first.size() + 1, ' ');
  return {
      {"curve.png", crafted::Png(damaged), "carries a damaged text"},
      {"Gyrel100043_10001.png", crafted::Png(crafted::PngTextChunk("tEXt", "Description", tooLong)),
       "carries a text longer than 1048576 bytes"},
      {"curve.svg", "<svg><title>x</title><desc>g1=50; g2=6", "carries a text that cannot be read"},
  };
}

class DropUnreadDesignTest : public DropTest,
                             public testing::WithParamInterface<UnreadDesignCase> {};

TEST_P(DropUnreadDesignTest, APictureWhoseDesignCannotBeReadIsRefusedWithTheReason) {
  const UnreadDesignCase& c = GetParam();
  form_.SpinEdit4->SetValue(2);
  form_.Button1Click(nullptr);
  const QStringList state = ControlState(form_);
  const QImage picture = form_.Picture().copy();
  ScopedTemporaryCwd::WriteFile(c.name, c.bytes);
  const auto data = FileDrag({QString::fromLatin1(c.name)});
  BeepCounter beeps;
  EXPECT_EQ(DragAndDrop(*data), std::make_pair(true, false));
  EXPECT_EQ(beeps.Count(), 0);
  EXPECT_EQ(boxes_.Texts(),
            QStringList{QStringLiteral("ファイル ") + InCwd(c.name) +
                        QStringLiteral(" を開けません: ") + QString::fromLatin1(c.reason) + "."});
  boxes_.Clear();
  EXPECT_EQ(ControlState(form_), state);
  EXPECT_TRUE(SameImage(form_.Picture(), picture));
}

INSTANTIATE_TEST_SUITE_P(Files, DropUnreadDesignTest, testing::ValuesIn(UnreadDesignCases()),
                         RowNamed());

// How many times `path` is opened while `run` runs, as the kernel counts them. Closes are watched
// too, since the kernel folds an event into the same one before it when nobody read it between.
int OpensOf(const QString& path, const std::function<void()>& run) {
  const int events = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  EXPECT_GE(events, 0);
  EXPECT_GE(inotify_add_watch(events, QFile::encodeName(path).constData(), IN_OPEN | IN_CLOSE), 0);
  run();
  int opens = 0;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t n; (n = ::read(events, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < n;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      if (event.mask & IN_OPEN) ++opens;
      at += static_cast<ssize_t>(sizeof event + event.len);
    }
  }
  ::close(events);
  return opens;
}

// The drop reads the file it takes once, for the design and the settings alike.
class DropFormatTest : public DropTest, public testing::WithParamInterface<PictureFormat> {};

TEST_P(DropFormatTest, ADropReadsTheFileOnce) {
  const PictureSettings settings = TodaysSettings(96, 30, 7, 3, 2, 1, 0, 1, 640, 480);
  const PictureFormat format = GetParam();
  const std::string name = PictureFileName(settings, format);
  WritePicture(name, settings, format, false);
  const auto data = FileDrag({QString::fromStdString(name)});
  std::pair<bool, bool> taken;
  EXPECT_EQ(OpensOf(InCwd(name), [&] { taken = DragAndDrop(*data); }), 1);
  EXPECT_EQ(taken, std::make_pair(true, true));
  EXPECT_EQ(form_.SpinEdit1->Text(), QStringLiteral("96"));
  form_.SpinEdit1->SetValue(100);
}

INSTANTIATE_TEST_SUITE_P(Formats, DropFormatTest,
                         testing::Values(PictureFormat::kPng, PictureFormat::kSvg,
                                         PictureFormat::kPdf, PictureFormat::kBmp),
                         [](const testing::TestParamInfo<PictureFormat>& info) {
                           return RowName(DotExtension(info.param));
                         });

}  // namespace
