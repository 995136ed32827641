// The explore grid in the real window: Ctrl+E opens it beside the picture, the arrow keys, Return
// and a click adopt a neighbour as one step that Ctrl+Z takes back, the axes change the
// neighbours, empty cells adopt nothing, and Escape closes it; every picture is checked against
// the engine's own painting of the expected design.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QSpinBox>
#include <QTest>
#include <QUndoStack>
#include <functional>
#include <vector>

#include "engine/paint/design_paint.h"
#include "output/design/design_text.h"
#include "platform/canvas/raster_canvas.h"
#include "platform/widgets/push_button.h"
#include "platform/widgets/spin_edit.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/qt_test_support.h"
#include "tests/support/window_pictures.h"
#include "ui/explore/explore_neighbours.h"
#include "ui/explore/explore_panel.h"
#include "ui/layers/layers_panel.h"
#include "ui/window/Unit1.h"

namespace {

// Sets the three fields that Draw enters in the window's spin edits. The rest stay at their
// defaults, so comparing with a drawn layer also requires the other controls to yield default
// values.
DesignLayer Figure3(int32_t g1, int32_t g2, int32_t hole) {
  DesignLayer layer;
  layer.g1 = g1;
  layer.g2 = g2;
  layer.hole = hole;
  return layer;
}

// Each test gets its own form, with a fresh undo stack. Members are destroyed in reverse order, so
// boxes_ outlives form_ and is still there while the form is torn down.
class ExploreWindowTest : public testing::Test {
 protected:
  // Key presses depend on the focus, so the form must be active first. A fatal failure here makes
  // GoogleTest skip the test body.
  void SetUp() override { ASSERT_TRUE(ShowAndActivate(form_)); }
  // Expects that no message box text was collected, so a box recorded during any test fails that
  // test.
  void TearDown() override { EXPECT_EQ(boxes_.Texts(), QStringList()); }

  // A key as the keyboard sends it to whatever has the focus.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    // The focus decides who gets the key: with the grid open and focused, arrows and Ctrl+Z go to
    // the panel rather than to the form. The form is the fallback when nothing has the focus.
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &form_;
    QTest::keyClick(target, key, modifiers);
  }

  // The values must be in the spin edits before the click, which draws from them. Drawing replaces
  // the whole design, as the tests that call this repeatedly rely on.
  void Draw(const DesignLayer& layer) {
    form_.SpinEdit1->SetValue(layer.g1);
    form_.SpinEdit2->SetValue(layer.g2);
    form_.SpinEdit3->SetValue(layer.hole);
    QTest::mouseClick(form_.Button1, Qt::LeftButton);
  }

  // Ctrl+E from the window, the grid then painted.
  ExplorePanel* OpenExplore() {
    // The panel is a window of its own and may be active from an earlier round, so the form is
    // brought back before Ctrl+E is sent. If that fails the result is null, which callers catch
    // with ASSERT_NE.
    form_.activateWindow();
    if (!QTest::qWaitForWindowActive(&form_)) return nullptr;
    Press(Qt::Key_E, Qt::ControlModifier);
    ExplorePanel* panel = form_.Explore();
    if (panel != nullptr) WaitPainted(*panel);
    return panel;
  }

  // Polls for at most 1000 rounds of 5 ms, about five seconds. qWait keeps the event loop running,
  // so painting can go on meanwhile. On timeout it just returns and leaves the verdict to the
  // checks that follow.
  static void WaitPainted(const ExplorePanel& panel) {
    for (int i = 0; i < 1000 && !panel.Painted(); ++i)
      QTest::qWait(5);
  }

  testing::AssertionResult Shows(const Design& expected) { return WindowShows(form_, expected); }

  // The grid centred on the design's top layer, every cell the painter's thumbnail of its
  // neighbour.
  testing::AssertionResult GridAround(const ExplorePanel& panel, const DesignLayer& centre) {
    // Thumbnails are compared below, so painting has to be finished first.
    WaitPainted(panel);
    // An empty centre cell also counts as different here, since an optional without a value never
    // equals a layer.
    if (panel.Neighbour(0, 0) != centre)
      return testing::AssertionFailure() << "centre is not the top layer";
    // The selection is an offset from the centre, so QPoint(), which is (0, 0), means the middle
    // cell. Re-centring must therefore also reset the selection.
    if (panel.Selection() != QPoint()) return testing::AssertionFailure() << "not selected";
    // Dereferences the current design, so something must have been drawn before this helper is
    // called.
    const DesignBackground background = form_.CurrentDesign()->background;
    for (int row = -kExploreReach; row <= kExploreReach; ++row) {
      for (int column = -kExploreReach; column <= kExploreReach; ++column) {
        const std::optional<DesignLayer>& figure = panel.Neighbour(column, row);
        const QImage& shown = panel.Thumbnail(column, row);
        // An empty cell must hold a null image, and there is no figure to paint for comparison,
        // hence the continue.
        if (!figure) {
          if (!shown.isNull())
            return testing::AssertionFailure() << "empty cell painted " << column << "," << row;
          continue;
        }
        // The expected thumbnail is painted at the size of the one shown, so the check does not
        // depend on how large the panel makes its cells.
        testing::AssertionResult same = SameImage(
            shown,
            PaintExploreThumbnail(*figure, background, shown.width(), shown.height()).Image());
        if (!same) return same << " at " << column << "," << row;
      }
    }
    return testing::AssertionSuccess();
  }

