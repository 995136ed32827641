// Drives the real main window with key and mouse events on the offscreen platform.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

#include "engine/design/sample_presets.h"
#include "engine/paint/color_wheel.h"
#include "engine/paint/figure.h"
#include "platform/canvas/raster_canvas.h"
#include "platform/qt_color.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/push_button.h"
#include "platform/widgets/radio_group.h"
#include "platform/widgets/spin_edit.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/qt_test_support.h"
#include "tests/support/row_name.h"
#include "tests/support/test_support.h"
#include "ui/window/Unit1.h"

namespace {

// True when every pixel of `area` has the colour `color` (0x00BBGGRR).
bool Filled(const QImage& image, const QRect& area, TColor color) {
  const QRgb rgb = ToQRgb(color);
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFF) != (rgb & 0xFFFFFF)) return false;
    }
  }
  return true;
}

class FormTest : public testing::Test {
 protected:
  void SetUp() override {
    form_ = std::make_unique<TForm1>();
    ASSERT_TRUE(ShowAndActivate(*form_));
  }

  void TearDown() override {
    // A box nobody expected is a fault in the test or the window.
    EXPECT_TRUE(boxes_.Boxes().empty()) << boxes_.Texts().join(QStringLiteral(" | ")).toStdString();
    form_.reset();
  }

  QWidget* Focus() const { return QApplication::focusWidget(); }

  // Click into the box's text (which leaves any other box) and select all of it.
  void SelectAllIn(TSpinEdit* box) {
    QLineEdit* editor = box->Editor();
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(4, editor->height() / 2));
    PressControlKey(editor, Qt::Key_A);
  }

  // Types `text` over the whole text of the box one key at a time; an empty text is typed as a
  // Backspace over the selection.
  void Retype(TSpinEdit* box, const QString& text) {
    ReplaceText(box->Editor(), text);
    Settle();
  }

  // After an error box the window gets its activation back through the event loop, as it
  // does between a user's keystrokes.
  void Settle() { ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get())); }

  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Settle();
    QWidget* target = Focus() != nullptr ? Focus() : form_.get();
    QTest::keyClick(target, key, modifiers);
  }

  void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

  // Shows Panel4 the way a user does: a mouse click on "else".
  void ShowPanel4() {
    if (form_->Panel4->isHidden()) Click(form_->Panel3);
    ASSERT_TRUE(form_->Panel4->isVisible());
  }

  QImage ExpectedNow(int32_t background, const FigureSettings& settings) const {
    return DrawnPicture(form_->width(), form_->height(), background, settings);
  }

  // The client area as it is on the screen, panels included.
  QImage Screen() const { return form_->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  ModalBoxCloser boxes_;
  std::unique_ptr<TForm1> form_;
};

TEST_F(FormTest, StartsWithTheDefaultsFocusInG1AndABlankClientArea) {
  TForm1& f = *form_;
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Gyrel Graph"));
  EXPECT_EQ(f.size(), QSize(632, 453));
  // Centred from the outer 640 x 480 of the form description.
  const QRect desktop = f.screen()->virtualGeometry();
  EXPECT_EQ(f.pos(), QPoint(desktop.x() + std::max(0, (desktop.width() - 640) / 2),
                            desktop.y() + std::max(0, (desktop.height() - 480) / 2)));

  EXPECT_EQ(Focus(), f.SpinEdit1->Editor());
  EXPECT_EQ(f.SpinEdit1->Editor()->selectedText(), QStringLiteral("100"));
  const std::pair<TSpinEdit*, const char*> texts[] = {
      {f.SpinEdit1, "100"}, {f.SpinEdit2, "43"}, {f.SpinEdit3, "10"},
      {f.SpinEdit4, "1"},   {f.SpinEdit5, "0"},
  };
  for (const auto& [box, text] : texts)
    EXPECT_EQ(box->Text(), QString::fromLatin1(text));
  const std::pair<TRadioGroup*, const char*> selected[] = {
      {f.RadioGroup6, "1"},  {f.RadioGroup1, "Blk"},  {f.RadioGroup2, "800*600"},
      {f.RadioGroup3, "in"}, {f.RadioGroup4, "Real"},
  };
  for (const auto& [group, text] : selected) {
    EXPECT_EQ(group->ItemText(group->ItemIndex()), QString::fromLatin1(text));
  }
  EXPECT_EQ(f.Panel2->Caption(), QStringLiteral("43"));
  EXPECT_EQ(f.Panel6->Caption(), QStringLiteral("v2010/1/17"));
  EXPECT_EQ(f.Panel1->Caption(), QString());
  EXPECT_EQ(f.Panel4->Caption(), QString());
  EXPECT_TRUE(f.Panel4->isHidden());
  EXPECT_EQ(f.Panel1->geometry(), QRect(632 - 104, 0, 104, 453));

  EXPECT_EQ(f.Picture().size(), QSize(632, 453));
  EXPECT_TRUE(Filled(f.Picture(), f.Picture().rect(), f.WindowColor()));
  EXPECT_TRUE(Filled(Screen(), QRect(0, 0, 632 - 104, 453), f.WindowColor()));
}

