// Designs in the real window: Draw, Add to picture, Undo and Redo, Open and Save design, a dropped
// design, and Save painting the whole design; driven by key and mouse events on the offscreen
// platform, with every picture checked against the engine's own painting of the expected design.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "engine/geometry/track.h"
#include "engine/geometry/wheel_shape.h"
#include "engine/paint/design_paint.h"
#include "output/design/design_text.h"
#include "output/picture/bmp_file.h"
#include "output/picture/picture_export.h"
#include "output/read/design_file.h"
#include "platform/canvas/raster_canvas.h"
#include "platform/widgets/application.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/push_button.h"
#include "platform/widgets/radio_group.h"
#include "platform/widgets/spin_edit.h"
#include "tests/support/design_cases.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/picture_names.h"
#include "tests/support/qt_test_support.h"
#include "tests/support/row_name.h"
#include "tests/support/scoped_temporary_cwd.h"
#include "tests/support/window_pictures.h"
#include "ui/layers/layers_panel.h"
#include "ui/window/Unit1.h"
#include "ui/window/design_picture.h"

namespace {

DesignLayer Layer(int32_t g1, int32_t g2, int32_t hole, int32_t stepIndex, int32_t side,
                  int32_t movement) {
  DesignLayer layer;
  layer.g1 = g1;
  layer.g2 = g2;
  layer.hole = hole;
  layer.colorStepIndex = stepIndex;
  layer.side = side;
  layer.movement = movement;
  return layer;
}

// `layer` rolled along a track of another shape (a polygon's bulge stays the default).
DesignLayer OnTrack(DesignLayer layer, TrackKind track, int32_t sides, int32_t corner,
                    int32_t bulge = Figure{}.bulge) {
  layer.track = static_cast<int32_t>(track);
  layer.sides = sides;
  layer.corner = corner;
  layer.bulge = bulge;
  return layer;
}

// `layer` with a wheel of another shape and its hole turned by `holeAngle` hundredths of a degree.
DesignLayer WithWheel(DesignLayer layer, TrackKind wheel, int32_t sides, int32_t corner,
                      int32_t bulge, int32_t holeAngle) {
  return WheelLayer(layer, static_cast<int32_t>(wheel), sides, corner, bulge, holeAngle);
}

Design DesignOf(std::vector<DesignLayer> layers) {
  Design design;
  design.layers = std::move(layers);
  return design;
}

// What a file dialog offered before the test answered it, and the boxes that came up after it.
struct DialogRun {
  bool answered = false;
  bool nonNative = false;
  QString offered;  // the name in the dialog's name box
  QStringList boxes;
};

class DesignWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    boxes_.emplace();
    ASSERT_TRUE(ShowAndActivate(form_));
  }

  void TearDown() override {
    // A box nobody expected is a fault in the test or the window.
    EXPECT_EQ(boxes_->Texts(), QStringList());
  }

  // Runs `command`, which opens a file dialog: the dialog gets `path` typed in and is accepted,
  // and every box that comes up after it is recorded and closed.
  DialogRun WithFileDialog(const QString& path, const std::function<void()>& command) {
    DialogRun run;
    std::optional<ModalBoxCloser> after;
    AnsweringModals(command, [&](QWidget* modal) {
      if (after) return;
      if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        run.answered = true;
        run.nonNative = dialog->testOption(QFileDialog::DontUseNativeDialog);
        run.offered = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();
      }
      after.emplace();
    });
    if (after) run.boxes = after->Texts();
    return run;
  }

  // Runs `command` with `answer` called on the modal window on screen at every pass of the event
  // loop, in place of the fixture's closer (which would reject a dialog).
  void AnsweringModals(const std::function<void()>& command,
                       const std::function<void(QWidget*)>& answer) {
    boxes_.reset();
    QTimer driver;
    driver.setInterval(0);
    QObject::connect(&driver, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal != nullptr && modal->isVisible()) answer(modal);
    });
    driver.start();
    command();
    driver.stop();
    boxes_.emplace();
  }

  // Runs `command`, which opens a file dialog: `path` is typed into the dialog's name box and
  // Enter pressed there, with the focus in the box or, with `focused` false, still in the filter
  // box (as keys typed before the box has taken the focus come). Returns the texts of the boxes
  // that came up after it, each answered with its default button, and "still open" when the dialog
  // did not close on the Enter.
  QStringList TypingIntoFileDialog(const QString& path, bool focused,
                                   const std::function<void()>& command) {
    QStringList said;
    QPointer<QFileDialog> typedInto;
    bool typed = false;
    QElapsedTimer sinceEnter;
    AnsweringModals(command, [&](QWidget* modal) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        said << box->text();
        box->defaultButton()->click();
      } else if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && !typed) {
        typed = true;
        typedInto = dialog;
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog)) said << QStringLiteral("dialog not active");
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (focused) {
          name->setFocus();
        } else {
          dialog->findChild<QWidget*>(QStringLiteral("fileTypeCombo"))->setFocus();
        }
        name->selectAll();
        QTest::keyClicks(name, path);
        QTest::keyClick(name, Qt::Key_Return);
        sinceEnter.start();
      } else if (modal == typedInto && sinceEnter.elapsed() > 1000) {
        said << QStringLiteral("still open");
        typedInto->reject();
      }
    });
    if (!typed) said << QStringLiteral("no dialog");
    return said;
  }

  // Types `text` over the whole text of the box, as a user does, leaving the focus in it.
  void Retype(TSpinEdit* box, const QString& text) { ReplaceText(box->Editor(), text); }

  // Types `text` over the value of a spin box, leaving the focus in it.
  static void TypeInto(QAbstractSpinBox* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
  }

  // Runs `command`, which opens a colour chooser: `color` is chosen in it and it is accepted.
  void WithColour(const QColor& color, const std::function<void()>& command) {
    bool answered = false;
    QWidget* active = QApplication::activeWindow();
    AnsweringModals(command, [&](QWidget* modal) {
      if (auto* dialog = qobject_cast<QColorDialog*>(modal)) {
        answered = true;
        dialog->setCurrentColor(color);
        dialog->accept();
      }
    });
    EXPECT_TRUE(answered);
    // Offscreen there is no window manager to give the activation back when the chooser closes.
    if (active != nullptr && QApplication::activeWindow() == nullptr) {
      active->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(active));
    }
  }

  // A key as the keyboard sends it to whatever has the focus.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &form_;
    QTest::keyClick(target, key, modifiers);
  }
  void Undo() { Press(Qt::Key_Z, Qt::ControlModifier); }
  void Redo() { Press(Qt::Key_Y, Qt::ControlModifier); }
  void Add() { Press(Qt::Key_D, Qt::ControlModifier); }
  void Draw() { QTest::mouseClick(form_.Button1, Qt::LeftButton); }

  // Sets the gear boxes by typing and the colour step, side and movement by the mouse.
  void Choose(const DesignLayer& layer) {
    Retype(form_.SpinEdit3, QString::number(layer.hole));
    Retype(form_.SpinEdit2, QString::number(layer.g2));
    if (form_.Panel4->isHidden()) QTest::mouseClick(form_.Panel3, Qt::LeftButton);
    for (QAbstractButton* button :
         {form_.RadioGroup6->Button(layer.colorStepIndex), form_.RadioGroup3->Button(layer.side),
          form_.RadioGroup4->Button(layer.movement)}) {
      QTest::mouseClick(button, Qt::LeftButton);
    }
    // Last, so that the focus is in a box being edited when the shortcut comes.
    Retype(form_.SpinEdit1, QString::number(layer.g1));
  }

  // The track's choice and its numbers as a user sets them in the else panel: the track picked
  // with the keys in its list, the boxes it uses typed over; then the rest of the layer as Choose
  // sets it (G1 last, so that a G1 past the ring's range comes after the track that allows it).
  void ChooseTrack(const DesignLayer& layer) {
    PickTrack(layer.track);
    const std::pair<TSpinEdit*, int32_t> boxes[] = {{form_.SidesEdit, layer.sides},
                                                    {form_.CornerEdit, layer.corner},
                                                    {form_.BulgeEdit, layer.bulge}};
    for (const auto& [box, value] : boxes) {
      if (box->isEnabled()) Retype(box, QString::number(value));
    }
    Choose(layer);
  }
  void PickTrack(int32_t track) {
    if (form_.Panel4->isHidden()) QTest::mouseClick(form_.Panel3, Qt::LeftButton);
    form_.TrackBox->setFocus();
    QTest::keyClick(form_.TrackBox, Qt::Key_Home);
    for (int i = 0; i < track; ++i)
      QTest::keyClick(form_.TrackBox, Qt::Key_Down);
    ASSERT_EQ(form_.TrackBox->currentIndex(), track);
  }

  // The wheel's choice, its numbers and the hole's angle as a user sets them: the else panel
  // turned to the wheel, the wheel picked with the keys, the boxes it uses typed over; then the
  // rest of the layer as Choose sets it.
  void ChooseWheel(const DesignLayer& layer) {
    if (form_.Panel4->isHidden()) QTest::mouseClick(form_.Panel3, Qt::LeftButton);
    if (!form_.WheelButton->isChecked()) QTest::mouseClick(form_.WheelButton, Qt::LeftButton);
    form_.WheelBox->setFocus();
    QTest::keyClick(form_.WheelBox, Qt::Key_Home);
    for (int i = 0; i < layer.wheel; ++i)
      QTest::keyClick(form_.WheelBox, Qt::Key_Down);
    ASSERT_EQ(form_.WheelBox->currentIndex(), layer.wheel);
    const std::pair<TSpinEdit*, int32_t> boxes[] = {{form_.WheelSidesEdit, layer.wheelSides},
                                                    {form_.WheelCornerEdit, layer.wheelCorner},
                                                    {form_.WheelBulgeEdit, layer.wheelBulge}};
    for (const auto& [box, value] : boxes) {
      if (box->isEnabled()) Retype(box, QString::number(value));
    }
    form_.HoleAngleEdit->setFocus();
    form_.HoleAngleEdit->selectAll();
    QTest::keyClicks(form_.HoleAngleEdit, QString::number(layer.holeAngle / 100.0));
    Choose(layer);
  }
  QStringList WheelControls() const {
    return {QString::number(form_.WheelBox->currentIndex()), form_.WheelSidesEdit->Text(),
            form_.WheelCornerEdit->Text(), form_.WheelBulgeEdit->Text(),
            form_.HoleAngleEdit->text()};
  }

  // Save design writes `design` (at Save's 800x600) into `file`, its text holding `word`; `other`
  // opens it and shows it.
  void SaveAndOpenIn(TForm1& other, const Design& drawn, const char* file, const char* word) {
    const QString path = QDir::current().absoluteFilePath(QString::fromUtf8(file));
    const DialogRun saved = WithFileDialog(path, [&] { form_.SaveDesignAction()->trigger(); });
    EXPECT_EQ(saved.boxes, QStringList());
    Design design = drawn;
    design.width = 800;
    design.height = 600;
    const std::string text = ScopedTemporaryCwd::ReadFile(file).toStdString();
    EXPECT_EQ(text, FormatDesign(design) + "\n");
    EXPECT_NE(text.find(word), std::string::npos) << text;
    ASSERT_TRUE(ShowAndActivate(other));
    Guarded([&] { other.OpenDesign(QFile::encodeName(path).toStdString(), "Open"); });
    EXPECT_EQ(boxes_->Texts(), QStringList());
    ASSERT_TRUE(other.CurrentDesign().has_value());
    EXPECT_EQ(*other.CurrentDesign(), design);
    const QImage& picture = other.Picture();
    EXPECT_TRUE(SameImage(picture, EnginePicture(design, picture.width(), picture.height())));
  }

  // Live drawing has come to `wanted` within two seconds, and shows it.
  testing::AssertionResult Settles(const Design& wanted) {
    for (int i = 0; i < 200 && form_.CurrentDesign() != wanted; ++i)
      QTest::qWait(10);
    return Shows(wanted);
  }

  // Each command shows its message in the error box and leaves the design, the picture and the
  // one step as they were.
  using RefusedCommand = std::tuple<const char*, std::function<void()>, QString>;
  void ExpectRefused(std::span<const RefusedCommand> commands, const Design& drawn,
                     const QImage& before) {
    for (const auto& [command, run, message] : commands) {
      SCOPED_TRACE(command);
      run();
      EXPECT_EQ(boxes_->Texts(), QStringList{message});
      boxes_->Clear();
      EXPECT_EQ(*form_.CurrentDesign(), drawn);
      EXPECT_TRUE(SameImage(form_.Picture(), before));
      EXPECT_EQ(form_.UndoStack().count(), 1);
    }
  }

  // Draw, the second layer (96, 30, 7, 2, 1, 0) added over it, and the layers panel open.
  LayersPanel* OpenPanelOnTwoLayers() {
    Draw();
    Choose(Layer(96, 30, 7, 2, 1, 0));
    Add();
    form_.LayersAction()->trigger();
    return form_.Layers();
  }

  // Draw, `second` and `third` added over it, and the layers panel opened by its key.
  LayersPanel* OpenPanelOnThreeLayers(const DesignLayer& second, const DesignLayer& third) {
    Draw();
    Choose(second);
    Add();
    Choose(third);
    Add();
    Press(Qt::Key_L, Qt::ControlModifier);
    return form_.Layers();
  }

  // A click on the panel's row (rows run top first).
  static void ClickRow(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
  }

  testing::AssertionResult Shows(const Design& expected) { return WindowShows(form_, expected); }

  ScopedTemporaryCwd cwd_;
  std::optional<ModalBoxCloser> boxes_;
  TForm1 form_;
};