  ModalBoxCloser boxes_;
  TForm1 form_;
};

// The layers panel opened after the grid goes beside it: no panel lies over the window or over
// the other.
TEST_F(ExploreWindowTest, TheLayersPanelOpenedAfterTheGridLiesOverNeither) {
  Draw(Figure3(100, 43, 7));
  ExplorePanel* explore = OpenExplore();
  ASSERT_NE(explore, nullptr);
  form_.LayersAction()->trigger();
  ASSERT_NE(form_.Layers(), nullptr);
  ASSERT_TRUE(form_.Layers()->isVisible());
  // Frame geometry includes title bar and borders, so the frames may not overlap either.
  const QRect window = form_.frameGeometry();
  const QRect grid = explore->frameGeometry();
  const QRect layers = form_.Layers()->frameGeometry();
  EXPECT_FALSE(grid.intersects(window));
  EXPECT_FALSE(layers.intersects(window));
  EXPECT_FALSE(layers.intersects(grid)) << "layers " << layers.x() << "," << layers.width()
                                        << " grid " << grid.x() << "," << grid.width();
}

TEST_F(ExploreWindowTest, CtrlEOpensTheGridBesideThePictureCentredOnTheFigure) {
  const DesignLayer start = Figure3(100, 43, 7);
  Draw(start);
  ExplorePanel* panel = OpenExplore();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  // It must be a top-level window, not a child inside the form.
  EXPECT_TRUE(panel->isWindow());
  EXPECT_GE(panel->frameGeometry().left(), form_.frameGeometry().right());
  EXPECT_EQ(QApplication::focusWidget(), panel->Grid);
  EXPECT_TRUE(GridAround(*panel, start));
  // Columns step the hole, rows G2.
  EXPECT_EQ(panel->Caption(0, 0), QStringLiteral("H 7 \u00B7 G2 43"));
  EXPECT_EQ(panel->Caption(-2, 1), QStringLiteral("H 5 \u00B7 G2 44"));
  // Offsets grow rightwards and downwards: column 2 raises the hole from 7 to 9, row -2 lowers G2
  // from 43 to 41.
  EXPECT_EQ(panel->Neighbour(2, -2), Figure3(100, 41, 9));
  // The same entry in the drawing area's menu.
  EXPECT_TRUE(form_.actions().contains(form_.ExploreAction()));
  EXPECT_EQ(form_.ExploreAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
}

// All cases run on the same form, so each one starts by drawing afresh over what the last one
// left.
TEST_F(ExploreWindowTest, KeysAndClicksAdoptANeighbourAsOneStepThatUndoTakesBack) {
  const DesignLayer a = Figure3(100, 43, 7);
  const DesignLayer b = Figure3(96, 30, 5);
  // The last entry of before is the top layer, the one the grid centres on and the only one that
  // adoption replaces.
  struct Case {
    const char* what;
    std::vector<DesignLayer> before;  // drawn, then added
    std::function<void(ExplorePanel&)> act;
    DesignLayer adopted;  // the new top layer
  };
  const Case cases[] = {
      {"Left, Return",
       {a},
       [&](ExplorePanel&) { Press(Qt::Key_Left), Press(Qt::Key_Return); },
       Figure3(100, 43, 6)},
      {"Up, Up, Right, Enter",
       {a},
       [&](ExplorePanel&) {
         // Two rows up take G2 from 43 to 41, one column right takes the hole from 7 to 8.
         for (Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Right, Qt::Key_Enter})
           Press(key);
       },
       Figure3(100, 41, 8)},
      {"past the edge stays on it",
       {a},
       [&](ExplorePanel&) {
         // Three presses down move only two rows, because the selection stops at the last one: G2
         // ends at 45, not 46.
         for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return})
           Press(key);
       },
       Figure3(100, 45, 7)},
      {"a click",
       {a},
       [&](ExplorePanel& panel) {
         // A click needs no Return: it adopts the cell hit, here column -1 and row 2, giving hole
         // 6 and G2 45.
         QTest::mouseClick(panel.Grid, Qt::LeftButton, {}, panel.CellRect(-1, 2).center());
       },
       Figure3(100, 45, 6)},
      {"the top of two layers",
       {a, b},
       [&](ExplorePanel&) { Press(Qt::Key_Down), Press(Qt::Key_Return); },
       Figure3(96, 31, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Draw(c.before.front());
    // Starts at 1 because Draw has already placed the first layer. Each further one goes on top of
    // the picture.
    for (size_t i = 1; i < c.before.size(); ++i) {
      form_.SpinEdit1->SetValue(c.before[i].g1);
      form_.SpinEdit2->SetValue(c.before[i].g2);
      form_.SpinEdit3->SetValue(c.before[i].hole);
      form_.AddToPictureAction()->trigger();
    }
    Design before;
    before.layers = c.before;
    ASSERT_TRUE(Shows(before));
    ExplorePanel* panel = OpenExplore();
    ASSERT_NE(panel, nullptr);
    // Counted once the grid is open, so the difference below comes from the adoption alone.
    const int steps = form_.UndoStack().count();
    c.act(*panel);
    Design after = before;
    // Only the top layer changes. With two layers, a has to stay untouched while b goes from G2 30
    // to 31.
    after.layers.back() = c.adopted;
    EXPECT_TRUE(Shows(after));
    EXPECT_EQ(form_.UndoStack().count(), steps + 1);
    // The controls show it, and the grid re-centres on it.
    EXPECT_EQ(form_.SpinEdit2->Value(), c.adopted.g2);
    EXPECT_EQ(form_.SpinEdit3->Value(), c.adopted.hole);
    EXPECT_TRUE(GridAround(*panel, c.adopted));
    // Ctrl+Z from the panel takes it back: the picture as before, the grid on the figure again.
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Shows(before));
    EXPECT_TRUE(GridAround(*panel, c.before.back()));
    // Undo moves the stack's index but keeps the command for redo, so the count stays at steps + 1
    // while the index returns to steps. The next case's Draw pushes a new command, which makes
    // QUndoStack drop the undone one before steps is read again.
    EXPECT_EQ(form_.UndoStack().count(), steps + 1);
    EXPECT_EQ(form_.UndoStack().index(), steps);
  }
}

