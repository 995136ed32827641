// Export for plotter… on the real window: the menu entry, its dialog of choices and the same save
// dialog as Export, giving the very file gyrel-render writes for the same design and choices.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>

#include "output/read/design_file.h"
#include "platform/widgets/spin_edit.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/scoped_temporary_cwd.h"
#include "ui/dialogs/plot_export_dialog.h"
#include "ui/window/Unit1.h"

namespace {

// The right click that opens the menu lands here, in the window's own coordinates, so the point
// has to stay on the drawing area and clear of the controls.
const QPoint kDrawingPoint(100, 120);

// One export described twice: as values that Fill puts into the dialog, and as renderArgs for
// gyrel-render. Both must mean the same plot, because the two files are compared byte for byte. An
// option left out of renderArgs relies on gyrel-render's default equalling the dialog value given
// here.
struct Choice {
  const char* name;
  QString format;  // the format box's item data
  QString page;
  QString orientation;
  double margin, minStep;
  bool legend;
  QStringList renderArgs;  // gyrel-render's options for the same choices
  // Relative to the temporary directory. Its extension matters twice: the name offered by the save
  // dialog must end in it, and gyrel-render's output keeps it, since renderArgs never names the
  // format.
  QString file;
  QString pens = {};                                    // the carousel as typed
  // Left empty, it keeps the dialog's own values; Fill tests it first because calling an empty
  // std::function throws.
  std::function<void(PlotExportDialog&)> machine = {};  // G-code's boxes, before OK
};

// G-code's machine boxes, the pen lift's kind first: choosing it sets its usual values.
std::function<void(PlotExportDialog&)> Machine(PenLiftKind kind, double up, double down,
                                               double delay, GcodeOrigin origin, double speed) {
  // Captured by value, since the lambda is kept in a Choice and runs long after these parameters
  // are gone.
  return [=](PlotExportDialog& dialog) {
    auto* lift = dialog.findChild<QComboBox*>("penLift");
    // The item data is the enum's integer value. For a servo this step fills in 30, 90 and 0.15,
    // which the lines below then replace, for example with 40, 120 and 0.3; set the other way
    // round, the case's own values would be lost.
    lift->setCurrentIndex(lift->findData(static_cast<int>(kind)));
    dialog.findChild<QDoubleSpinBox*>("penUp")->setValue(up);
    dialog.findChild<QDoubleSpinBox*>("penDown")->setValue(down);
    dialog.findChild<QDoubleSpinBox*>("penDelay")->setValue(delay);
    auto* place = dialog.findChild<QComboBox*>("origin");
    place->setCurrentIndex(place->findData(static_cast<int>(origin)));
    dialog.findChild<QDoubleSpinBox*>("speed")->setValue(speed);
  };
}

// So that a case prints by its name, not its bytes.
void PrintTo(const Choice& c, std::ostream* out) {
  *out << c.name;
}

class WindowPlotExportTest : public testing::TestWithParam<Choice> {
 protected:
  // A fatal failure here skips the test body, so no test sends clicks to a window that is not up.
  void SetUp() override { ASSERT_TRUE(ShowAndActivate(form_)); }