TEST_F(FormTest, LogoIsTransparentWhereItsBottomLeftColourIs) {
  const QImage logo = form_->Image1->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(logo.size(), QSize(76, 21));
  EXPECT_EQ(qAlpha(logo.pixel(0, 20)), 0);
  // The lettering stands right of the small gear, which takes the first 22 columns.
  int opaqueBlue = 0;
  for (int y = 0; y < logo.height(); ++y) {
    for (int x = 22; x < logo.width(); ++x) {
      const QRgb p = logo.pixel(x, y);
      if (qAlpha(p) == 255 && qBlue(p) > 2 * qRed(p) && qBlue(p) > 2 * qGreen(p)) ++opaqueBlue;
    }
  }
  EXPECT_GT(opaqueBlue, 50) << "the lettering is missing";
  EXPECT_EQ(form_->Image1->geometry(), QRect(14, 2, 76, 21));
}

TEST_F(FormTest, SnapshotReadsTheControlsAsTheyStand) {
  TForm1& f = *form_;
  ShowPanel4();
  Retype(f.SpinEdit4, QString());  // emptied: reads as its minimum 1
  f.RadioGroup6->SetItemIndex(5);
  f.RadioGroup3->SetItemIndex(1);
  f.RadioGroup4->SetItemIndex(0);
  Retype(f.SpinEdit1, QStringLiteral("200"));  // still being edited: read unclamped
  const FigureSettings s = f.Snapshot();
  EXPECT_EQ(s.g1, 200);
  EXPECT_EQ(s.g2, 43);
  EXPECT_EQ(s.hole, 10);
  EXPECT_EQ(s.slow, 1);
  EXPECT_EQ(s.colorStep, 18);
  EXPECT_EQ(s.colorStepIndex, 5);
  EXPECT_EQ(s.colorStepText, "18");
  EXPECT_EQ(s.side, 1);
  EXPECT_EQ(s.sideText, "out");
  EXPECT_EQ(s.movement, 0);
  EXPECT_EQ(s.movementText, "Slipping");
  EXPECT_EQ(s.legendFont.name, "Century");
  EXPECT_EQ(s.legendFont.height, -21);
  EXPECT_EQ(s.legendFont.charset, 128);
  EXPECT_FALSE(s.legendFont.bold || s.legendFont.italic || s.legendFont.underline ||
               s.legendFont.strikeOut);
}

struct CycleCase {
  const char* g1;
  const char* g2;
  const char* shown;
};

const CycleCase kCycleCases[] = {
    {"96", "36", "3"},     {"86", "43", "1"},
    {"100", "40", "2"},    {"100", "", "1"},  // an emptied box reads as its minimum 10
    {"144", "143", "143"},
};

class FormCycleTest : public FormTest, public testing::WithParamInterface<CycleCase> {};

TEST_P(FormCycleTest, CycleDisplayFollowsEveryKeystroke) {
  const CycleCase& c = GetParam();
  Retype(form_->SpinEdit1, QString::fromLatin1(c.g1));
  Retype(form_->SpinEdit2, QString::fromLatin1(c.g2));
  // Still in the G2 box: no clamping has happened, the display followed the typing.
  EXPECT_EQ(Focus(), form_->SpinEdit2->Editor());
  EXPECT_EQ(form_->Panel2->Caption(), QString::fromLatin1(c.shown));
}

INSTANTIATE_TEST_SUITE_P(Gears, FormCycleTest, testing::ValuesIn(kCycleCases),
                         [](const testing::TestParamInfo<CycleCase>& info) {
                           return RowName(std::string("g1 ") + info.param.g1 + " g2 " +
                                          (*info.param.g2 ? info.param.g2 : "emptied"));
                         });