TEST_F(ExploreWindowTest, BeforeTheFirstDrawingTheGridCentresOnTheControls) {
  // Nothing is drawn, so the centre has to come from the controls: G1 and G2 as the form starts,
  // hole as set here.
  form_.SpinEdit3->SetValue(7);
  ExplorePanel* panel = OpenExplore();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Neighbour(0, 0), Figure3(100, 43, 7));
  Press(Qt::Key_Left);
  Press(Qt::Key_Return);
  Design drawn;
  drawn.layers = {Figure3(100, 43, 6)};
  EXPECT_TRUE(Shows(drawn));
  // The adoption is itself the first drawing, and it counts as one undo step.
  EXPECT_EQ(form_.UndoStack().count(), 1);
  // Undo gives back the blank window.
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(form_.CurrentDesign().has_value());
  // The blank picture is compared with an unpainted canvas of the same size in the window's
  // colour.
  const QImage& picture = form_.Picture();
  EXPECT_TRUE(SameImage(
      picture, RasterCanvas(picture.width(), picture.height(), form_.WindowColor()).Image()));
}

TEST_F(ExploreWindowTest, AnEmptyCellOrTheCentreAdoptsNothing) {
  // Hole 10 is the highest: the columns right of the centre are empty.
  const DesignLayer start = Figure3(100, 43, 10);
  Draw(start);
  ExplorePanel* panel = OpenExplore();
  ASSERT_NE(panel, nullptr);
  for (int row = -kExploreReach; row <= kExploreReach; ++row) {
    EXPECT_FALSE(panel->Neighbour(1, row).has_value());
    EXPECT_TRUE(panel->Thumbnail(2, row).isNull());
    EXPECT_EQ(panel->Caption(1, row), QStringLiteral("\u2013"));
  }
  Design shown;
  shown.layers = {start};
  const int steps = form_.UndoStack().count();
  // The attempts run in order on one panel. The first Return falls on the centre itself, the
  // second on the empty cell to its right, and the click goes straight to an empty cell wherever
  // the selection is.
  const std::function<void()> attempts[] = {
      [&] { Press(Qt::Key_Return); },
      [&] { Press(Qt::Key_Right), Press(Qt::Key_Return); },
      [&] { QTest::mouseClick(panel->Grid, Qt::LeftButton, {}, panel->CellRect(2, -1).center()); },
  };
  for (const auto& attempt : attempts) {
    attempt();
    EXPECT_EQ(form_.UndoStack().count(), steps);
    EXPECT_TRUE(Shows(shown));
  }
}

