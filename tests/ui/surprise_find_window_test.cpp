// Surprise me and Find… on the real window: the picture against the engine's own painting of the
// expected design, undo, and the saved text and the listed matches against what the built
// gyrel-render gives for the same seed and query.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/design/shape_search.h"
#include "engine/design/surprise_design.h"
#include "engine/paint/design_paint.h"
#include "output/design/design_text.h"
#include "platform/canvas/raster_canvas.h"
#include "platform/widgets/push_button.h"
#include "platform/widgets/radio_group.h"
#include "platform/widgets/spin_edit.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/qt_test_support.h"
#include "tests/support/render_process.h"
#include "tests/support/scoped_temporary_cwd.h"
#include "tests/support/window_pictures.h"
#include "ui/dialogs/find_shape_dialog.h"
#include "ui/window/Unit1.h"

namespace {

RenderOutcome Render(const QStringList& args) {
  return RunRenderProgram(QStringLiteral(GYREL_RENDER), args, QDir::currentPath());
}

class SurpriseFindWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    boxes_.emplace();
    ASSERT_TRUE(ShowAndActivate(form_));
  }

  void TearDown() override { EXPECT_EQ(boxes_->Texts(), QStringList()); }

  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    // A dialog just closed leaves the window to be made active again.
    if (QApplication::activeWindow() == nullptr) {
      ASSERT_TRUE(ShowAndActivate(form_));
    }
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &form_;
    QTest::keyClick(target, key, modifiers);
  }
  // A design large enough is painted off the window's thread: its end is waited for.
  testing::AssertionResult Painted() {
    if (!QTest::qWaitFor([&] { return !form_.PaintProgress().has_value(); }, 60000))
      return testing::AssertionFailure() << "the painting did not end";
    return testing::AssertionSuccess();
  }
  testing::AssertionResult Shows(const Design& expected) {
    if (const testing::AssertionResult painted = Painted(); !painted) return painted;
    return WindowShows(form_, expected);
  }
  // The window's figure controls, as Draw reads them.
  Figure ControlsFigure() const { return form_.Snapshot(); }

  // Save design… into `name`, its dialog answered by the test.
  void SaveDesign(const QString& name) {
    boxes_.reset();
    bool answered = false;
    QTimer driver;
    driver.setInterval(0);
    QObject::connect(&driver, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible() || answered) return;
      answered = true;
      dialog->selectFile(QDir::current().absoluteFilePath(name));
      static_cast<QDialog*>(dialog)->accept();
    });
    driver.start();
    Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    driver.stop();
    boxes_.emplace();
    EXPECT_TRUE(answered);
  }

  FindShapeDialog* OpenFind() {
    Press(Qt::Key_F);
    FindShapeDialog* dialog = form_.FindDialog();
    if (dialog == nullptr || !dialog->isVisible()) return nullptr;
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    return dialog;
  }
  static void TypeQuery(FindShapeDialog& dialog, const QString& query) {
    dialog.Query()->setFocus();
    dialog.Query()->selectAll();
    if (query.isEmpty()) {
      QTest::keyClick(dialog.Query(), Qt::Key_Backspace);
    } else {
      QTest::keyClicks(dialog.Query(), query);
    }
  }
  static QStringList ListedLines(const FindShapeDialog& dialog) {
    QStringList lines;
    for (int i = 0; i < dialog.List()->count(); ++i)
      lines << dialog.List()->item(i)->text();
    return lines;
  }

  ScopedTemporaryCwd cwd_;
  std::optional<ModalBoxCloser> boxes_;
  TForm1 form_;
};

// ---------------------------------------------------------------------------------------------
// Surprise me

// Seeds of one, two and three layers, on rings and on tracks, and the largest seed.
class SurpriseSeedTest : public SurpriseFindWindowTest,
                         public testing::WithParamInterface<uint64_t> {};