// A value being typed is used as it reads at that moment, out of range or not.
TEST_F(FormTest, CycleDisplayReadsAValueAsTypedUntilTheBoxIsLeft) {
  Retype(form_->SpinEdit1, QStringLiteral("100"));
  Retype(form_->SpinEdit2, QStringLiteral("15"));
  EXPECT_EQ(form_->Panel2->Caption(), QStringLiteral("3"));
  QTest::keyClick(form_->SpinEdit2->Editor(), Qt::Key_0);  // "150" reads as 150
  EXPECT_EQ(form_->Panel2->Caption(), QStringLiteral("3"));
  Press(Qt::Key_Tab);  // leaving clamps to 144 and refreshes
  EXPECT_EQ(form_->SpinEdit2->Text(), QStringLiteral("144"));
  EXPECT_EQ(form_->Panel2->Caption(), QStringLiteral("36"));
}

struct ZeroCase {
  const char* name;
  TSpinEdit* TForm1::*box;
  const char* otherG2;  // typed into G2 first, so that the display shows something to keep
  const char* kept;
  const char* afterLeaving;
};

TEST_F(FormTest, TypedZeroShowsTheErrorBoxAtThatKeystrokeAndKeepsTheDisplay) {
  const ZeroCase cases[] = {
      {"G2", &TForm1::SpinEdit2, "43", "43", "1"},
      {"G1", &TForm1::SpinEdit1, "40", "2", "4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Retype(form_->SpinEdit1, QStringLiteral("100"));
    Retype(form_->SpinEdit2, QString::fromLatin1(c.otherG2));
    TSpinEdit* box = (*form_).*(c.box);
    SelectAllIn(box);
    ASSERT_TRUE(boxes_.Boxes().empty());
    QTest::keyClick(box->Editor(), Qt::Key_0);  // "0" replaces the selection
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    const ModalBoxRecord& shown = boxes_.Boxes().front();
    EXPECT_EQ(shown.text, kDivByZeroBox);
    EXPECT_EQ(shown.title, QStringLiteral("form_test"));  // made from the program's file name
    EXPECT_EQ(shown.icon, QMessageBox::Critical);
    EXPECT_EQ(shown.buttons.size(), 1);
    EXPECT_TRUE(shown.applicationModal);
    EXPECT_EQ(box->Text(), QStringLiteral("0"));
    EXPECT_EQ(form_->Panel2->Caption(), QString::fromLatin1(c.kept));
    Settle();
    EXPECT_EQ(Focus(), box->Editor());
    boxes_.Clear();

    Press(Qt::Key_Tab);
    EXPECT_EQ(box->Text(), QStringLiteral("10"));
    EXPECT_EQ(form_->Panel2->Caption(), QString::fromLatin1(c.afterLeaving));
    EXPECT_TRUE(boxes_.Boxes().empty());
  }
}

struct DrawCase {
  const char* typed;
  bool byMouse;
  const char* textAfter;
  int32_t drawnG1;  // 0: the draw fails and leaves the bare background
};

const DrawCase kDrawCases[] = {
    {"200", false, "200", 200},
    {"200", true, "144", 144},
    {"0", false, "0", 0},
    {"0", true, "10", 10},
};

class FormDrawTest : public FormTest, public testing::WithParamInterface<DrawCase> {};

TEST_P(FormDrawTest, AltDReadsTheBoxAsTypedAMouseClickClampsItFirst) {
  const DrawCase& c = GetParam();
  Retype(form_->SpinEdit1, QString::fromLatin1(c.typed));
  boxes_.Clear();  // typing "0" has had its own box
  if (c.byMouse) {
    Click(form_->Button1);
    EXPECT_EQ(Focus(), form_->Button1);
  } else {
    Press(Qt::Key_D, Qt::AltModifier);
    Settle();
    EXPECT_EQ(Focus(), form_->SpinEdit1->Editor());
  }
  EXPECT_EQ(form_->SpinEdit1->Text(), QString::fromLatin1(c.textAfter));
  if (c.drawnG1 == 0) {
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes().front().text, kDivByZeroBox);
    EXPECT_TRUE(Filled(form_->Picture(), form_->Picture().rect(), 0x000000));
  } else {
    EXPECT_TRUE(boxes_.Boxes().empty());
    EXPECT_TRUE(
        SameImage(form_->Picture(), ExpectedNow(0, WindowSettings(c.drawnG1, 43, 10, 0, 0, 1))));
  }
  boxes_.Clear();
}