TEST_F(DesignWindowTest, DrawAddAddUndoRedoUndoShowTheEngineRenderingAtEveryStep) {
  const DesignLayer a = Layer(100, 43, 10, 0, 0, 1);
  const DesignLayer b = Layer(96, 30, 7, 2, 1, 0);
  const DesignLayer c = Layer(120, 41, 5, 4, 0, 1);
  EXPECT_FALSE(form_.UndoAction()->isEnabled());
  EXPECT_FALSE(form_.RedoAction()->isEnabled());

  struct Step {
    const char* what;
    std::function<void()> act;
    Design expected;
    const char* undo;  // the Undo entry afterwards; "" when greyed
    const char* redo;
  };
  const Step steps[] = {
      {"Draw", [&] { Draw(); }, DesignOf({a}), "Undo Draw", ""},
      {"Add b",
       [&] {
         Choose(b);
         Add();
       },
       DesignOf({a, b}), "Undo Add layer 2", ""},
      {"Add c",
       [&] {
         Choose(c);
         Add();
       },
       DesignOf({a, b, c}), "Undo Add layer 3", ""},
      {"Undo", [&] { Undo(); }, DesignOf({a, b}), "Undo Add layer 2", "Redo Add layer 3"},
      {"Redo", [&] { Redo(); }, DesignOf({a, b, c}), "Undo Add layer 3", ""},
      {"Undo", [&] { Undo(); }, DesignOf({a, b}), "Undo Add layer 2", "Redo Add layer 3"},
      // The other key for Redo, and Undo twice down to the blank window.
      {"Ctrl+Shift+Z", [&] { Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); },
       DesignOf({a, b, c}), "Undo Add layer 3", ""},
      {"Redo with nothing to redo", [&] { Redo(); }, DesignOf({a, b, c}), "Undo Add layer 3", ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_TRUE(Shows(step.expected));
    EXPECT_EQ(form_.UndoAction()->isEnabled(), *step.undo != '\0');
    EXPECT_EQ(form_.RedoAction()->isEnabled(), *step.redo != '\0');
    if (*step.undo) {
      EXPECT_EQ(form_.UndoAction()->text(), QString::fromUtf8(step.undo));
    }
    if (*step.redo) {
      EXPECT_EQ(form_.RedoAction()->text(), QString::fromUtf8(step.redo));
    }
  }
  // The shortcuts came while G1 was being edited, and left the focus there.
  EXPECT_EQ(QApplication::focusWidget(), form_.SpinEdit1->Editor());

  // Undoing every step gives back the blank window of the start.
  for (int i = 0; i < 3; ++i)
    Undo();
  EXPECT_FALSE(form_.UndoAction()->isEnabled());
  EXPECT_FALSE(form_.CurrentDesign().has_value());
  const QImage& picture = form_.Picture();
  EXPECT_TRUE(SameImage(
      picture, RasterCanvas(picture.width(), picture.height(), form_.WindowColor()).Image()));
}

// The window's Ctrl+Z and Ctrl+D win over the box's own: the typed text stays and is read as Draw
// reads it.
TEST_F(DesignWindowTest, ShortcutsInABoxBeingEditedAreTheWindows) {
  Draw();
  Retype(form_.SpinEdit1, QStringLiteral("96"));
  Add();
  EXPECT_EQ(form_.SpinEdit1->Text(), QStringLiteral("96"));
  EXPECT_EQ(QApplication::focusWidget(), form_.SpinEdit1->Editor());
  DesignLayer b = Layer(96, 43, 10, 0, 0, 1);
  EXPECT_TRUE(Shows(DesignOf({Layer(100, 43, 10, 0, 0, 1), b})));

  // The box's own undo would give back "96" from "9"; the window's takes the layer away and puts
  // the box back as it was before the Add.
  QTest::keyClick(form_.SpinEdit1->Editor(), Qt::Key_Backspace);
  ASSERT_EQ(form_.SpinEdit1->Text(), QStringLiteral("9"));
  Undo();
  EXPECT_EQ(form_.SpinEdit1->Text(), QStringLiteral("96"));
  EXPECT_TRUE(Shows(DesignOf({Layer(100, 43, 10, 0, 0, 1)})));
  EXPECT_EQ(QApplication::focusWidget(), form_.SpinEdit1->Editor());
}

// A preset's step puts back every control it set, typed texts and the cycle count as shown.
TEST_F(DesignWindowTest, UndoOfAPresetPutsTheControlsBack) {
  Draw();
  Retype(form_.SpinEdit2, QStringLiteral("5"));
  Retype(form_.SpinEdit3, QStringLiteral("07"));
  QTest::mouseClick(form_.Panel3, Qt::LeftButton);
  QTest::mouseClick(form_.RadioGroup3->Button(1), Qt::LeftButton);
  const auto controls = [this] {
    return QStringList{form_.SpinEdit1->Text(),
                       form_.SpinEdit2->Text(),
                       form_.SpinEdit3->Text(),
                       form_.SpinEdit4->Text(),
                       QString::number(form_.RadioGroup6->ItemIndex()),
                       QString::number(form_.RadioGroup3->ItemIndex()),
                       QString::number(form_.RadioGroup4->ItemIndex()),
                       form_.Panel2->Caption()};
  };
  const QStringList before = controls();
  const QImage pictureBefore = form_.Picture().copy();

  Retype(form_.SpinEdit5, QStringLiteral("4"));
  QTest::mouseClick(form_.Button6, Qt::LeftButton);
  EXPECT_EQ(form_.UndoAction()->text(), QStringLiteral("Undo Sample 4"));
  const QStringList sample = controls();
  ASSERT_NE(sample, before);
  const Design drawn = *form_.CurrentDesign();

  Undo();
  EXPECT_EQ(controls(), before);
  EXPECT_TRUE(SameImage(form_.Picture(), pictureBefore));
  Redo();
  EXPECT_EQ(controls(), sample);
  EXPECT_TRUE(Shows(drawn));
}