TEST_P(SurpriseSeedTest, CtrlRDrawsTheSeedsDesignSavesGyrelRendersTextAndUndoes) {
  const uint64_t seed = GetParam();
  // A figure of its own first, on white, for undo to come back to.
  form_.RadioGroup1->SetItemIndex(1);
  form_.SpinEdit3->SetValue(4);
  QTest::mouseClick(form_.Button1, Qt::LeftButton);
  ASSERT_TRUE(Painted());
  const Design drawn = *form_.CurrentDesign();
  const QImage drawnPicture = form_.Picture().copy();
  const Figure drawnControls = ControlsFigure();
  const QString title = form_.windowTitle();

  form_.SetSurpriseSeeds([seed] { return seed; });
  Press(Qt::Key_R);
  Design expected = SurpriseDesign(seed);
  EXPECT_TRUE(Shows(expected));
  EXPECT_EQ(form_.CurrentDesign()->surpriseSeed, seed);
  // The controls show the top layer, and the seed is said where a person sees it.
  EXPECT_EQ(ControlsFigure(), static_cast<const Figure&>(expected.layers.back()));
  EXPECT_EQ(form_.RadioGroup1->ItemIndex(), 0);
  EXPECT_TRUE(form_.windowTitle().contains(QString::number(seed)))
      << form_.windowTitle().toStdString();
  EXPECT_EQ(form_.UndoAction()->text(), QStringLiteral("Undo Surprise %1").arg(seed));

  // Saved, the text is gyrel-render's for the same seed, byte for byte.
  SaveDesign(QStringLiteral("window.gyrel"));
  const RenderOutcome rendered = Render({QStringLiteral("--surprise"), QString::number(seed),
                                         QStringLiteral("-o"), QStringLiteral("render.gyrel")});
  ASSERT_EQ(rendered.status, 0) << rendered.err.toStdString();
  EXPECT_EQ(ScopedTemporaryCwd::ReadFile("window.gyrel"),
            ScopedTemporaryCwd::ReadFile("render.gyrel"));

  // One step: Ctrl+Z gives back the figure, its controls, its picture and the caption.
  Press(Qt::Key_Z);
  ASSERT_TRUE(Painted());
  EXPECT_EQ(form_.CurrentDesign(), drawn);
  EXPECT_TRUE(SameImage(form_.Picture(), drawnPicture));
  EXPECT_EQ(ControlsFigure(), drawnControls);
  EXPECT_EQ(form_.RadioGroup1->ItemIndex(), 1);
  EXPECT_EQ(form_.windowTitle(), title);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SurpriseSeedTest,
                         testing::Values(uint64_t{3}, uint64_t{2}, uint64_t{6},
                                         uint64_t{18446744073709551615u}));

// A new seed each time, unless one is given: two presses are two designs, each its own step.
TEST_F(SurpriseFindWindowTest, EachSurpriseIsANewSeedAndAStep) {
  Press(Qt::Key_R);
  ASSERT_TRUE(form_.CurrentDesign() && form_.CurrentDesign()->surpriseSeed);
  const uint64_t first = *form_.CurrentDesign()->surpriseSeed;
  Press(Qt::Key_R);
  ASSERT_TRUE(form_.CurrentDesign()->surpriseSeed);
  const uint64_t second = *form_.CurrentDesign()->surpriseSeed;
  EXPECT_NE(first, second);
  Design expected = SurpriseDesign(second);
  EXPECT_TRUE(Shows(expected));
  Press(Qt::Key_Z);
  expected = SurpriseDesign(first);
  EXPECT_TRUE(Shows(expected));
  EXPECT_EQ(form_.CurrentDesign()->surpriseSeed, first);
  Press(Qt::Key_Z);
  EXPECT_FALSE(form_.CurrentDesign().has_value());
  EXPECT_FALSE(form_.UndoStack().canUndo());
}

// ---------------------------------------------------------------------------------------------
// Find…

// gyrel-render's lines for `query`, the list's first kShownMatches of them and then how many
// more there are.
QStringList ExpectedLines(const QString& query) {
  const RenderOutcome found = Render({QStringLiteral("--find"), query});
  EXPECT_EQ(found.status, 0) << found.err.toStdString();
  QStringList lines = found.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  const int more = static_cast<int>(lines.size()) - FindShapeDialog::kShownMatches;
  if (more > 0) {
    lines = lines.mid(0, FindShapeDialog::kShownMatches);
    lines << QStringLiteral("\u2026 %1 more").arg(more);
  }
  return lines;
}

TEST_F(SurpriseFindWindowTest, FindListsWhatGyrelRenderFinds) {
  // A narrow window at the screen's right edge leaves room on its left alone.
  const QRect room = form_.screen()->availableGeometry();
  form_.resize(360, form_.height());
  form_.move(room.right() + 1 - form_.frameGeometry().width(), room.top() + 40);
  FindShapeDialog* dialog = OpenFind();
  ASSERT_NE(dialog, nullptr);
  // Beside the window, never over the picture, and on the screen.
  EXPECT_FALSE(dialog->frameGeometry().intersects(form_.frameGeometry()));
  EXPECT_TRUE(room.contains(dialog->frameGeometry()));
  const char* const queries[] = {
      "points=8; laps<=3; side=in",
      "points=5; track=polygon; track=lobed",
      "g1>=140; laps=2",
      // More than the list shows.
      "laps<=3",
      "points=1000",
  };
  for (const char* query : queries) {
    SCOPED_TRACE(query);
    TypeQuery(*dialog, QString::fromUtf8(query));
    const QStringList expected = ExpectedLines(QString::fromUtf8(query));
    EXPECT_EQ(ListedLines(*dialog), expected);
    // Only the matches can be picked, not the line of how many more.
    for (int i = 0; i < dialog->List()->count(); ++i) {
      EXPECT_EQ(dialog->List()->item(i)->flags() == Qt::NoItemFlags,
                expected[i].startsWith(QStringLiteral("\u2026")));
    }
    EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("draw"))->isEnabled(),
              !expected.isEmpty());
  }
}