INSTANTIATE_TEST_SUITE_P(Keys, FormDrawTest, testing::ValuesIn(kDrawCases),
                         [](const testing::TestParamInfo<DrawCase>& info) {
                           return RowName(std::string("g1 ") + info.param.typed +
                                          (info.param.byMouse ? " mouse" : " Alt D"));
                         });

TEST_F(FormTest, TabCyclesThroughTheTabStopsOfTheShownPanels) {
  TForm1& f = *form_;
  f.RadioGroup6->SetItemIndex(3);  // Tab lands on the selected item, whichever it is
  std::vector<QWidget*> panel1 = {f.SpinEdit1->Editor(),
                                  f.SpinEdit2->Editor(),
                                  f.RadioGroup6->Button(3),
                                  f.Button1,
                                  f.Button4,
                                  f.Button3,
                                  f.Button2};
  std::vector<QWidget*> both = panel1;
  both.insert(both.end(),
              {f.RadioGroup1->Button(0), f.RadioGroup2->Button(1), f.RadioGroup3->Button(0),
               f.RadioGroup4->Button(1), f.SpinEdit5->Editor(), f.Button6, f.Button5,
               // The track's choice last; a ring greys its boxes, which Tab passes over.
               f.TrackBox});
  for (std::vector<QWidget*>* cycle : {&panel1, &both}) {
    SCOPED_TRACE(cycle->size());
    if (cycle == &both) ShowPanel4();
    f.SpinEdit1->Editor()->setFocus(Qt::TabFocusReason);
    for (size_t i = 1; i <= cycle->size(); ++i) {
      Press(Qt::Key_Tab);
      EXPECT_EQ(Focus(), (*cycle)[i % cycle->size()]) << "Tab " << i;
    }
    for (size_t i = cycle->size(); i-- > 0;) {
      Press(Qt::Key_Backtab, Qt::ShiftModifier);
      EXPECT_EQ(Focus(), (*cycle)[i]) << "Shift+Tab to " << i;
    }
  }
}

TEST_F(FormTest, ArrowButtonsStepToTheEndsAndFireOnChangeOnlyOnAChange) {
  TForm1& f = *form_;
  // Slow: steps of 10 from 1, stopping at the ends.
  QStringList up, down;
  for (int i = 0; i < 11; ++i) {
    Click(f.SpinEdit4->UpButton());
    up << f.SpinEdit4->Text();
  }
  for (int i = 0; i < 11; ++i) {
    Click(f.SpinEdit4->DownButton());
    down << f.SpinEdit4->Text();
  }
  EXPECT_EQ(up.join(' '), QStringLiteral("11 21 31 41 51 61 71 81 91 100 100"));
  EXPECT_EQ(down.join(' '), QStringLiteral("90 80 70 60 50 40 30 20 10 1 1"));
  // The arrows of a box that is no tab stop leave the focus where it was.
  EXPECT_EQ(Focus(), f.SpinEdit1->Editor());

  // G1 at its top: the first step changes the text and the display, the second changes
  // nothing, so the display keeps what was written into it in between.
  Retype(f.SpinEdit2, QStringLiteral("144"));
  Retype(f.SpinEdit1, QStringLiteral("143"));
  Click(f.SpinEdit1->UpButton());
  EXPECT_EQ(f.SpinEdit1->Text(), QStringLiteral("144"));
  EXPECT_EQ(f.Panel2->Caption(), QStringLiteral("1"));
  f.Panel2->SetCaption(QStringLiteral("untouched"));
  Click(f.SpinEdit1->UpButton());
  EXPECT_EQ(f.SpinEdit1->Text(), QStringLiteral("144"));
  EXPECT_EQ(f.Panel2->Caption(), QStringLiteral("untouched"));
  Retype(f.SpinEdit1, QStringLiteral("11"));
  QTest::keyClick(f.SpinEdit1->Editor(), Qt::Key_Down);
  EXPECT_EQ(f.SpinEdit1->Text(), QStringLiteral("10"));
  EXPECT_EQ(f.Panel2->Caption(), QStringLiteral("72"));  // 144 div gcd(10, 144)
}