TEST_F(DesignWindowTest, SaveDesignAndOpenDesignRoundTrip) {
  Design two = DesignOf({Layer(100, 43, 10, 0, 0, 1), Layer(96, 30, 7, 2, 1, 0)});
  Draw();
  Choose(two.layers[1]);
  Add();
  ASSERT_TRUE(Shows(two));
  const QString path = QDir::current().absoluteFilePath(QStringLiteral("two.gyrel"));
  const DialogRun saved =
      WithFileDialog(path, [&] { Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); });
  EXPECT_TRUE(saved.answered);
  EXPECT_TRUE(saved.nonNative);
  EXPECT_EQ(saved.offered, QStringLiteral("Gyrel100043_10001.gyrel"));
  EXPECT_EQ(saved.boxes, QStringList());
  EXPECT_EQ(ScopedTemporaryCwd::Entries(), QStringList{QStringLiteral("two.gyrel")});
  two.width = 800;
  two.height = 600;
  EXPECT_EQ(ScopedTemporaryCwd::ReadFile("two.gyrel").toStdString(), FormatDesign(two) + "\n");

  // Into a fresh window.
  TForm1 other;
  ASSERT_TRUE(ShowAndActivate(other));
  const DialogRun opened = WithFileDialog(
      path, [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier); });
  EXPECT_TRUE(opened.answered);
  EXPECT_TRUE(opened.nonNative);
  EXPECT_EQ(opened.boxes, QStringList());
  ASSERT_TRUE(other.CurrentDesign().has_value());
  EXPECT_EQ(*other.CurrentDesign(), two);
  const QImage& picture = other.Picture();
  EXPECT_TRUE(SameImage(picture, EnginePicture(two, picture.width(), picture.height())));
  EXPECT_EQ(other.UndoAction()->text(), QStringLiteral("Undo Open design two.gyrel"));
  // The controls take the first layer.
  EXPECT_EQ(other.SpinEdit1->Text(), QStringLiteral("100"));
  EXPECT_EQ(other.SpinEdit2->Text(), QStringLiteral("43"));
}

// A file that cannot be opened, or a design too large to draw: the error box names the file, and
// the design and its picture stay.
TEST_F(DesignWindowTest, DesignFilesThatCannotBeOpenedLeaveTheDesign) {
  Draw();
  const Design drawn = *form_.CurrentDesign();
  std::string tooMany = FormatDesign(drawn) + "\n";
  for (int i = 0; i < kMaxDesignLayers; ++i)
    tooMany += "+ g1=50\n";
  ScopedTemporaryCwd::WriteFile("many.gyrel", QByteArray::fromStdString(tooMany));
  // 51 layers of the largest figure at Slow 100: past the point budget.
  std::string tooLarge = "Gyrel 1; g1=144; g2=143; slow=100\n";
  for (int i = 0; i < 50; ++i)
    tooLarge += "+ g1=144; g2=143; slow=100\n";
  ScopedTemporaryCwd::WriteFile("large.gyrel", QByteArray::fromStdString(tooLarge));
  ScopedTemporaryCwd::WriteFile("empty.gyrel", QByteArray());
  ScopedTemporaryCwd::WriteFile("notes.png", QByteArray("not a picture"));
  QDir().mkdir(QStringLiteral("folder.gyrel"));

  // Refused files say why, in the words gyrel-render uses for them.
  const std::pair<const char*, const char*> cases[] = {
      {"many.gyrel", " のデザインは大きすぎます"},
      {"large.gyrel", " のデザインは大きすぎます"},
      {"empty.gyrel", " を開けません: carries no Gyrel settings"},
      {"notes.png", " を開けません: is neither a picture Gyrel wrote nor a Gyrel name"},
      {"missing.gyrel", " を開けません: No such file or directory"},
      {"folder.gyrel", " を開けません: Is a directory"},
  };
  for (const auto& [name, words] : cases) {
    SCOPED_TRACE(name);
    const QString path = QDir::current().absoluteFilePath(QString::fromLatin1(name));
    const QStringList expected{QStringLiteral("ファイル ") + path + QString::fromUtf8(words) + "."};
    if (QFileInfo(path).isFile()) {
      EXPECT_EQ(WithFileDialog(path, [&] { form_.OpenDesignAction()->trigger(); }).boxes, expected);
    } else {
      // The dialog takes only a file that is there (and goes into a folder); a file gone by the
      // time it is read, or a folder named in a drop, is the window's to report.
      Guarded([&] { form_.OpenDesign(QFile::encodeName(path).toStdString(), "Open"); });
      EXPECT_EQ(boxes_->Texts(), expected);
      boxes_->Clear();
    }
    EXPECT_TRUE(Shows(drawn));
    EXPECT_EQ(form_.UndoAction()->text(), QStringLiteral("Undo Draw"));
  }
}

// Add and the layers panel stop at the layers and points that Open design takes, and say so; the
// design, its step and the panel stay as they were.
TEST_F(DesignWindowTest, AddAndThePanelKeepToWhatOpenDesignTakes) {
  // The largest figure the controls give: 5,184,001 points at Slow 100.
  const std::string largest = "g1=143; g2=144; slow=100";
  std::string thousand = "Gyrel 1; g1=50; g2=50\n";
  for (int i = 1; i < kMaxDesignLayers; ++i)
    thousand += "+ g1=50; g2=50\n";
  std::string nine = "Gyrel 1; " + largest + "\n";
  for (int i = 1; i < 9; ++i)
    nine += "+ " + largest + "\n";
  const QString layersFull = QStringLiteral("デザインは大きすぎます: レイヤーは 1000 枚まで.");
  const QString pointsFull = QStringLiteral("デザインは大きすぎます: 点は 50000000 個まで.");
  const auto copies = [this](const char* text) {
    form_.LayersAction()->trigger();
    QSpinBox* box = form_.Layers()->Copies;
    TypeInto(box, QString::fromLatin1(text));
    QTest::keyClick(box, Qt::Key_Return);
  };
  struct Case {
    const char* what;
    std::string text;
    std::function<void()> act;
    QString box;
  };
  const Case cases[] = {
      {"a 1001st layer", thousand, [&] { Add(); }, layersFull},
      {"a 10th largest layer", nine, [&] { Add(); }, pointsFull},
      {"copies past the points", "Gyrel 1; " + largest + "\n", [&] { copies("10"); }, pointsFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTemporaryCwd::WriteFile("limit.gyrel", QByteArray::fromStdString(c.text));
    form_.OpenDesign("limit.gyrel", QStringLiteral("Open limit"));
    const Design opened = *form_.CurrentDesign();
    c.act();
    EXPECT_EQ(boxes_->Texts(), QStringList{c.box});
    boxes_->Clear();
    EXPECT_EQ(*form_.CurrentDesign(), opened);
    EXPECT_EQ(form_.UndoAction()->text(), QStringLiteral("Undo Open limit"));
    if (form_.Layers() != nullptr) {
      EXPECT_EQ(form_.Layers()->Copies->value(), 1);
    }
  }
  // One step short of the limit is still taken.
  form_.Layers()->close();
  Retype(form_.SpinEdit1, QStringLiteral("10"));
  form_.OpenDesign("limit.gyrel", QStringLiteral("Open limit"));
  copies("9");
  EXPECT_EQ(boxes_->Texts(), QStringList());
  EXPECT_EQ(form_.CurrentDesign()->layers.front().copies, 9);
}

// A design too large to paint at once is painted off the window's thread: the window takes keys
// and commands meanwhile, and a newer command drops the painting for its own picture.
TEST_F(DesignWindowTest, ALargeDesignIsPaintedWhileTheWindowAnswers) {
  Draw();
  const Design drawn = *form_.CurrentDesign();
  const QImage drawnPicture = form_.Picture().copy();
  // A thousand layers of three copies at the widest pen in 64 colours: many seconds of painting.
  std::string colours = "colours=";
  for (int i = 0; i < kMaxLayerColors; ++i)
    colours += (i ? ",#" : "#") + QString::number(0x102030 + i * 0x030507, 16).toStdString();
  std::string text = "Gyrel 1; copies=3; pen=20; " + colours + "\n";
  for (int i = 1; i < kMaxDesignLayers; ++i)
    text += "+ copies=3; pen=20; turn=" + std::to_string(i % 360) + "; " + colours + "\n";
  ScopedTemporaryCwd::WriteFile("large.gyrel", QByteArray::fromStdString(text));

  form_.OpenDesign("large.gyrel", QStringLiteral("Open design large.gyrel"));
  ASSERT_TRUE(form_.PaintProgress().has_value());
  EXPECT_EQ(form_.CurrentDesign()->layers.size(), static_cast<size_t>(kMaxDesignLayers));
  EXPECT_EQ(form_.UndoAction()->text(), QStringLiteral("Undo Open design large.gyrel"));
  // Until it is painted, the picture before it stays.
  EXPECT_TRUE(SameImage(form_.Picture(), drawnPicture));
  EXPECT_TRUE(QTest::qWaitFor([&] { return form_.PaintProgress().value_or(1) > 0; }, 60000));

  // A bar along the foot of the drawing area shows it; its track reaches the right end.
  const QPoint footRight(form_.Panel1->x() - 1, form_.height() - 2);
  const auto shown = [&] { return form_.grab().toImage().pixel(footRight); };
  EXPECT_EQ(shown(), form_.palette().color(QPalette::Mid).rgb());

  // Typed while it paints, the keys reach the box; the painting goes on.
  Retype(form_.SpinEdit3, QStringLiteral("4"));
  EXPECT_EQ(form_.SpinEdit3->Text(), QStringLiteral("4"));
  ASSERT_TRUE(form_.PaintProgress().has_value());
  EXPECT_LT(*form_.PaintProgress(), 1);

  // Undo's picture is kept, so it is shown at once and the painting is dropped.
  Undo();
  EXPECT_FALSE(form_.PaintProgress().has_value());
  EXPECT_TRUE(Shows(drawn));
  EXPECT_EQ(form_.SpinEdit3->Text(), QStringLiteral("10"));
  EXPECT_EQ(shown(), form_.Picture().pixel(footRight * form_.PictureRatio()));
}

// A painting off the window's thread ends on the engine's picture of the design wanted last,
// whatever came while it went on.
TEST_F(DesignWindowTest, APaintingOffTheWindowsThreadEndsOnTheDesignWantedLast) {
  const auto wide = [](int32_t g1, int32_t g2, int32_t side) {
    DesignLayer layer = Layer(g1, g2, 10, 0, side, 1);
    layer.copies = 30;
    layer.pen = 20;
    return layer;
  };
  Design a = DesignOf({wide(120, 41, 0)});
  Design b = DesignOf({wide(124, 34, 1), Layer(100, 43, 10, 0, 0, 1)});
  for (Design* design : {&a, &b}) {
    design->width = form_.Picture().width();
    design->height = form_.Picture().height();
    ASSERT_GT(DesignPicture().Plan(*design).Cost(), kPaintAtOnceCost);
  }
  WriteDesignFile("a.gyrel", a);
  WriteDesignFile("b.gyrel", b);
  struct Case {
    const char* what;
    std::function<void()> meanwhile;
    const Design& expected;
  };
  const Case cases[] = {
      {"nothing", [] {}, a},
      {"a newer design", [&] { form_.OpenDesign("b.gyrel", QStringLiteral("Open b")); }, b},
      {"a new size", [&] { form_.resize(form_.width() + 40, form_.height() + 30); }, a},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Draw();
    form_.OpenDesign("a.gyrel", QStringLiteral("Open a"));
    ASSERT_TRUE(form_.PaintProgress().has_value());
    c.meanwhile();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form_.PaintProgress().has_value(); }, 120000));
    EXPECT_TRUE(Shows(c.expected));
    // The whole drawing area, at the size it has now.
    EXPECT_EQ(form_.Picture().size(), form_.size() * form_.PictureRatio());
  }
}