TEST_F(ExploreWindowTest, TheAxesAndStepsChangeTheNeighbours) {
  const DesignLayer start = Figure3(100, 43, 7);
  Draw(start);
  ExplorePanel* panel = OpenExplore();
  ASSERT_NE(panel, nullptr);
  // Kept as a copy, because Thumbnail returns a reference and the panel repaints its cells when
  // the axes change.
  const QImage before = panel->Thumbnail(1, 0);
  // With a null image here, the later check that the thumbnail changed would prove nothing.
  ASSERT_FALSE(before.isNull());
  // G1 by fives across, the colour step down.
  panel->ColumnField->setCurrentIndex(panel->ColumnField->findText(QStringLiteral("G1")));
  panel->ColumnStep->setValue(5);
  panel->RowField->setCurrentIndex(panel->RowField->findText(QStringLiteral("Colour step")));
  // Cell (1, 1) is one step along both axes: G1 100 + 5 = 105, and colour step index 0 + 1 = 1,
  // which the caption shows as 2 degrees.
  DesignLayer expected = start;
  expected.g1 = 105;
  expected.colorStepIndex = 1;
  EXPECT_EQ(panel->Neighbour(1, 1), expected);
  EXPECT_EQ(panel->Caption(1, 1), QStringLiteral("G1 105 \u00B7 step 2\u00B0"));
  // The colour step's first item is the centre's: none above it.
  EXPECT_FALSE(panel->Neighbour(0, -1).has_value());
  // Besides checking the cells, this waits for the repaint, so it has to come before the
  // comparison with the old thumbnail.
  EXPECT_TRUE(GridAround(*panel, start));
  EXPECT_FALSE(SameImage(panel->Thumbnail(1, 0), before));
  // Adopting goes by the new axes.
  panel->Grid->setFocus();
  // Right and Down select cell (1, 1), whose neighbour was checked above, so the adopted layer
  // must equal expected.
  Press(Qt::Key_Right);
  Press(Qt::Key_Down);
  Press(Qt::Key_Return);
  Design after;
  after.layers = {expected};
  EXPECT_TRUE(Shows(after));
}

// The changes build on one another: Undo takes back the layer that Add put on top, and Redo needs
// that Undo before it.
TEST_F(ExploreWindowTest, TheGridFollowsEveryChangeOfTheFigure) {
  Draw(Figure3(100, 43, 7));
  ExplorePanel* panel = OpenExplore();
  ASSERT_NE(panel, nullptr);
  const struct {
    const char* what;
    std::function<void()> act;
  } changes[] = {
      {"Draw", [&] { Draw(Figure3(120, 41, 5)); }},
      {"Add",
       [&] {
         // Only G2 changes, from 41 to 30, so the added layer differs from the one beneath and the
         // top figure is seen to change again on Undo and Redo.
         form_.SpinEdit2->SetValue(30);
         form_.AddToPictureAction()->trigger();
       }},
      {"Undo", [&] { form_.UndoAction()->trigger(); }},
      {"Redo", [&] { form_.RedoAction()->trigger(); }},
      {"a sample",
       [&] {
         form_.SpinEdit5->SetValue(4);
         QTest::mouseClick(form_.Button6, Qt::LeftButton);
       }},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.what);
    // Copied before the change, since the panel's neighbours are replaced when it re-centres.
    const DesignLayer was = *panel->Neighbour(0, 0);
    change.act();
    ASSERT_TRUE(form_.CurrentDesign().has_value());
    // Makes sure the action really altered the top figure. Otherwise a grid that never moved would
    // pass the next check.
    EXPECT_NE(form_.CurrentDesign()->layers.back(), was);
    EXPECT_TRUE(GridAround(*panel, form_.CurrentDesign()->layers.back()));
  }
}

TEST_F(ExploreWindowTest, EscapeClosesThePanel) {
  Draw(Figure3(100, 43, 7));
  ExplorePanel* panel = OpenExplore();
  ASSERT_NE(panel, nullptr);
  // Moves the selection off the centre first, so that an adoption on closing would add a second
  // undo step to the one from Draw.
  Press(Qt::Key_Right);
  Press(Qt::Key_Escape);
  // Closing hides the panel without deleting it, so the pointer can still be asked.
  EXPECT_FALSE(panel->isVisible());
  // Nothing was adopted on the way out.
  EXPECT_EQ(form_.UndoStack().count(), 1);
}

}  // namespace