TEST_F(FormTest, HeldArrowRepeatsUntilTheEndWithoutTakingTheFocus) {
  TForm1& f = *form_;
  for (int i = 0; i < 10; ++i)
    Click(f.SpinEdit3->DownButton());
  ASSERT_EQ(f.SpinEdit3->Text(), QStringLiteral("0"));
  QAbstractButton* up = f.SpinEdit3->UpButton();
  QTimer* repeat = f.SpinEdit3->RepeatTimer();
  QTest::mousePress(up, Qt::LeftButton);
  // The ticks are driven by hand: a loaded machine must not decide the outcome.
  ASSERT_TRUE(repeat->isActive());
  EXPECT_EQ(repeat->interval(), 400);
  EXPECT_EQ(f.SpinEdit3->Text(), QStringLiteral("0")) << "no step before the repeat delay";
  for (int tick = 0; tick < 12; ++tick)
    ASSERT_TRUE(QMetaObject::invokeMethod(repeat, "timeout"));
  EXPECT_EQ(repeat->interval(), 100);
  EXPECT_EQ(f.SpinEdit3->Text(), QStringLiteral("10")) << "stops at the end";
  QTest::mouseRelease(up, Qt::LeftButton);
  EXPECT_EQ(f.SpinEdit3->Text(), QStringLiteral("10"));
  EXPECT_FALSE(repeat->isActive());
  EXPECT_EQ(Focus(), f.SpinEdit1->Editor());
}

TEST_F(FormTest, HidingThePanelUnderAHeldArrowStopsTheRepeat) {
  TForm1& f = *form_;
  Click(f.Panel3);
  ASSERT_TRUE(f.Panel4->isVisible());
  QAbstractButton* up = f.SpinEdit5->UpButton();
  QTimer* repeat = f.SpinEdit5->RepeatTimer();
  QTest::mousePress(up, Qt::LeftButton);
  ASSERT_TRUE(repeat->isActive());
  ASSERT_TRUE(QMetaObject::invokeMethod(repeat, "timeout"));
  const QString shown = f.SpinEdit5->Text();
  QTest::keyClick(f.SpinEdit5->Editor(), Qt::Key_H, Qt::AltModifier);
  ASSERT_FALSE(f.Panel4->isVisible());
  EXPECT_FALSE(repeat->isActive());
  EXPECT_FALSE(up->isDown());
  EXPECT_EQ(f.SpinEdit5->Text(), shown);
}

struct PasteCase {
  const char* pasted;
  int32_t value;
  const char* shown;  // 100 div gcd(100, value)
};

const PasteCase kPasteCases[] = {
    {"$10", 16, "4"}, {"0x10", 16, "4"}, {" 12", 12, "3"}, {"12 ", 10, "1"}, {"abc", 10, "1"},
};

class FormPasteTest : public FormTest, public testing::WithParamInterface<PasteCase> {};

TEST_P(FormPasteTest, PastedTextGoesInAndReadsByTheValueRule) {
  const PasteCase& c = GetParam();
  Retype(form_->SpinEdit2, QStringLiteral("43"));
  PasteInto(form_->SpinEdit2->Editor(), QString::fromLatin1(c.pasted));
  EXPECT_EQ(form_->SpinEdit2->Text(), QString::fromLatin1(c.pasted));
  EXPECT_EQ(form_->SpinEdit2->Value(), c.value);
  EXPECT_EQ(form_->Panel2->Caption(), QString::fromLatin1(c.shown));
}

// Each row's number first: " 12" and "12 " make the same name.
INSTANTIATE_TEST_SUITE_P(Texts, FormPasteTest, testing::ValuesIn(kPasteCases),
                         [](const testing::TestParamInfo<PasteCase>& info) {
                           return NumberedRowName(info.index, info.param.pasted);
                         });

// Leaving a box whose text is not a number leaves it as it is.
TEST_F(FormTest, LeavingABoxWhosePastedTextIsNoNumberKeepsTheText) {
  Retype(form_->SpinEdit2, QStringLiteral("43"));
  PasteInto(form_->SpinEdit2->Editor(), QStringLiteral("abc"));
  Press(Qt::Key_Tab);
  EXPECT_EQ(form_->SpinEdit2->Text(), QStringLiteral("abc"));
}