TEST_F(DesignWindowTest, ADroppedThreeLayerPictureGivesItsLayersAsOneStep) {
  Design three = DesignOf(
      {Layer(96, 30, 7, 2, 1, 0), Layer(100, 43, 10, 0, 0, 1), Layer(120, 41, 5, 4, 0, 1)});
  three.layers[1].turnCentidegrees = 1500;
  three.layers[1].copies = 6;
  three.layers[2].colors = {0x0088FF, 0xFF0000};
  three.layers[2].scalePercent = 50;
  WritePicture("three.png", three, PictureFormat::kPng, false);
  Draw();
  const Design drawn = *form_.CurrentDesign();

  QMimeData data;
  data.setUrls(
      {QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("three.png")))});
  const QPoint at(200, 200);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form_, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form_, &drop);
  EXPECT_TRUE(drop.isAccepted());

  EXPECT_TRUE(Shows(three));
  EXPECT_EQ(form_.SpinEdit1->Text(), QStringLiteral("96"));
  EXPECT_EQ(form_.UndoAction()->text(), QStringLiteral("Undo Drop three.png"));
  Undo();
  EXPECT_TRUE(Shows(drawn));
  EXPECT_EQ(form_.SpinEdit1->Text(), QStringLiteral("100"));
}

// Save paints every layer, with Slow 1 and at the chosen size, and names the file after the first.
TEST_F(DesignWindowTest, SavePaintsTheWholeDesign) {
  Design two = DesignOf({Layer(96, 30, 7, 2, 1, 0), Layer(100, 43, 10, 0, 0, 1)});
  Choose(two.layers[0]);
  Retype(form_.SpinEdit4, QStringLiteral("3"));
  Draw();
  Choose(two.layers[1]);
  Add();
  QTest::mouseClick(form_.Button4, Qt::LeftButton);

  two.width = 800;
  two.height = 600;
  RasterCanvas expected(800, 600);
  PaintDesign(expected, two);
  const std::string name = PictureFileName(two, PictureFormat::kBmp);
  EXPECT_EQ(name, "Gyrel096030_07210.bmp");
  const QByteArray file = ScopedTemporaryCwd::ReadFile(name);
  const std::vector<uint8_t> bytes = EncodeBmp(expected.Image());
  EXPECT_TRUE(file == QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                 static_cast<qsizetype>(bytes.size())));
}

// The layers panel's controls: every change is drawn at once as the engine paints the design
// after it, each is one step, and Undo takes them back one by one to the picture before each.
TEST_F(DesignWindowTest, LayersPanelEditsRedrawAtOnce) {
  const DesignLayer a = Layer(100, 43, 10, 0, 0, 1);
  const DesignLayer b = Layer(96, 30, 7, 2, 1, 0);
  const DesignLayer c = Layer(120, 41, 5, 4, 0, 1);
  LayersPanel* panel = OpenPanelOnThreeLayers(b, c);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->isVisible());
  ASSERT_EQ(panel->List->count(), 3);
  EXPECT_EQ(panel->List->item(0)->text(), QStringLiteral("G1 120  G2 41  Hole 5  in"));
  EXPECT_EQ(panel->List->item(2)->text(), QStringLiteral("G1 100  G2 43  Hole 10  in"));

  // Selecting the bottom layer puts its settings into the controls.
  QListWidget* list = panel->List;
  ClickRow(list, 2);
  EXPECT_EQ(form_.SpinEdit1->Text(), QStringLiteral("100"));
  EXPECT_EQ(form_.SpinEdit2->Text(), QStringLiteral("43"));
  EXPECT_EQ(form_.RadioGroup6->ItemIndex(), 0);

  const auto type = [&](QAbstractSpinBox* box, const char* text) {
    TypeInto(box, QString::fromLatin1(text));
    QTest::keyClick(box, Qt::Key_Return);
  };
  const auto swatch = [&](int index) {
    return panel->Colours->visualItemRect(panel->Colours->item(index)).center();
  };
  Design d = DesignOf({b, a, c});
  struct Step {
    const char* what;
    std::function<void()> act;
    std::function<void()> expect;  // changes `d` to the design expected after the step
    const char* undo;
    const char* background = nullptr;  // the background button's text afterwards, when checked
  };
  const Step steps[] = {
      {"up", [&] { QTest::mouseClick(panel->UpButton, Qt::LeftButton); }, [] {},
       "Undo Move layer 1 up"},
      {"hide", [&] { list->item(0)->setCheckState(Qt::Unchecked); },
       [&] { d.layers[2].hidden = true; }, "Undo Hide layer 3"},
      {"turn", [&] { type(panel->Turn, "15.5"); }, [&] { d.layers[1].turnCentidegrees = 1550; },
       "Undo Set turn of layer 2"},
      {"copies by the arrow key",
       [&] {
         panel->Copies->setFocus();
         QTest::keyClick(panel->Copies, Qt::Key_Up);
         QTest::keyClick(panel->Copies, Qt::Key_Up);
       },
       [&] { d.layers[1].copies = 3; }, "Undo Set copies of layer 2"},
      {"every", [&] { type(panel->Every, "-45.25"); },
       [&] { d.layers[1].everyCentidegrees = -4525; }, "Undo Set every of layer 2"},
      // The even spread is the step below the lowest angle.
      {"every back to the even spread",
       [&] {
         TypeInto(panel->Every, QStringLiteral("-360"));
         QTest::keyClick(panel->Every, Qt::Key_Down);
         QTest::keyClick(panel->Every, Qt::Key_Return);
       },
       [&] { d.layers[1].everyCentidegrees.reset(); }, "Undo Set every of layer 2"},
      {"scale", [&] { type(panel->Scale, "60"); }, [&] { d.layers[1].scalePercent = 60; },
       "Undo Set scale of layer 2"},
      {"pen", [&] { type(panel->Pen, "4"); }, [&] { d.layers[1].pen = 4; },
       "Undo Set pen of layer 2"},
      {"a colour added to the wheel",
       [&] { WithColour(QColor(0xff, 0x88, 0x00), [&] { panel->AddColourButton->click(); }); },
       [&] { d.layers[1].colors = {0x0088FF}; }, "Undo Set colours of layer 2"},
      {"a second colour",
       [&] { WithColour(QColor(0x00, 0x00, 0xff), [&] { panel->AddColourButton->click(); }); },
       [&] { d.layers[1].colors.push_back(0xFF0000); }, "Undo Set colours of layer 2"},
      {"the first swatch clicked and chosen anew",
       [&] {
         WithColour(QColor(0x00, 0xc0, 0x40), [&] {
           QTest::mouseClick(panel->Colours->viewport(), Qt::LeftButton, {}, swatch(0));
         });
       },
       [&] { d.layers[1].colors[0] = 0x40C000; }, "Undo Set colours of layer 2"},
      {"the chosen swatch removed", [&] { panel->RemoveColourButton->click(); },
       [&] { d.layers[1].colors.erase(d.layers[1].colors.begin()); },
       "Undo Set colours of layer 2"},
      {"a background colour",
       [&] { WithColour(QColor(0x20, 0x40, 0x60), [&] { panel->BackgroundColour->trigger(); }); },
       [&] {
         d.background = {BackgroundKind::kColor, 0x604020};
       },
       "Undo Set background", "#204060"},
      {"no background", [&] { panel->BackgroundNone->trigger(); },
       [&] {
         d.background = {BackgroundKind::kNone, 0};
       },
       "Undo Set background", "none"},
      {"a white background", [&] { panel->BackgroundWhite->trigger(); },
       [&] {
         d.background = {BackgroundKind::kWhite, 0};
       },
       "Undo Set background", "white"},
      {"legend", [&] { QTest::mouseClick(panel->Legend, Qt::LeftButton); },
       [&] { d.legend = false; }, "Undo Set legend"},
      {"back to the wheel", [&] { panel->WheelButton->click(); },
       [&] { d.layers[1].colors.clear(); }, "Undo Set colours of layer 2"},
      {"show", [&] { list->item(0)->setCheckState(Qt::Checked); },
       [&] { d.layers[2].hidden = false; }, "Undo Show layer 3"},
      {"delete", [&] { QTest::mouseClick(panel->DeleteButton, Qt::LeftButton); },
       [&] { d.layers.erase(d.layers.begin() + 1); }, "Undo Delete layer 2"},
  };
  std::vector<Design> seen;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    seen.push_back(*form_.CurrentDesign());
    step.act();
    step.expect();
    EXPECT_TRUE(Shows(d));
    EXPECT_EQ(form_.CurrentDesign()->background, d.background);
    EXPECT_EQ(form_.CurrentDesign()->legend, d.legend);
    EXPECT_EQ(form_.UndoAction()->text(), QString::fromLatin1(step.undo));
    if (step.background != nullptr) {
      EXPECT_EQ(panel->BackgroundButton->text(), QString::fromLatin1(step.background));
    }
  }
  // The layer below the deleted one is chosen: the controls show its values.
  EXPECT_EQ(panel->Copies->value(), 1);
  EXPECT_EQ(panel->Pen->value(), 1);
  EXPECT_EQ(panel->Colours->count(), 0);
  EXPECT_TRUE(panel->WheelNote->isVisibleTo(panel));
  EXPECT_EQ(list->count(), 2);

  // Undo from the panel takes every step back, one at a time.
  for (auto it = seen.rbegin(); it != seen.rend(); ++it) {
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Shows(*it));
    EXPECT_EQ(*form_.CurrentDesign(), *it);
  }
}

