// The window's undo steps: each keeps only the layers it changed, and undo and redo still give
// back every side exactly, merged steps included.
#include "ui/window/design_history.h"

#include <gtest/gtest.h>

#include <QUndoStack>
#include <memory>
#include <string>
#include <vector>

namespace {

DesignLayer Layer(int32_t g1) {
  DesignLayer layer;
  layer.g1 = g1;
  layer.colors.assign(kMaxLayerColors, 0x123456);
  return layer;
}

WindowState StateWith(std::vector<int32_t> gears, const char* typed = "100") {
  WindowState state;
  state.design.emplace();
  for (const int32_t g1 : gears)
    state.design->layers.push_back(Layer(g1));
  state.selectedLayer = gears.empty() ? 0 : gears.size() - 1;
  state.controls.texts[0] = QString::fromLatin1(typed);
  return state;
}

// The window as the undo stack sees it: the state it is in, and a step pushed as PushStep pushes
// one, once the window is in its new state.
class History {
 public:
  WindowState now;
  QUndoStack stack;

  void Push(const WindowState& after, int mergeId = -1) {
    const WindowState before = now;
    now = after;
    stack.push(new DesignStep(
        QStringLiteral("step"), before, after,
        [this]() -> const std::optional<Design>& { return now.design; },
        [this](const WindowState& state) { now = state; }, mergeId));
  }
  const DesignStep& Top() const {
    return *static_cast<const DesignStep*>(stack.command(stack.count() - 1));
  }
};

TEST(DesignHistoryTest, StepsKeepTheLayersTheyChangedAndGiveBackEverySide) {
  std::vector<int32_t> thousand;
  for (int i = 0; i < kMaxDesignLayers; ++i)
    thousand.push_back(10 + i % 130);
  std::vector<int32_t> added = thousand;
  added.push_back(144);
  std::vector<int32_t> moved = added;
  std::swap(moved[10], moved[11]);
  std::vector<int32_t> deleted = moved;
  deleted.erase(deleted.begin() + 500);
  WindowState recoloured = StateWith(deleted, "96");
  recoloured.design->background = {BackgroundKind::kColor, 0x204060};
  recoloured.design->legend = false;
  WindowState none;

  struct Step {
    const char* what;
    WindowState after;
    size_t kept;  // the layers the step keeps
  };
  const Step steps[] = {
      {"a first drawing", StateWith({100}), 1},
      {"a design opened", StateWith(thousand), 1 + thousand.size()},
      {"a layer added", StateWith(added), 1},
      {"two swapped", StateWith(moved), 4},
      {"one deleted", StateWith(deleted), 1},
      {"the background and controls only", recoloured, 0},
      {"the same layers again", recoloured, 0},
      {"every layer deleted", StateWith({}), deleted.size()},
      {"no design at all", none, 0},
  };
  History history;
  std::vector<WindowState> sides{history.now};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    history.Push(step.after);
    EXPECT_EQ(history.Top().KeptLayers(), step.kept);
    sides.push_back(step.after);
  }
  for (size_t i = sides.size() - 1; i > 0; --i) {
    SCOPED_TRACE("undo of " + std::string(steps[i - 1].what));
    history.stack.undo();
    EXPECT_EQ(history.now, sides[i - 1]);
  }
  for (size_t i = 1; i < sides.size(); ++i) {
    SCOPED_TRACE("redo of " + std::string(steps[i - 1].what));
    history.stack.redo();
    EXPECT_EQ(history.now, sides[i]);
  }
}

// Steps of one id that follow each other are one: undo goes back past all of them, redo forward
// to the last, and the merged step keeps only what the run changed.
TEST(DesignHistoryTest, MergedStepsAreOneStepOfWhatTheRunChanged) {
  History history;
  history.Push(StateWith({100, 96, 50}));
  const WindowState start = history.now;
  constexpr int kLive = 1;
  history.Push(StateWith({100, 96, 51}, "51"), kLive);
  history.Push(StateWith({100, 97, 51}, "97"), kLive);
  history.Push(StateWith({100, 97, 52}, "52"), kLive);
  const WindowState last = history.now;
  ASSERT_EQ(history.stack.count(), 2);
  EXPECT_EQ(history.Top().KeptLayers(), 4u);
  history.stack.undo();
  EXPECT_EQ(history.now, start);
  history.stack.redo();
  EXPECT_EQ(history.now, last);
}

}  // namespace