TEST_F(FormTest, ElseAndHideTogglePanel4AndItsKeysOnlyWorkWhileItIsShown) {
  TForm1& f = *form_;
  const QImage blank = f.Picture().copy();
  // Hidden: neither accelerator on Panel4 does anything.
  Press(Qt::Key_H, Qt::AltModifier);
  EXPECT_TRUE(f.Panel4->isHidden());
  Press(Qt::Key_T, Qt::AltModifier);
  EXPECT_EQ(f.SpinEdit1->Text(), QStringLiteral("100"));
  EXPECT_TRUE(SameImage(f.Picture(), blank)) << "Alt+T drew while Panel4 was hidden";

  Click(f.Panel3);
  EXPECT_TRUE(f.Panel4->isVisible());
  EXPECT_EQ(f.Panel4->geometry(), QRect(632 - 224, 0, 120, 453));
  EXPECT_EQ(f.Panel1->geometry(), QRect(632 - 104, 0, 104, 453));
  Click(f.Panel3);
  EXPECT_TRUE(f.Panel4->isHidden());

  Click(f.Panel3);
  Click(f.Button5);
  EXPECT_TRUE(f.Panel4->isHidden());

  Click(f.Panel3);
  Press(Qt::Key_H, Qt::AltModifier);
  EXPECT_TRUE(f.Panel4->isHidden());
  Click(f.Panel3);
  Press(Qt::Key_T, Qt::AltModifier);  // sample 0
  EXPECT_EQ(f.SpinEdit1->Text(), QStringLiteral("130"));
  EXPECT_FALSE(SameImage(f.Picture(), blank));
}

TEST_F(FormTest, DrawClearsFirstSoTheSamePictureComesAgain) {
  TForm1& f = *form_;
  Click(f.Button1);
  const QImage first = f.Picture().copy();
  EXPECT_FALSE(Filled(first, first.rect(), 0x000000)) << "nothing was drawn";
  Click(f.Button1);
  EXPECT_TRUE(SameImage(f.Picture(), first));
  // A different figure in between changes nothing either.
  // Settings change nothing on the screen until the next Draw.
  ShowPanel4();
  Click(f.RadioGroup3->Button(1));
  Click(f.RadioGroup1->Button(1));
  Click(f.SpinEdit3->DownButton());
  EXPECT_TRUE(SameImage(f.Picture(), first));
  Click(f.RadioGroup1->Button(0));
  Click(f.SpinEdit3->UpButton());
  Click(f.Button1);
  EXPECT_FALSE(SameImage(f.Picture(), first));
  Click(f.RadioGroup3->Button(0));
  Click(f.Button1);
  EXPECT_TRUE(SameImage(f.Picture(), first));
}

class FormSizeTest : public FormTest, public testing::WithParamInterface<QSize> {};