// The window's settings go into the selected layer; deleting every layer leaves the background,
// and Save then has nothing to draw.
TEST_F(DesignWindowTest, ApplyAndTheEmptyDesign) {
  LayersPanel* panel = OpenPanelOnTwoLayers();
  ASSERT_NE(panel, nullptr);
  QListWidget* list = panel->List;
  ClickRow(list, 1);
  Retype(form_.SpinEdit1, QStringLiteral("60"));
  QTest::mouseClick(panel->TakeControlsButton, Qt::LeftButton);
  EXPECT_TRUE(Shows(DesignOf({Layer(60, 43, 10, 0, 0, 1), Layer(96, 30, 7, 2, 1, 0)})));
  EXPECT_EQ(form_.UndoAction()->text(), QStringLiteral("Undo Set layer 1 from the window"));

  QTest::mouseClick(panel->DeleteButton, Qt::LeftButton);
  QTest::mouseClick(panel->DeleteButton, Qt::LeftButton);
  EXPECT_TRUE(Shows(Design()));
  EXPECT_FALSE(panel->DeleteButton->isEnabled());
  // No layer to set: its controls are greyed, the design's still work.
  for (QWidget* control : std::initializer_list<QWidget*>{
           panel->Turn, panel->Copies, panel->Every, panel->Scale, panel->Pen,
           panel->AddColourButton, panel->RemoveColourButton, panel->WheelButton}) {
    EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
  }
  EXPECT_TRUE(panel->BackgroundButton->isEnabled());
  EXPECT_TRUE(panel->Legend->isEnabled());
  for (QWidget* command :
       {static_cast<QWidget*>(form_.Button4), static_cast<QWidget*>(form_.Button3)}) {
    QTest::mouseClick(command, Qt::LeftButton);
    EXPECT_EQ(boxes_->Texts(), QStringList{QStringLiteral("描画するレイヤーがありません.")});
    boxes_->Clear();
  }
  EXPECT_EQ(ScopedTemporaryCwd::Entries(), QStringList());
}

// A run of changes to one control of one layer, held keys or digits typed, is one step: one Undo
// gives back the design before the run and one Redo the design after it. Enter ends the run, so
// that the next change of the same control is a step of its own.
TEST_F(DesignWindowTest, LayersPanelARunOfChangesToOneControlIsOneStep) {
  LayersPanel* panel = OpenPanelOnTwoLayers();
  ASSERT_NE(panel, nullptr);
  const auto keys = [](QAbstractSpinBox* box, Qt::Key key, int times) {
    box->setFocus();
    for (int i = 0; i < times; ++i)
      QTest::keyClick(box, key);
  };
  struct Case {
    const char* what;
    QAbstractSpinBox* box;
    std::function<void()> run;
    std::function<void(DesignLayer&)> change;
    const char* step;
  };
  const Case cases[] = {
      {"copies, Up held", panel->Copies, [&] { keys(panel->Copies, Qt::Key_Up, 5); },
       [](DesignLayer& l) { l.copies = 6; }, "Set copies of layer 2"},
      {"scale, Down held", panel->Scale, [&] { keys(panel->Scale, Qt::Key_Down, 4); },
       [](DesignLayer& l) { l.scalePercent = 96; }, "Set scale of layer 2"},
      {"turn, digits typed", panel->Turn, [&] { TypeInto(panel->Turn, QStringLiteral("-123.25")); },
       [](DesignLayer& l) { l.turnCentidegrees = -12325; }, "Set turn of layer 2"},
      {"pen, digits typed", panel->Pen, [&] { TypeInto(panel->Pen, QStringLiteral("15")); },
       [](DesignLayer& l) { l.pen = 15; }, "Set pen of layer 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Design before = *form_.CurrentDesign();
    const QString stepBefore = form_.UndoAction()->text();
    c.run();
    Design after = before;
    c.change(after.layers[1]);
    EXPECT_TRUE(Shows(after));
    EXPECT_EQ(form_.UndoAction()->text(), QStringLiteral("Undo ") + QString::fromLatin1(c.step));
    Undo();
    EXPECT_TRUE(Shows(before));
    EXPECT_EQ(*form_.CurrentDesign(), before);
    EXPECT_EQ(form_.UndoAction()->text(), stepBefore);
    Redo();
    EXPECT_EQ(*form_.CurrentDesign(), after);
    // Enter ends the run: one more change is a second step, which Undo takes back alone.
    QTest::keyClick(c.box, Qt::Key_Return);
    keys(panel->Copies, Qt::Key_Up, 1);
    Design further = after;
    ++further.layers[1].copies;
    EXPECT_TRUE(Shows(further));
    Undo();
    EXPECT_EQ(*form_.CurrentDesign(), after);
    QTest::keyClick(panel->Copies, Qt::Key_Return);
  }
  // Runs on two controls, one after the other, are two steps.
  const Design before = *form_.CurrentDesign();
  keys(panel->Copies, Qt::Key_Up, 2);
  const Design copied = *form_.CurrentDesign();
  keys(panel->Pen, Qt::Key_Up, 2);
  EXPECT_EQ(form_.CurrentDesign()->layers[1].pen, before.layers[1].pen + 2);
  Undo();
  EXPECT_EQ(*form_.CurrentDesign(), copied);
  Undo();
  EXPECT_EQ(*form_.CurrentDesign(), before);
}

// A value out of a control's range cannot be entered: a digit that would take it there is
// refused as it is typed, and a value still short of the lowest goes back at Enter; the design
// holds what the control shows.
TEST_F(DesignWindowTest, LayersPanelControlsRefuseValuesOutOfRange) {
  LayersPanel* panel = OpenPanelOnTwoLayers();
  ASSERT_NE(panel, nullptr);
  struct Case {
    const char* what;
    QAbstractSpinBox* box;
    const char* typed;
    const char* shown;  // the box's text after Enter
    std::function<void(DesignLayer&)> change;
  };
  const Case cases[] = {
      {"copies past 360", panel->Copies, "999", "99", [](DesignLayer& l) { l.copies = 99; }},
      {"copies of none", panel->Copies, "0", "1", [](DesignLayer& l) { l.copies = 1; }},
      {"pen past 20", panel->Pen, "25", "2", [](DesignLayer& l) { l.pen = 2; }},
      {"scale below 5", panel->Scale, "4", "100%", [](DesignLayer& l) { l.scalePercent = 100; }},
      {"scale past 100", panel->Scale, "101", "10%", [](DesignLayer& l) { l.scalePercent = 10; }},
      {"turn past 360", panel->Turn, "361", "36.00\u00b0",
       [](DesignLayer& l) { l.turnCentidegrees = 3600; }},
      {"turn below -360", panel->Turn, "-400", "-40.00\u00b0",
       [](DesignLayer& l) { l.turnCentidegrees = -4000; }},
      {"every past 360", panel->Every, "400", "40.00\u00b0",
       [](DesignLayer& l) { l.everyCentidegrees = 4000; }},
  };
  const Design opened = *form_.CurrentDesign();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TypeInto(c.box, QString::fromUtf8(c.typed));
    QTest::keyClick(c.box, Qt::Key_Return);
    EXPECT_EQ(c.box->text(), QString::fromUtf8(c.shown));
    Design expected = opened;
    c.change(expected.layers[1]);
    EXPECT_EQ(*form_.CurrentDesign(), expected);
    EXPECT_TRUE(Shows(expected));
    while (*form_.CurrentDesign() != opened)
      Undo();
  }
  // The arrows stop at the ends too: no step past them.
  TypeInto(panel->Pen, QStringLiteral("20"));
  QTest::keyClick(panel->Pen, Qt::Key_Return);
  const QString last = form_.UndoAction()->text();
  const Design widest = *form_.CurrentDesign();
  QTest::keyClick(panel->Pen, Qt::Key_Up);
  EXPECT_EQ(*form_.CurrentDesign(), widest);
  EXPECT_EQ(form_.UndoAction()->text(), last);
}

// A row dragged to another place moves its layer there as one step, chosen still; the list's
// model is what a drop moves, so the test moves a row in it as a drop does.
TEST_F(DesignWindowTest, LayersPanelADraggedRowMovesItsLayer) {
  const DesignLayer a = Layer(100, 43, 10, 0, 0, 1);
  const DesignLayer b = Layer(96, 30, 7, 2, 1, 0);
  const DesignLayer c = Layer(120, 41, 5, 4, 0, 1);
  LayersPanel* panel = OpenPanelOnThreeLayers(b, c);
  ASSERT_NE(panel, nullptr);
  QListWidget* list = panel->List;
  struct Case {
    const char* what;
    int row;     // dragged (rows run top first)
    int before;  // dropped before this row; the row count for the end
    Design expected;
    size_t selected;
    const char* undo;
  };
  const Case cases[] = {
      {"the bottom layer to the top", 2, 0, DesignOf({b, c, a}), 2, "Undo Move layer 1 to 3"},
      {"the top layer to the bottom", 0, 3, DesignOf({c, a, b}), 0, "Undo Move layer 3 to 1"},
      {"the middle layer to the top", 1, 0, DesignOf({a, c, b}), 2, "Undo Move layer 2 to 3"},
  };
  const Design before = DesignOf({a, b, c});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A drag starts with a press on the row, which chooses its layer.
    ClickRow(list, c.row);
    ASSERT_TRUE(list->model()->moveRow(QModelIndex(), c.row, QModelIndex(), c.before));
    EXPECT_TRUE(Shows(c.expected));
    EXPECT_EQ(form_.UndoAction()->text(), QString::fromLatin1(c.undo));
    EXPECT_EQ(list->currentRow(), panel->RowOf(c.selected));
    const DesignLayer& moved = c.expected.layers[c.selected];
    EXPECT_EQ(list->item(list->currentRow())->text(), QStringLiteral("G1 %1  G2 %2  Hole %3  %4")
                                                          .arg(moved.g1)
                                                          .arg(moved.g2)
                                                          .arg(moved.hole)
                                                          .arg(moved.side ? "out" : "in"));
    EXPECT_EQ(form_.SpinEdit1->Text(), QString::number(c.expected.layers[c.selected].g1));
    Undo();
    EXPECT_TRUE(Shows(before));
    EXPECT_EQ(form_.UndoAction()->text(), QStringLiteral("Undo Add layer 3"));
  }
}