  // Opens the drawing area's menu, chooses Export for plotter…, and lets `choose` answer the
  // choices dialog and `save` the save dialog. Returns whether the save dialog came up.
  // A message box on the way is recorded in `boxes` and closed.
  bool ExportForPlotter(const std::function<void(PlotExportDialog&)>& choose,
                        const std::function<void(QFileDialog&)>& save,
                        QStringList* boxes = nullptr) {
    bool saved = false;
    QTimer driver;
    // The final click below does not return until the dialogs it opens are closed, so they can
    // only be answered from inside their own event loops. A zero interval timer fires there
    // whenever the loop is idle, and so may call `choose` more than once while the dialog stays
    // open.
    driver.setInterval(0);
    QObject::connect(&driver, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      // A tick can come between dialogs or before one is shown; it does nothing and the next tick
      // looks again.
      if (modal == nullptr || !modal->isVisible()) return;
      if (auto* dialog = qobject_cast<PlotExportDialog*>(modal)) {
        choose(*dialog);
      } else if (auto* box = qobject_cast<QMessageBox*>(modal); box && boxes) {
        *boxes << box->text();
        box->accept();
      } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        saved = true;
        // The save callbacks work through QFileDialog's own widgets and methods, which a native
        // dialog would not follow reliably.
        EXPECT_TRUE(files->testOption(QFileDialog::DontUseNativeDialog));
        save(*files);
      }
    });
    driver.start();
    // Sent to the window's handle rather than to a widget, so that Qt itself finds the child under
    // the point, as with a real click.
    QTest::mouseClick(form_.windowHandle(), Qt::RightButton, {}, kDrawingPoint);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
      ADD_FAILURE() << "no menu";
      return false;
    }
    QAction* entry = nullptr;
    for (QAction* action : menu->actions()) {
      // The text ends in the single ellipsis character; three full stops would not match.
      if (action->text() == QStringLiteral("Export for plotter\u2026")) entry = action;
    }
    if (entry == nullptr) {
      ADD_FAILURE() << "no Export for plotter entry";
      // An open popup would go on grabbing the mouse after this failure.
      menu->close();
      return false;
    }
    // actionGeometry is in the menu's coordinates, which is why the menu is the click's target.
    // When the click returns the dialogs are over and `saved` is final.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    return saved;
  }

  // Declared before form_, so the temporary directory is entered before the window is built and
  // left only after it is destroyed.
  ScopedTemporaryCwd cwd_;
  TForm1 form_;
};

// Answers the choices dialog in one go, finding its boxes by object name. The format and
// orientation are picked among the listed items, while the page goes in as text, so that a size
// outside the list such as 300x200mm can be given too.
void Fill(PlotExportDialog& dialog, const Choice& c) {
  auto* format = dialog.findChild<QComboBox*>("format");
  format->setCurrentIndex(format->findData(c.format));
  dialog.findChild<QComboBox*>("page")->setCurrentText(c.page);
  auto* orientation = dialog.findChild<QComboBox*>("orientation");
  orientation->setCurrentIndex(orientation->findText(c.orientation));
  dialog.findChild<QDoubleSpinBox*>("margin")->setValue(c.margin);
  dialog.findChild<QDoubleSpinBox*>("minStep")->setValue(c.minStep);
  dialog.findChild<QCheckBox*>("legend")->setChecked(c.legend);
  // In HpglOnSixPens this text has a space at the start and one after the first comma, while
  // renderArgs has none; equal files show that the spaces make no difference.
  dialog.findChild<QLineEdit*>("pens")->setText(c.pens);
  if (c.machine) c.machine(dialog);
  dialog.accept();
}