TEST_P(FormSizeTest, WindowShowsWhatPaintFigureDrawsOnASurfaceOfItsSize) {
  TForm1& f = *form_;
  const QSize size = GetParam();
  // Resized with both panels shown: both are laid out again from the right edge.
  ShowPanel4();
  f.resize(size);
  QTest::qWait(20);
  ASSERT_EQ(f.size(), size);
  EXPECT_EQ(f.Panel1->geometry(), QRect(size.width() - 104, 0, 104, size.height()));
  EXPECT_EQ(f.Panel4->geometry(), QRect(size.width() - 224, 0, 120, size.height()));
  Click(f.RadioGroup1->Button(1));  // white
  Click(f.Button5);
  Click(f.Button1);
  const QImage expected =
      DrawnPicture(size.width(), size.height(), 1, WindowSettings(100, 43, 10, 0, 0, 1));
  EXPECT_TRUE(SameImage(f.Picture(), expected));
  // On the screen, left of the panel, pixel for pixel.
  const QRect open(0, 0, size.width() - 104, size.height());
  EXPECT_TRUE(SameImage(Screen().copy(open), expected.copy(open)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FormSizeTest,
                         testing::Values(QSize(632, 453), QSize(700, 520), QSize(500, 300)),
                         [](const testing::TestParamInfo<QSize>& info) {
                           return std::to_string(info.param.width()) + "x" +
                                  std::to_string(info.param.height());
                         });

TEST_F(FormTest, ThePictureIsKeptThroughResizesAndUnderPanel4) {
  TForm1& f = *form_;
  ShowPanel4();
  Click(f.Button1);  // drawn with Panel4 covering part of it
  const QImage drawn = f.Picture().copy();
  Click(f.Button5);
  // Hiding Panel4 uncovers what the last Draw painted beneath it.
  const QRect uncovered(632 - 224, 0, 120, 453);
  EXPECT_TRUE(SameImage(Screen().copy(uncovered), drawn.copy(uncovered)));

  f.resize(700, 500);
  QTest::qWait(20);
  ASSERT_EQ(f.Picture().size(), QSize(700, 500));
  EXPECT_TRUE(SameImage(f.Picture().copy(drawn.rect()), drawn));
  EXPECT_TRUE(Filled(f.Picture(), QRect(632, 0, 700 - 632, 500), f.WindowColor()));
  EXPECT_TRUE(Filled(f.Picture(), QRect(0, 453, 700, 500 - 453), f.WindowColor()));

  f.resize(400, 300);
  QTest::qWait(20);
  ASSERT_EQ(f.Picture().size(), QSize(400, 300));
  EXPECT_TRUE(SameImage(f.Picture(), drawn.copy(0, 0, 400, 300)));
}

struct PresetRow {
  int32_t g1, g2, hole, step, side, movement;
  const char* cycle;
};

const PresetRow kPresetRows[] = {
    {130, 44, 8, 5, 0, 1, "22"},  {128, 21, 10, 2, 0, 1, "21"}, {124, 34, 10, 1, 1, 1, "17"},
    {48, 98, 9, 5, 0, 1, "49"},   {30, 144, 10, 4, 0, 1, "24"}, {106, 75, 10, 2, 1, 1, "75"},
    {128, 21, 10, 2, 0, 0, "21"}, {124, 34, 10, 1, 1, 0, "17"}, {48, 98, 9, 5, 0, 0, "49"},
    {30, 144, 10, 4, 0, 0, "24"}, {120, 41, 7, 3, 0, 0, "41"},
};

// The row of the table for each preset number.
class FormPresetTest : public FormTest, public testing::WithParamInterface<int32_t> {};

TEST_P(FormPresetTest, EveryPresetSetsItsControlsShowsItsCycleAndDraws) {
  TForm1& f = *form_;
  ShowPanel4();
  const int32_t n = GetParam();
  const PresetRow& r = kPresetRows[n];
  // The background is no part of a preset: what the user chose stays.
  const int32_t background = n % 2;
  Click(f.RadioGroup1->Button(background));
  Retype(f.SpinEdit5, QString::number(n));
  Click(f.Button6);
  EXPECT_EQ(f.SpinEdit1->Text(), QString::number(r.g1));
  EXPECT_EQ(f.SpinEdit2->Text(), QString::number(r.g2));
  EXPECT_EQ(f.SpinEdit3->Text(), QString::number(r.hole));
  EXPECT_EQ(f.RadioGroup6->ItemIndex(), r.step);
  EXPECT_EQ(f.RadioGroup3->ItemIndex(), r.side);
  EXPECT_EQ(f.RadioGroup4->ItemIndex(), r.movement);
  EXPECT_EQ(f.RadioGroup1->ItemIndex(), background);
  EXPECT_EQ(f.SpinEdit5->Text(), QString::number(n));
  EXPECT_EQ(f.Panel2->Caption(), QString::fromLatin1(r.cycle));
  EXPECT_TRUE(SameImage(
      f.Picture(),
      ExpectedNow(background, WindowSettings(r.g1, r.g2, r.hole, r.step, r.side, r.movement))));
}

INSTANTIATE_TEST_SUITE_P(Presets, FormPresetTest,
                         testing::Range(int32_t{0}, int32_t{std::size(kPresetRows)}),
                         [](const testing::TestParamInfo<int32_t>& info) {
                           return "preset" + std::to_string(info.param);
                         });

struct SampleKeyCase {
  const char* typed;
  bool byMouse;
  const char* boxAfter;
  int32_t g1After;  // 100: nothing was set
};

const SampleKeyCase kSampleKeyCases[] = {
    {"12", false, "12", 100}, {"12", true, "10", 120}, {"-1", false, "-1", 100},
    {"-1", true, "0", 130},   {"", false, "", 130},  // empty reads as 0
};

// Each row on a window of its own, as it opens.
class FormSampleKeyTest : public FormTest, public testing::WithParamInterface<SampleKeyCase> {};

TEST_P(FormSampleKeyTest, AltTReadsTheSampleBoxAsTypedAMouseClickClampsItFirst) {
  const SampleKeyCase& c = GetParam();
  ShowPanel4();
  Retype(form_->SpinEdit5, QString::fromLatin1(c.typed));
  if (c.byMouse) {
    Click(form_->Button6);
  } else {
    Press(Qt::Key_T, Qt::AltModifier);
  }
  EXPECT_EQ(form_->SpinEdit5->Text(), QString::fromLatin1(c.boxAfter));
  EXPECT_EQ(form_->SpinEdit1->Value(), c.g1After);
  // Drawn in every case, with whatever the controls hold now.
  FigureSettings now = form_->Snapshot();
  EXPECT_TRUE(SameImage(form_->Picture(),
                        ExpectedNow(0, WindowSettings(now.g1, now.g2, now.hole, now.colorStepIndex,
                                                      now.side, now.movement))));
}

INSTANTIATE_TEST_SUITE_P(Keys, FormSampleKeyTest, testing::ValuesIn(kSampleKeyCases),
                         [](const testing::TestParamInfo<SampleKeyCase>& info) {
                           return NumberedRowName(info.index,
                                                  std::string(info.param.typed) +
                                                      (info.param.byMouse ? " mouse" : " Alt T"));
                         });

// Set puts each of the sample's fields into its own control and leaves Slow as typed.
class FormSampleTest : public FormTest, public testing::WithParamInterface<int32_t> {};

TEST_P(FormSampleTest, SetTakesEverySampleFieldIntoItsControlButSlow) {
  TForm1& f = *form_;
  ShowPanel4();
  Retype(f.SpinEdit4, QStringLiteral("2"));
  const int32_t n = GetParam();
  const SamplePreset& p = *FindSamplePreset(n);
  Retype(f.SpinEdit5, QString::number(n));
  Press(Qt::Key_T, Qt::AltModifier);
  const std::vector<int32_t> controls = {f.SpinEdit1->Value(),       f.SpinEdit2->Value(),
                                         f.SpinEdit3->Value(),       f.SpinEdit4->Value(),
                                         f.RadioGroup6->ItemIndex(), f.RadioGroup3->ItemIndex(),
                                         f.RadioGroup4->ItemIndex()};
  EXPECT_EQ(controls, (std::vector<int32_t>{*p.g1, *p.g2, *p.hole, 2, *p.colorStepIndex, *p.side,
                                            *p.movement}));
  // The snapshot reads the same controls back.
  const Figure snapshot = f.Snapshot();
  EXPECT_EQ(snapshot, (Figure{*p.g1, *p.g2, *p.hole, 2, *p.colorStepIndex, *p.side, *p.movement}));
}

INSTANTIATE_TEST_SUITE_P(Samples, FormSampleTest, testing::Range(int32_t{0}, kSampleCount),
                         [](const testing::TestParamInfo<int32_t>& info) {
                           return "sample" + std::to_string(info.param);
                         });

TEST_F(FormTest, AnErrorWhileAPresetIsSetIsShownAndTheRestIsStillSet) {
  TForm1& f = *form_;
  ShowPanel4();
  Retype(f.SpinEdit2, QString());
  QTest::keyClick(f.SpinEdit2->Editor(), Qt::Key_0);  // G2 reads 0: its own box
  ASSERT_EQ(boxes_.Texts(), QStringList{kDivByZeroBox});
  boxes_.Clear();
  // Alt+T keeps the focus in G2, so setting G1 = 130 meets G2 = 0 and fails in the display;
  // the preset goes on, G2 = 44 puts the display right, and the draw follows.
  Press(Qt::Key_T, Qt::AltModifier);
  EXPECT_EQ(boxes_.Texts(), QStringList{kDivByZeroBox});
  boxes_.Clear();
  EXPECT_EQ(f.SpinEdit1->Text(), QStringLiteral("130"));
  EXPECT_EQ(f.SpinEdit2->Text(), QStringLiteral("44"));
  EXPECT_EQ(f.Panel2->Caption(), QStringLiteral("22"));
  EXPECT_TRUE(SameImage(f.Picture(), ExpectedNow(0, WindowSettings(130, 44, 8, 5, 0, 1))));
}

TEST_F(FormTest, ExitEndsTheEventLoopWithCodeZero) {
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "Alt+X" : "mouse");
    form_ = std::make_unique<TForm1>();
    ASSERT_TRUE(ShowAndActivate(*form_));
    QTimer::singleShot(0, [&] {
      if (byKey) {
        Press(Qt::Key_X, Qt::AltModifier);
      } else {
        Click(form_->Button2);
      }
    });
    // A test-side limit, so that a window that never closes fails the test instead of hanging.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    limit.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(form_->isVisible());
  }
}

}  // namespace