// The window's settings go into the selected layer as one step; when it has them already the
// panel says so and makes no step, so the first undo after an edit takes the edit back.
TEST_F(DesignWindowTest, LayersPanelEditsAreStepsAndTakingTheControlsNeverAnEmptyOne) {
  LayersPanel* panel = OpenPanelOnTwoLayers();
  ASSERT_NE(panel, nullptr);
  const Design added = *form_.CurrentDesign();
  TypeInto(panel->Turn, QStringLiteral("12.50"));
  QTest::keyClick(panel->Turn, Qt::Key_Return);
  Design turned = added;
  turned.layers[1].turnCentidegrees = 1250;
  EXPECT_TRUE(Shows(turned));
  EXPECT_EQ(panel->Turn->text(), QStringLiteral("12.50\u00b0"));

  // The controls stand for the selected layer already: nothing to take, and said so.
  QTest::mouseClick(panel->TakeControlsButton, Qt::LeftButton);
  EXPECT_EQ(panel->Status->text(), QStringLiteral("Layer 2 already has the window's settings."));
  EXPECT_EQ(*form_.CurrentDesign(), turned);
  EXPECT_EQ(form_.UndoAction()->text(), QStringLiteral("Undo Set turn of layer 2"));

  // A second edit of the same control is a step of its own.
  TypeInto(panel->Turn, QStringLiteral("30"));
  QTest::keyClick(panel->Turn, Qt::Key_Return);
  Design again = added;
  again.layers[1].turnCentidegrees = 3000;
  EXPECT_TRUE(Shows(again));

  Undo();
  EXPECT_TRUE(Shows(turned));
  EXPECT_EQ(panel->Turn->value(), 12.5);
  Undo();
  EXPECT_TRUE(Shows(added));
  EXPECT_EQ(panel->Turn->value(), 0);
  EXPECT_EQ(form_.UndoAction()->text(), QStringLiteral("Undo Add layer 2"));
}
// Closing with unsaved changes to a design of several layers asks; one layer never does.
TEST_F(DesignWindowTest, TheCloseQuestion) {
  struct Case {
    const char* answer;
    bool closes;
    QStringList files;
  };
  const Case cases[] = {
      {"Cancel", false, {}},
      {"Discard", true, {}},
      {"Save", true, {QStringLiteral("kept.gyrel")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ScopedTemporaryCwd cwd;
    TForm1 form;
    ASSERT_TRUE(ShowAndActivate(form));
    // One layer: no question.
    form.Button1Click(nullptr);
    EXPECT_TRUE(form.close());
    ASSERT_TRUE(ShowAndActivate(form));
    form.AddToPictureClick();

    QStringList questions;
    bool closed = false;
    AnsweringModals(
        [&] { closed = form.close(); },
        [&](QWidget* modal) {
          if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            questions << box->text();
            ButtonWithText(*box, QString::fromLatin1(c.answer))->click();
          } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            dialog->selectFile(QDir::current().absoluteFilePath(QStringLiteral("kept.gyrel")));
            static_cast<QDialog*>(dialog)->accept();
          }
        });
    EXPECT_EQ(closed, c.closes);
    EXPECT_EQ(questions, QStringList{QStringLiteral("Save the design?")});
    EXPECT_EQ(ScopedTemporaryCwd::Entries(), c.files);
    // Saved, the design closes without a question.
    if (!c.files.isEmpty()) {
      ASSERT_TRUE(ShowAndActivate(form));
      EXPECT_TRUE(form.close());
    }
  }
}

// Live drawing: every change redraws the selected layer, changes that come together are one
// redraw, a run of them is one step, and a figure that cannot be painted yet says nothing.
TEST_F(DesignWindowTest, LiveDrawing) {
  EXPECT_FALSE(form_.LiveDrawingAction()->isChecked());
  Draw();
  Choose(Layer(96, 30, 7, 2, 1, 0));
  Add();
  form_.LiveDrawingAction()->trigger();
  ASSERT_TRUE(form_.LiveDrawingAction()->isChecked());

  const auto settle = [this](const std::function<bool()>& done) {
    for (int i = 0; i < 200 && !done(); ++i)
      QTest::qWait(10);
    return done();
  };
  const DesignLayer a = Layer(100, 43, 10, 0, 0, 1);
  Retype(form_.SpinEdit1, QStringLiteral("120"));
  ASSERT_TRUE(settle([&] { return form_.CurrentDesign()->layers[1].g1 == 120; }));
  Retype(form_.SpinEdit2, QStringLiteral("41"));
  QTest::mouseClick(form_.RadioGroup6->Button(4), Qt::LeftButton);
  QTest::mouseClick(form_.RadioGroup3->Button(0), Qt::LeftButton);
  QTest::mouseClick(form_.RadioGroup4->Button(1), Qt::LeftButton);
  Retype(form_.SpinEdit3, QStringLiteral("5"));
  const Design live = DesignOf({a, Layer(120, 41, 5, 4, 0, 1)});
  ASSERT_TRUE(settle([&] { return form_.CurrentDesign() == live; }));
  EXPECT_TRUE(Shows(live));
  EXPECT_EQ(form_.UndoAction()->text(), QStringLiteral("Undo Live change to layer 2"));

  // G2 0 cannot be drawn: the picture stays, and only the cycle count's own box comes up.
  Retype(form_.SpinEdit2, QStringLiteral("0"));
  QTest::qWait(50);
  EXPECT_TRUE(Shows(live));
  EXPECT_EQ(boxes_->Texts(), QStringList{kDivByZeroBox});
  boxes_->Clear();

  // One undo takes the whole run back, controls and all.
  Undo();
  EXPECT_TRUE(Shows(DesignOf({a, Layer(96, 30, 7, 2, 1, 0)})));
  EXPECT_EQ(form_.SpinEdit1->Text(), QStringLiteral("96"));
  EXPECT_EQ(form_.SpinEdit2->Text(), QStringLiteral("30"));
  EXPECT_EQ(form_.UndoAction()->text(), QStringLiteral("Undo Add layer 2"));
  // Putting the controls back is no change of its own.
  QTest::qWait(50);
  EXPECT_EQ(form_.UndoAction()->text(), QStringLiteral("Undo Add layer 2"));
}

}  // namespace