TEST_P(WindowPlotExportTest, WritesWhatGyrelRenderWrites) {
  const Choice& c = GetParam();
  // These numbers show up in the offered name, 96 and 30 padded to 096 and 030 and the 7 after the
  // underscore. Changing them means changing the expected name below.
  form_.SpinEdit1->SetValue(96);
  form_.SpinEdit2->SetValue(30);
  form_.SpinEdit3->SetValue(7);
  const QString target = QDir::current().absoluteFilePath(c.file);
  QString offered;
  ASSERT_TRUE(ExportForPlotter([&](PlotExportDialog& dialog) { Fill(dialog, c); },
                               [&](QFileDialog& dialog) {
                                 // Read before selectFile replaces it. For servo.gcode the offered
                                 // path must end in Gyrel096030_07001.gcode; only the end is
                                 // compared, so a folder in front does no harm.
                                 offered = dialog.selectedFiles().value(0);
                                 dialog.selectFile(target);
                                 // QFileDialog declares accept() protected, while in QDialog it is
                                 // public. The call is virtual, so the file dialog's own version
                                 // still runs.
                                 static_cast<QDialog&>(dialog).accept();
                               }));
  // Save's name with the plot's extension.
  EXPECT_TRUE(offered.endsWith("Gyrel096030_07001" + c.file.mid(c.file.lastIndexOf('.'))))
      << offered.toStdString();
  const QByteArray written = ScopedTemporaryCwd::ReadFile(c.file.toStdString());
  // Without this, two empty results would count as equal at the end.
  ASSERT_FALSE(written.isEmpty());

  // The same design through gyrel-render.
  WriteDesignFile("same.gyrel", form_.PictureDesign());
  QProcess render;
  // The process inherits the temporary directory, so the relative names resolve there. The prefix
  // keeps its output from overwriting the window's file.
  render.start(QStringLiteral(GYREL_RENDER),
               QStringList{"--like", "same.gyrel", "-o", "render-" + c.file} + c.renderArgs);
  // False also when the program could not be started, not only after the 60 seconds.
  ASSERT_TRUE(render.waitForFinished(60'000));
  ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
  EXPECT_EQ(written, ScopedTemporaryCwd::ReadFile(("render-" + c.file).toStdString()));
}

// Each name becomes part of a test name, so it must be unique and hold only letters and digits. In
// the G-code cases the speed box gives only the first number of --speed: 30 in the dialog is 30,75
// for gyrel-render.
INSTANTIATE_TEST_SUITE_P(
    Choices, WindowPlotExportTest,
    testing::Values(
        Choice{"SvgOnA4", "svg", "A4", "auto", 10, 0.1, true, {"--plot"}, "plot.svg"},
        Choice{"HpglOnA3Portrait",
               "hpgl",
               "A3",
               "portrait",
               15,
               0.3,
               true,
               {"--page", "A3", "--orientation", "portrait", "--margin", "15", "--min-step", "0.3"},
               "plot.plt"},
        Choice{"PdfCustomPage",
               "pdf",
               "300x200mm",
               "landscape",
               5,
               0,
               true,
               {"--plot", "--page", "300x200mm", "--orientation", "landscape", "--margin", "5",
                "--min-step", "0"},
               "plot.pdf"},
        Choice{"HpglWithoutLegend",
               "hpgl",
               "A5",
               "auto",
               10,
               0.1,
               false,
               {"--page", "A5", "--legend", "off"},
               "nolegend.plt"},
        Choice{"ThetaRho", "thr", "A4", "auto", 10, 0.1, true, {}, "plot.thr"},
        // Six pens for the wheel's colours, the legend on the black one.
        Choice{"HpglOnSixPens",
               "hpgl",
               "A4",
               "auto",
               10,
               0.1,
               true,
               {"--pens", "#000000,#e03020,#2050d0,#20a040,#f0c020,#8040a0"},
               "pens.plt",
               " #000000, #e03020,#2050d0,#20a040,#f0c020,#8040a0"},
        // G-code with the window's defaults, and with every machine box changed.
        Choice{"GcodeDefaults", "gcode", "A4", "auto", 10, 0.1, true, {}, "plot.gcode"},
        Choice{"GcodeServoCentre",
               "gcode",
               "A3",
               "auto",
               10,
               0.1,
               true,
               {"--page", "A3", "--pen-lift", "servo:40,120", "--pen-delay", "0.3", "--origin",
                "centre", "--speed", "30,75"},
               "servo.gcode",
               {},
               Machine(PenLiftKind::kServo, 40, 120, 0.3, GcodeOrigin::kCentre, 30)},
        Choice{"GcodeLaserUpperLeft",
               "gcode",
               "A4",
               "auto",
               10,
               0.1,
               true,
               {"--pen-lift", "laser:450", "--origin", "upper-left", "--speed", "12.5,75"},
               "laser.gcode",
               {},
               Machine(PenLiftKind::kLaser, 0, 450, 0, GcodeOrigin::kUpperLeft, 12.5)}),
    [](const testing::TestParamInfo<Choice>& info) { return std::string(info.param.name); });

// Uses TEST_F on the parameterised fixture, which works as long as GetParam() is not called.
TEST_F(WindowPlotExportTest, AnUnknownPageIsSaidAndNothingIsWritten) {
  QString problem;
  const bool saved = ExportForPlotter(
      [&](PlotExportDialog& dialog) {
        // The timer may call this again while the dialog is open; the recorded message marks the
        // work as done.
        if (!problem.isEmpty()) return;
        dialog.findChild<QComboBox*>("page")->setCurrentText("B9");
        dialog.accept();
        // Still open, saying why.
        EXPECT_TRUE(dialog.isVisible());
        // Read while the dialog is still open; reject() then ends it so that the click in
        // ExportForPlotter can return.
        problem = dialog.findChild<QLabel*>("problem")->text();
        dialog.reject();
      },
      [](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(saved);
  EXPECT_EQ(problem, QStringLiteral("B9 is not A5, A4, A3, A2, Letter, Legal, Tabloid or WxHmm"));
  EXPECT_TRUE(ScopedTemporaryCwd::Entries().isEmpty());
}

TEST_F(WindowPlotExportTest, PensThatAreNoColoursAreSaidAndNothingIsWritten) {
  QString problem;
  const bool saved = ExportForPlotter(
      [&](PlotExportDialog& dialog) {
        if (!problem.isEmpty()) return;
        // One bad entry refuses the whole list: the first pen is well formed, but a colour's name
        // is not taken in place of #rrggbb. The message quotes the list as typed.
        dialog.findChild<QLineEdit*>("pens")->setText("#000000,red");
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        problem = dialog.findChild<QLabel*>("problem")->text();
        dialog.reject();
      },
      [](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(saved);
  EXPECT_EQ(
      problem,
      QStringLiteral("The pens #000000,red are not up to 256 colours #rrggbb separated by commas"));
  EXPECT_TRUE(ScopedTemporaryCwd::Entries().isEmpty());
}

// The dialog offers the sheets gyrel-render takes, each one chosen as the size it names.
// Every plot format, in gyrel-render's words, with what it is for.
TEST_F(WindowPlotExportTest, OffersEveryPlotFormatByItsUse) {
  PlotExportDialog dialog;
  auto* format = dialog.findChild<QComboBox*>("format");
  const struct {
    const char* text;
    const char* name;
    PlotFormat plot;
  } items[] = {
      {"SVG, one Inkscape layer per pen", "svg", PlotFormat::kSvg},
      {"PDF, one optional content group per pen", "pdf", PlotFormat::kPdf},
      {"HPGL (.plt)", "hpgl", PlotFormat::kHpgl},
      {"Theta-rho for sand tables (.thr)", "thr", PlotFormat::kThetaRho},
      {"G-code for plotters, cutters and lasers (.gcode)", "gcode", PlotFormat::kGcode},
  };
  // Fatal, because the loop indexes `items` by the box's rows. A new format needs its entry there,
  // in the same order.
  ASSERT_EQ(format->count(), static_cast<int>(std::size(items)));
  for (int i = 0; i < format->count(); ++i) {
    SCOPED_TRACE(items[i].name);
    EXPECT_EQ(format->itemText(i), QString::fromUtf8(items[i].text));
    EXPECT_EQ(format->itemData(i).toString(), QString::fromUtf8(items[i].name));
    format->setCurrentIndex(i);
    EXPECT_EQ(dialog.Format(), items[i].plot);
  }
}

// The machine's boxes count for G-code alone; each kind of lift starts from its usual values and
// the speed from gyrel-render's; a Z lift that does not lift is said and the dialog stays open.
TEST_F(WindowPlotExportTest, GcodeMachineBoxes) {
  PlotExportDialog dialog;
  auto* format = dialog.findChild<QComboBox*>("format");
  auto* machine = dialog.findChild<QWidget*>("machine");
  auto* lift = dialog.findChild<QComboBox*>("penLift");
  auto* up = dialog.findChild<QDoubleSpinBox*>("penUp");
  auto* down = dialog.findChild<QDoubleSpinBox*>("penDown");
  auto* delay = dialog.findChild<QDoubleSpinBox*>("penDelay");
  for (int i = 0; i < format->count(); ++i) {
    format->setCurrentIndex(i);
    EXPECT_EQ(machine->isEnabled(), format->itemData(i) == QStringLiteral("gcode"));
  }
  EXPECT_DOUBLE_EQ(dialog.findChild<QDoubleSpinBox*>("speed")->value(), 25);
  const struct {
    PenLiftKind kind;
    bool upEnabled;
    double up, down, delay;
  } kinds[] = {
      {PenLiftKind::kServo, true, 30, 90, 0.15},
      {PenLiftKind::kLaser, false, 0, 1000, 0},
      {PenLiftKind::kZ, true, 5, 0, 0},
  };
  // The order matters: the Z lift comes last and leaves 5 and 0 in the boxes for the refusal
  // tested after the loop.
  for (const auto& k : kinds) {
    SCOPED_TRACE(static_cast<int>(k.kind));
    lift->setCurrentIndex(lift->findData(static_cast<int>(k.kind)));
    EXPECT_EQ(up->isEnabled(), k.upEnabled);
    // The down box's label names what it holds, its mnemonic working rather than showing '&'.
    auto* label =
        qobject_cast<QLabel*>(qobject_cast<QFormLayout*>(machine->layout())->labelForField(down));
    ASSERT_NE(label, nullptr);
    // QLabel treats '&' as a mnemonic only when it has a buddy; otherwise the character is drawn.
    EXPECT_EQ(label->buddy(), down);
    EXPECT_EQ(label->text(), k.kind == PenLiftKind::kLaser ? "Po&wer:" : "Do&wn:");
    const PenLift chosen = dialog.Choices()->gcode.penLift;
    EXPECT_EQ(chosen.kind, k.kind);
    EXPECT_DOUBLE_EQ(chosen.up, k.up);
    EXPECT_DOUBLE_EQ(chosen.down, k.down);
    EXPECT_DOUBLE_EQ(delay->value(), k.delay);
  }
  format->setCurrentIndex(format->findData(QStringLiteral("gcode")));
  // With up still 5 from the loop, this makes z:5,8, and 5 is not above 8.
  down->setValue(8);
  // The dialog must be shown first, or isVisible() would be false whatever accept() did.
  dialog.show();
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.findChild<QLabel*>("problem")->text(),
            "The pen lift z:5,8 lifts the pen no higher than it drops it (UP > DOWN)");
  dialog.reject();
}

TEST_F(WindowPlotExportTest, OffersEveryNamedSheetAsItsSize) {
  PlotExportDialog dialog;
  auto* page = dialog.findChild<QComboBox*>("page");
  ASSERT_EQ(page->count(), static_cast<int>(NamedPageSizes().size()));
  for (const NamedPageSize& sheet : NamedPageSizes()) {
    // Built from pointer and length, so the name need not end in a null character.
    const QString name = QString::fromUtf8(sheet.name.data(), sheet.name.size());
    SCOPED_TRACE(name.toStdString());
    EXPECT_NE(page->findText(name), -1);
    page->setCurrentText(name);
    const std::optional<PlotChoices> choices = dialog.Choices();
    ASSERT_TRUE(choices.has_value());
    EXPECT_DOUBLE_EQ(choices->page.width, sheet.size.width);
    EXPECT_DOUBLE_EQ(choices->page.height, sheet.size.height);
  }
}

TEST_F(WindowPlotExportTest, ADesignPastTheStrokeBudgetIsRefusedBeforeTheFileIsChosen) {
  // Two layers of 20 copies of the largest figure: 2,073,600 strokes.
  Design design;
  DesignLayer largest;
  // Each copy comes to 51,840 strokes, so 2 layers of 20 make 2,073,600. One such layer, at
  // 1,036,800, would already pass the limit of 1,000,000.
  largest.g1 = 143, largest.g2 = 144, largest.copies = 20;
  design.layers = {largest, largest};
  WriteDesignFile("large.gyrel", design);
  form_.OpenDesign("large.gyrel", QStringLiteral("Open design"));
  // Makes sure both layers were loaded, since the count in the message depends on them.
  ASSERT_EQ(form_.PictureDesign().layers.size(), 2u);
  QStringList boxes;
  const bool saved = ExportForPlotter(
      [](PlotExportDialog& dialog) {
        auto* format = dialog.findChild<QComboBox*>("format");
        format->setCurrentIndex(format->findData(QStringLiteral("hpgl")));
        dialog.accept();
      },
      [](QFileDialog& dialog) { dialog.reject(); }, &boxes);
  EXPECT_FALSE(saved);
  // Comparing the whole list also proves that just one message appeared.
  EXPECT_EQ(boxes, QStringList{QStringLiteral(
                       "the plot would have 2073600 strokes, more than 1000000 (fewer copies or "
                       "layers, or more degrees per colour)")});
  // The design written by the test itself is the only file left, so the refused export created
  // none.
  EXPECT_EQ(ScopedTemporaryCwd::Entries(), QStringList{QStringLiteral("large.gyrel")});
}

}  // namespace