// A query that does not read says gyrel-render's reason in the dialog, lists nothing and draws
// nothing; the window's design stays.
TEST_F(SurpriseFindWindowTest, ABadQueryShowsTheReason) {
  FindShapeDialog* dialog = OpenFind();
  ASSERT_NE(dialog, nullptr);
  const char* const queries[] = {"points=x", "colour=3", "points<<3",
                                 "side=up",  "points",   "laps<=99999999999999999999"};
  for (const char* query : queries) {
    SCOPED_TRACE(query);
    TypeQuery(*dialog, QString::fromUtf8(query));
    const RenderOutcome refused = Render({QStringLiteral("--find"), QString::fromUtf8(query)});
    ASSERT_EQ(refused.status, 2);
    const QString prefix = QStringLiteral("gyrel-render: --find: ");
    ASSERT_TRUE(refused.err.startsWith(prefix)) << refused.err.toStdString();
    EXPECT_EQ(dialog->Message(), refused.err.mid(prefix.size()).trimmed());
    EXPECT_EQ(dialog->List()->count(), 0);
    QTest::keyClick(dialog->Query(), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(form_.CurrentDesign().has_value());
  }
}

// A match picked, by each of the ways to pick one, is drawn: its gears, side and track in the
// controls, the other controls as they were; each pick is one step.
TEST_F(SurpriseFindWindowTest, PickingAMatchDrawsItAndUndoTakesItBack) {
  form_.SpinEdit3->SetValue(7);
  form_.RadioGroup6->SetItemIndex(2);
  form_.RadioGroup4->SetItemIndex(0);
  FindShapeDialog* dialog = OpenFind();
  ASSERT_NE(dialog, nullptr);
  struct Pick {
    const char* query;
    int row;
    std::function<void(FindShapeDialog&, int row)> pick;
  };
  const auto activate = [](FindShapeDialog& d, int row) {
    const QRect place = d.List()->visualItemRect(d.List()->item(row));
    // Through the window, as the platform sends a double-click.
    QTest::mouseDClick(d.windowHandle(), Qt::LeftButton, {},
                       d.List()->viewport()->mapTo(&d, place.center()));
  };
  const auto returnKey = [](FindShapeDialog& d, int row) {
    d.List()->setFocus();
    d.List()->setCurrentRow(row);
    QTest::keyClick(d.List(), Qt::Key_Return);
  };
  // Down from the query, which keeps the focus, then Return.
  const auto queryKeys = [](FindShapeDialog& d, int row) {
    d.Query()->setFocus();
    for (int i = 0; i < row; ++i)
      QTest::keyClick(d.Query(), Qt::Key_Down);
    QTest::keyClick(d.Query(), Qt::Key_Return);
  };
  const auto drawButton = [](FindShapeDialog& d, int row) {
    d.List()->setCurrentRow(row);
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("draw")), Qt::LeftButton);
  };
  const Pick picks[] = {
      {"points=8; laps<=3; side=out", 2, activate},
      {"points=5; laps=3; track=polygon", 1, returnKey},
      {"points=7; side=in", 0, drawButton},
      {"points=6; laps<=4; side=out", 3, queryKeys},
  };
  const Figure before = ControlsFigure();
  std::vector<Design> shown;
  for (const Pick& p : picks) {
    SCOPED_TRACE(p.query);
    TypeQuery(*dialog, QString::fromUtf8(p.query));
    ASSERT_GT(dialog->Matches().size(), static_cast<size_t>(p.row));
    const ShapeMatch match = dialog->Matches()[p.row];
    p.pick(*dialog, p.row);
    DesignLayer layer;
    static_cast<Figure&>(layer) = before;
    layer.g1 = match.g1;
    layer.g2 = match.g2;
    layer.side = match.side;
    layer.track = match.track;
    Design expected;
    expected.layers = {layer};
    EXPECT_TRUE(Shows(expected));
    EXPECT_EQ(ControlsFigure(), static_cast<const Figure&>(layer));
    shown.push_back(expected);
  }
  EXPECT_EQ(form_.UndoStack().count(), static_cast<int>(std::size(picks)));
  // Ctrl+Z from the dialog takes the picks back one by one, down to the blank window.
  for (size_t i = shown.size() - 1; i > 0; --i) {
    Press(Qt::Key_Z);
    EXPECT_TRUE(Shows(shown[i - 1]));
  }
  Press(Qt::Key_Z);
  EXPECT_FALSE(form_.CurrentDesign().has_value());
  EXPECT_EQ(ControlsFigure(), before);
  // Escape closes the dialog; the window is left as it was.
  QTest::keyClick(dialog, Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
}

}  // namespace