namespace {

// Open design takes the typed path of a file that is there at once, whatever the dialog's view of
// the folder says: right after Save design wrote the file, and with keys that came before the name
// box had the focus (which leave the dialog's list selecting the folders typed on the way).
TEST_F(DesignWindowTest, OpenDesignTakesTheTypedPathOfAFileThatIsThere) {
  const QString path = QDir::current().absoluteFilePath(QStringLiteral("Gyrel100043_10001.gyrel"));
  const struct {
    const char* name;
    bool focused;
  } cases[] = {{"typed into the name box", true},
               {"typed before the name box has the focus", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int round = 0; round < 5; ++round) {
      SCOPED_TRACE(round);
      Draw();
      // Written anew each round, so that the dialog opens on a folder that has just changed.
      QFile::remove(path);
      ASSERT_EQ(WithFileDialog(path, [&] { form_.SaveDesignAction()->trigger(); }).boxes,
                QStringList());
      Retype(form_.SpinEdit1, QStringLiteral("60"));
      Draw();
      EXPECT_EQ(TypingIntoFileDialog(path, c.focused, [&] { form_.OpenDesignAction()->trigger(); }),
                QStringList());
      EXPECT_EQ(form_.UndoAction()->text(),
                QStringLiteral("Undo Open design Gyrel100043_10001.gyrel"));
      EXPECT_EQ(form_.SpinEdit1->Text(), QStringLiteral("100"));
    }
  }
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------------
// Tracks of other shapes

// Draw reads the track from the else panel: the design is the track's, and the picture is what
// the painter gives for it, unlike the ring of the same gears.
TEST_F(DesignWindowTest, DrawPaintsTheChosenTrack) {
  const DesignLayer cases[] = {
      OnTrack(Layer(100, 43, 10, 0, 0, 1), TrackKind::kPolygon, 3, 48),
      OnTrack(Layer(120, 24, 7, 3, 1, 0), TrackKind::kPolygon, 4, 30),
      OnTrack(Layer(96, 40, 8, 2, 0, 1), TrackKind::kLobed, 3, 45, 200),
      // G1 past the ring's 144, which a track of another shape allows.
      OnTrack(Layer(250, 30, 9, 1, 1, 1), TrackKind::kLobed, 5, 20, 300),
  };
  for (const DesignLayer& layer : cases) {
    SCOPED_TRACE(FormatDesign(DesignOf({layer})));
    ChooseTrack(layer);
    // Leaving G1 clamps it to the track's range, not the ring's.
    form_.SpinEdit2->setFocus();
    EXPECT_EQ(form_.SpinEdit1->Text(), QString::number(layer.g1));
    Draw();
    EXPECT_TRUE(Shows(DesignOf({layer})));
    DesignLayer ring = layer;
    ring.track = 0;
    ring.g1 = std::min(ring.g1, 144);
    const QImage& picture = form_.Picture();
    EXPECT_FALSE(
        SameImage(picture, EnginePicture(DesignOf({ring}), picture.width(), picture.height())));
  }
}

// Save names the BMP after the track too, so a track's picture never takes the ring's name.
TEST_F(DesignWindowTest, SaveNamesThePictureAfterTheTrack) {
  const struct {
    DesignLayer layer;
    const char* name;
  } cases[] = {
      {OnTrack(Layer(100, 43, 10, 0, 0, 1), TrackKind::kPolygon, 3, 48),
       "Gyrel100043_10001_polygon3c48.bmp"},
      {OnTrack(Layer(250, 30, 9, 1, 1, 1), TrackKind::kLobed, 5, 20, 300),
       "Gyrel250030_09111_lobed5c20b300.bmp"},
      {Layer(100, 43, 10, 0, 0, 1), "Gyrel100043_10001.bmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChooseTrack(c.layer);
    form_.Button4Click(nullptr);
    EXPECT_TRUE(ScopedTemporaryCwd::Entries().contains(QString::fromUtf8(c.name)))
        << ScopedTemporaryCwd::Entries().join(' ').toStdString();
  }
}

// A ring is the ring it always was: what the other tracks use is greyed and left out of its layer
// whatever the boxes hold, and G1 goes back to the ring's range.
TEST_F(DesignWindowTest, BackOnARingTheTrackNumbersAreLeftOut) {
  const DesignLayer polygon = OnTrack(Layer(300, 43, 10, 0, 0, 1), TrackKind::kPolygon, 5, 60);
  ChooseTrack(polygon);
  EXPECT_TRUE(form_.SidesEdit->isEnabled());
  EXPECT_TRUE(form_.CornerEdit->isEnabled());
  EXPECT_FALSE(form_.BulgeEdit->isEnabled());
  PickTrack(0);
  for (const TSpinEdit* box : {form_.SidesEdit, form_.CornerEdit, form_.BulgeEdit})
    EXPECT_FALSE(box->isEnabled());
  EXPECT_EQ(form_.CornerEdit->Text(), QStringLiteral("60"));
  EXPECT_EQ(form_.SpinEdit1->Text(), QStringLiteral("144"));
  EXPECT_EQ(form_.Panel2->Caption(), QStringLiteral("43"));
  Draw();
  const Design ring = DesignOf({Layer(144, 43, 10, 0, 0, 1)});
  EXPECT_TRUE(Shows(ring));
  EXPECT_EQ(FormatDesign(*form_.CurrentDesign()), FormatDesign(ring));
  EXPECT_EQ(FormatDesign(*form_.CurrentDesign()).find("corner"), std::string::npos);
}

// A track that cannot be drawn is refused in the error box, naming the field (and the layer, in a
// design of several), before anything is painted: the picture, the design and its steps stay.
TEST_F(DesignWindowTest, ATrackThatCannotBeDrawnIsRefused) {
  struct Refused {
    const char* what;
    DesignLayer layer;
    const char* reason;
  };
  const Refused cases[] = {
      {"corner as large as the track",
       OnTrack(Layer(100, 43, 10, 0, 0, 1), TrackKind::kPolygon, 3, 100),
       "corner must be less than g1 (100) for a polygon track"},
      {"lobed sides no rounder than the track",
       OnTrack(Layer(100, 43, 10, 0, 0, 1), TrackKind::kLobed, 3, 48, 90),
       "bulge must be more than g1 (100) for a lobed track"},
      {"a wheel too large for the corners inside",
       OnTrack(Layer(100, 43, 10, 0, 0, 1), TrackKind::kPolygon, 3, 30),
       "corner must be at least g2 (43) for a wheel rolling inside"},
  };
  Draw();
  const Design drawn = *form_.CurrentDesign();
  const QImage before = form_.Picture().copy();
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.what);
    ChooseTrack(c.layer);
    const QString reason = QString::fromUtf8(c.reason) + ".";
    const RefusedCommand commands[] = {
        {"Draw", [&] { Draw(); }, QStringLiteral("トラックは描けません: ") + reason},
        {"Add", [&] { form_.AddToPictureAction()->trigger(); },
         QStringLiteral("レイヤー 2 のトラックは描けません: ") + reason},
    };
    ExpectRefused(commands, drawn, before);
    // Save design would write what Open design refuses: it is refused before its dialog.
    form_.SaveDesignAction()->trigger();
    EXPECT_EQ(boxes_->Texts(), QStringList{QStringLiteral("トラックは描けません: ") + reason});
    boxes_->Clear();
    EXPECT_EQ(ScopedTemporaryCwd::Entries(), QStringList());
  }
}

// Undo and Redo put the track back in the controls with the picture: a sample, which rolls on a
// ring, undone gives back the track and a G1 past the ring's range whole, its range with it.
TEST_F(DesignWindowTest, UndoPutsTheTrackBack) {
  const DesignLayer lobed = OnTrack(Layer(300, 40, 8, 2, 0, 1), TrackKind::kLobed, 4, 50, 500);
  ChooseTrack(lobed);
  Draw();
  ASSERT_TRUE(Shows(DesignOf({lobed})));
  Retype(form_.SpinEdit5, QStringLiteral("4"));
  QTest::mouseClick(form_.Button6, Qt::LeftButton);
  EXPECT_EQ(form_.TrackBox->currentIndex(), 0);
  EXPECT_FALSE(form_.CornerEdit->isEnabled());
  const Design sample = *form_.CurrentDesign();
  ASSERT_EQ(sample.layers.at(0).track, 0);

  const auto trackControls = [this] {
    return QStringList({QString::number(form_.TrackBox->currentIndex()), form_.SpinEdit1->Text(),
                        form_.SidesEdit->Text(), form_.CornerEdit->Text(),
                        form_.BulgeEdit->Text()});
  };
  Undo();
  EXPECT_TRUE(Shows(DesignOf({lobed})));
  EXPECT_EQ(trackControls(), QStringList({"2", "300", "4", "50", "500"}));
  EXPECT_TRUE(form_.BulgeEdit->isEnabled());
  // Left, G1 keeps the track's number.
  form_.SpinEdit1->Editor()->setFocus();
  form_.SpinEdit2->Editor()->setFocus();
  EXPECT_EQ(form_.SpinEdit1->Text(), QStringLiteral("300"));
  Redo();
  EXPECT_EQ(form_.TrackBox->currentIndex(), 0);
  EXPECT_TRUE(Shows(sample));
  Undo();
  // Drawn again from the controls as they were put back, it is the same track.
  Draw();
  EXPECT_TRUE(Shows(DesignOf({lobed})));
}

// Save design writes the track; Open design in a fresh window puts it in the controls (G1 past the
// ring's range unclamped) and draws it.
TEST_F(DesignWindowTest, ATrackDesignRoundTripsThroughItsFile) {
  Design design = DesignOf({OnTrack(Layer(120, 36, 9, 1, 1, 0), TrackKind::kLobed, 3, 40, 640),
                            OnTrack(Layer(140, 30, 7, 0, 0, 1), TrackKind::kPolygon, 6, 30)});
  ChooseTrack(design.layers[0]);
  Draw();
  ChooseTrack(design.layers[1]);
  Add();
  ASSERT_TRUE(Shows(design));
  // The layers panel's rows say each track's shape.
  form_.LayersAction()->trigger();
  EXPECT_EQ(form_.Layers()->List->item(0)->text(),
            QStringLiteral("G1 140  G2 30  Hole 7  in  polygon 6"));
  EXPECT_EQ(form_.Layers()->List->item(1)->text(),
            QStringLiteral("G1 120  G2 36  Hole 9  out  lobed 3"));
  TForm1 other;
  SaveAndOpenIn(other, design, "tracks.gyrel", "track=lobed");
  EXPECT_EQ(other.TrackBox->currentIndex(), 2);
  EXPECT_EQ(QStringList({other.SpinEdit1->Text(), other.SidesEdit->Text(), other.CornerEdit->Text(),
                         other.BulgeEdit->Text()}),
            QStringList({"120", "3", "40", "640"}));
}

// Live drawing follows the track's list and boxes; a track that cannot be drawn yet (a corner typed
// half-way) is left out without a word, as a half-typed gear is.
TEST_F(DesignWindowTest, LiveDrawingFollowsTheTrack) {
  Draw();
  form_.LiveDrawingAction()->trigger();
  const DesignLayer ring = Layer(100, 43, 10, 0, 0, 1);
  // The redraw that turning live drawing on asks for is over before the track changes.
  QTest::qWait(50);
  PickTrack(1);
  EXPECT_TRUE(Settles(DesignOf({OnTrack(ring, TrackKind::kPolygon, 3, 48)})));
  Retype(form_.CornerEdit, QStringLiteral("30"));
  QTest::qWait(50);
  EXPECT_TRUE(Shows(DesignOf({OnTrack(ring, TrackKind::kPolygon, 3, 48)})));
  Retype(form_.CornerEdit, QStringLiteral("60"));
  EXPECT_TRUE(Settles(DesignOf({OnTrack(ring, TrackKind::kPolygon, 3, 60)})));
  EXPECT_EQ(form_.UndoAction()->text(), QStringLiteral("Undo Live change to layer 1"));
}

// Live drawing follows the wheel's list and the hole's angle.
TEST_F(DesignWindowTest, LiveDrawingFollowsTheWheel) {
  Draw();
  form_.LiveDrawingAction()->trigger();
  QTest::qWait(50);
  QTest::mouseClick(form_.Panel3, Qt::LeftButton);
  QTest::mouseClick(form_.WheelButton, Qt::LeftButton);
  form_.WheelBox->setFocus();
  QTest::keyClick(form_.WheelBox, Qt::Key_End);
  const Figure defaults;
  const DesignLayer lobed =
      WithWheel(Layer(100, 43, 10, 0, 0, 1), TrackKind::kLobed, defaults.wheelSides,
                defaults.wheelCorner, defaults.wheelBulge, 0);
  EXPECT_TRUE(Settles(DesignOf({lobed})));
  form_.HoleAngleEdit->setFocus();
  form_.HoleAngleEdit->selectAll();
  QTest::keyClicks(form_.HoleAngleEdit, QStringLiteral("45"));
  DesignLayer turned = lobed;
  turned.holeAngle = 4500;
  EXPECT_TRUE(Settles(DesignOf({turned})));
}

// A dropped picture's settings go into the controls track first, so that its G1 past the ring's
// range is not clamped to the ring's.
TEST_F(DesignWindowTest, ADroppedTrackKeepsItsG1) {
  const DesignLayer lobed = OnTrack(Layer(320, 36, 9, 1, 1, 0), TrackKind::kLobed, 3, 40, 640);
  CarriedSettings carried;
  static_cast<FigureOverrides&>(carried) = AllFieldsOf(lobed);
  Guarded([&] { form_.PictureDrop(carried); });
  EXPECT_EQ(form_.TrackBox->currentIndex(), 2);
  EXPECT_EQ(form_.SpinEdit1->Text(), QStringLiteral("320"));
  EXPECT_TRUE(Shows(DesignOf({lobed})));
}

// The wheel's choice goes into Draw's and Add's layer and the picture is the painter's for it; a
// round wheel leaves out what the shaped ones use, whatever the boxes hold, and is the layer it
// always was.
TEST_F(DesignWindowTest, DrawAndAddPaintTheChosenWheel) {
  struct Case {
    const char* what;
    DesignLayer chosen;
    DesignLayer drawn;
  };
  const DesignLayer ring = Layer(90, 28, 8, 1, 0, 1);
  const Case cases[] = {
      {"lobed, the hole turned", WithWheel(ring, TrackKind::kLobed, 2, 14, 56, -2250),
       WithWheel(ring, TrackKind::kLobed, 2, 14, 56, -2250)},
      {"polygon outside", WithWheel(Layer(96, 30, 7, 2, 1, 1), TrackKind::kPolygon, 5, 12, 999, 0),
       WithWheel(Layer(96, 30, 7, 2, 1, 1), TrackKind::kPolygon, 5, 12, Figure{}.wheelBulge, 0)},
      {"round with shaped numbers", WithWheel(ring, TrackKind::kRing, 7, 30, 99, 4500),
       WithWheel(ring, TrackKind::kRing, Figure{}.wheelSides, Figure{}.wheelCorner,
                 Figure{}.wheelBulge, 4500)},
      {"round at angle 0", WithWheel(ring, TrackKind::kRing, 7, 30, 99, 0), ring},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChooseWheel(c.chosen);
    Draw();
    EXPECT_EQ(boxes_->Texts(), QStringList());
    EXPECT_TRUE(Shows(DesignOf({c.drawn})));
    Add();
    EXPECT_TRUE(Shows(DesignOf({c.drawn, c.drawn})));
  }
  // The last, round at angle 0, writes nothing of the wheel.
  EXPECT_EQ(FormatDesign(*form_.CurrentDesign()).find("wheel"), std::string::npos);
  EXPECT_EQ(form_.PictureFileName(), "Gyrel090028_08101.bmp");
}

// A wheel that cannot roll is refused in the error box naming the field (and the layer, in a
// design of several), before anything is painted: the picture, the design and its steps stay.
TEST_F(DesignWindowTest, AWheelThatCannotBeDrawnIsRefused) {
  struct Refused {
    const char* what;
    DesignLayer layer;
    const char* reason;
  };
  const DesignLayer ring = Layer(90, 28, 8, 1, 0, 1);
  const Refused cases[] = {
      {"corners as large as the wheel", WithWheel(ring, TrackKind::kLobed, 2, 28, 56, 0),
       "wheel-corner must be less than g2 (28) for a lobed wheel"},
      {"lobed sides no rounder than the wheel", WithWheel(ring, TrackKind::kLobed, 2, 14, 20, 0),
       "wheel-bulge must be more than g2 (28) for a lobed wheel"},
      {"slipping", WithWheel(Layer(90, 28, 8, 1, 0, 0), TrackKind::kPolygon, 3, 10, 80, 0),
       "movement must be real for a polygon wheel, which rolls"},
  };
  Draw();
  const Design drawn = *form_.CurrentDesign();
  const QImage before = form_.Picture().copy();
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.what);
    ChooseWheel(c.layer);
    const QString reason = QString::fromUtf8(c.reason) + ".";
    const RefusedCommand commands[] = {
        {"Draw", [&] { Draw(); }, QStringLiteral("ホイールは描けません: ") + reason},
        {"Add", [&] { form_.AddToPictureAction()->trigger(); },
         QStringLiteral("レイヤー 2 のホイールは描けません: ") + reason},
    };
    ExpectRefused(commands, drawn, before);
  }
}

// Undo and Redo put the wheel and the hole's angle back in the controls with the picture.
TEST_F(DesignWindowTest, UndoPutsTheWheelBack) {
  const DesignLayer lobed =
      WithWheel(Layer(90, 28, 8, 1, 0, 1), TrackKind::kLobed, 3, 12, 70, 1250);
  ChooseWheel(lobed);
  Draw();
  ASSERT_TRUE(Shows(DesignOf({lobed})));
  Retype(form_.SpinEdit5, QStringLiteral("4"));
  QTest::mouseClick(form_.Button6, Qt::LeftButton);
  EXPECT_EQ(form_.WheelBox->currentIndex(), 0);
  EXPECT_FALSE(form_.WheelCornerEdit->isEnabled());
  const Design sample = *form_.CurrentDesign();
  QTest::mouseClick(form_.WheelButton, Qt::LeftButton);  // back to the track's controls
  ASSERT_FALSE(form_.WheelButton->isChecked());
  Undo();
  EXPECT_TRUE(Shows(DesignOf({lobed})));
  EXPECT_EQ(WheelControls(), QStringList({"2", "3", "12", "70", "12.5"}));
  // The wheel put back is shown with its controls.
  EXPECT_TRUE(form_.WheelButton->isChecked());
  EXPECT_TRUE(form_.WheelBulgeEdit->isVisible());
  EXPECT_TRUE(form_.WheelBulgeEdit->isEnabled());
  Redo();
  EXPECT_TRUE(Shows(sample));
  Undo();
  Draw();
  EXPECT_TRUE(Shows(DesignOf({lobed})));
}

// Save design writes the wheel; Open design in a fresh window puts it in the controls and draws
// it.
TEST_F(DesignWindowTest, AWheelDesignRoundTripsThroughItsFile) {
  Design design =
      DesignOf({WithWheel(Layer(90, 28, 8, 1, 0, 1), TrackKind::kLobed, 2, 14, 56, -3333),
                WithWheel(Layer(100, 43, 10, 0, 1, 1), TrackKind::kPolygon, 4, 20,
                          Figure{}.wheelBulge, 9000)});
  ChooseWheel(design.layers[0]);
  Draw();
  ChooseWheel(design.layers[1]);
  Add();
  ASSERT_TRUE(Shows(design));
  // The layers panel's rows say each shaped wheel's shape.
  form_.LayersAction()->trigger();
  EXPECT_EQ(form_.Layers()->List->item(0)->text(),
            QStringLiteral("G1 100  G2 43  Hole 10  out  polygon wheel 4"));
  EXPECT_EQ(form_.Layers()->List->item(1)->text(),
            QStringLiteral("G1 90  G2 28  Hole 8  in  lobed wheel 2"));
  TForm1 other;
  ASSERT_FALSE(other.WheelButton->isChecked());
  SaveAndOpenIn(other, design, "wheels.gyrel", "wheel=lobed");
  // Opened, the top layer's wheel is shown with its controls.
  EXPECT_TRUE(other.WheelButton->isChecked());
  EXPECT_EQ(QStringList({QString::number(other.WheelBox->currentIndex()),
                         other.WheelSidesEdit->Text(), other.WheelCornerEdit->Text(),
                         other.WheelBulgeEdit->Text(), other.HoleAngleEdit->text()}),
            QStringList({"2", "2", "14", "56", "-33.33"}));
}

// The Cycle display counts the laps the legend counts: a pen at the centre of a two-lobed wheel
// closes in half the laps, and the hole, the wheel's sides and its kind refresh the display.
TEST_F(DesignWindowTest, TheCycleDisplayCountsAShapedWheelsLaps) {
  ChooseWheel(WithWheel(Layer(90, 28, 8, 1, 0, 1), TrackKind::kLobed, 2, 14, 56, 0));
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* shown;
  };
  const Step steps[] = {
      {"pen off the centre", [] {}, "14"},
      {"pen at the centre", [&] { Retype(form_.SpinEdit3, QStringLiteral("0")); }, "7"},
      {"three lobes", [&] { Retype(form_.WheelSidesEdit, QStringLiteral("3")); }, "14"},
      {"two lobes again", [&] { Retype(form_.WheelSidesEdit, QStringLiteral("2")); }, "7"},
      {"a 56 ring", [&] { Retype(form_.SpinEdit1, QStringLiteral("56")); }, "1"},
      {"a 90 ring", [&] { Retype(form_.SpinEdit1, QStringLiteral("90")); }, "7"},
      {"a round wheel",
       [&] {
         form_.WheelBox->setFocus();
         QTest::keyClick(form_.WheelBox, Qt::Key_Home);
       },
       "14"},
      {"a round wheel's hole", [&] { Retype(form_.SpinEdit3, QStringLiteral("5")); }, "14"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(form_.Panel2->Caption(), QString::fromLatin1(step.shown));
    // The laps the drawn layer's legend counts.
    Draw();
    EXPECT_EQ(form_.Panel2->Caption(),
              QString::number(FigureCycles(form_.CurrentDesign()->layers.front())));
  }
}

// Putting a layer into the controls shows the wheel's controls when it has a shaped wheel or a
// turned hole; a plain round wheel leaves the strip as the person chose it.
TEST_F(DesignWindowTest, ADroppedWheelShowsItsControls) {
  struct Case {
    const char* what;
    DesignLayer layer;
    bool shownBefore;
    bool shownAfter;
  };
  const DesignLayer ring = Layer(90, 28, 8, 1, 0, 1);
  const Case cases[] = {
      {"lobed", WithWheel(ring, TrackKind::kLobed, 2, 14, 56, 0), false, true},
      {"round, the hole turned", WithWheel(ring, TrackKind::kRing, 2, 14, 56, 4500), false, true},
      {"round, the track's strip", ring, false, false},
      {"round, the wheel's strip", ring, true, true},
  };
  if (form_.Panel4->isHidden()) QTest::mouseClick(form_.Panel3, Qt::LeftButton);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form_.WheelButton->setChecked(c.shownBefore);
    CarriedSettings carried;
    static_cast<FigureOverrides&>(carried) = AllFieldsOf(c.layer);
    Guarded([&] { form_.PictureDrop(carried); });
    EXPECT_EQ(form_.WheelButton->isChecked(), c.shownAfter);
    EXPECT_EQ(form_.WheelBox->isVisible(), c.shownAfter);
    EXPECT_EQ(form_.TrackBox->isVisible(), !c.shownAfter);
  }
}

// Alt+W toggles the strip between the track's and the wheel's controls while it is shown (the
// button's mnemonic clicks it a moment later, as a pressed button shows).
TEST_F(DesignWindowTest, AltWTogglesTheWheelControls) {
  Press(Qt::Key_W, Qt::AltModifier);
  QTest::qWait(300);
  EXPECT_FALSE(form_.WheelButton->isChecked());  // the strip is hidden with its panel
  QTest::mouseClick(form_.Panel3, Qt::LeftButton);
  ASSERT_TRUE(form_.Panel4->isVisible());
  Press(Qt::Key_W, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form_.WheelButton->isChecked(); }));
  EXPECT_TRUE(form_.WheelBox->isVisible());
  Press(Qt::Key_W, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form_.WheelButton->isChecked(); }));
  EXPECT_TRUE(form_.TrackBox->isVisible());
}

}  // namespace
