/*
 * Turns two window states into an undo step that holds just the run of layers that differ, and
 * rebuilds either state from it. The constructor strips the layers from both sides and keeps their
 * difference; undo and redo read the window's present layers through current_, swap the run, and
 * hand the whole state to restore_. The stored position is valid only against the layers on the
 * expected side of the step, so steps must be undone and redone in stack order.
 */
#include "ui/window/design_history.h"

#include <algorithm>
#include <utility>

LayersChange LayersChange::Between(const std::vector<DesignLayer>& before,
                                   const std::vector<DesignLayer>& after) {
  const size_t shorter = std::min(before.size(), after.size());
  size_t head = 0;
  while (head < shorter && before[head] == after[head])
    ++head;
  // Stopping at shorter - head keeps a layer from counting in both runs: from A A to A A A, head
  // is 2 and tail 0, which leaves one A inserted at 2.
  size_t tail = 0;
  while (tail < shorter - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
    ++tail;
  LayersChange change;
  change.at = head;
  change.removed.assign(before.begin() + static_cast<ptrdiff_t>(head),
                        before.end() - static_cast<ptrdiff_t>(tail));
  change.inserted.assign(after.begin() + static_cast<ptrdiff_t>(head),
                         after.end() - static_cast<ptrdiff_t>(tail));
  return change;
}

namespace {

// `layers` with `count` of them from `at` on replaced by `by`.
std::vector<DesignLayer> Replaced(std::vector<DesignLayer> layers, size_t at, size_t count,
                                  const std::vector<DesignLayer>& by) {
  const auto first = layers.begin() + static_cast<ptrdiff_t>(at);
  // erase returns the place after the gap, still valid in the shortened vector, and that is where
  // `by` belongs.
  layers.insert(layers.erase(first, first + static_cast<ptrdiff_t>(count)), by.begin(), by.end());
  return layers;
}

}  // namespace

std::vector<DesignLayer> LayersChange::Applied(std::vector<DesignLayer> before) const {
  return Replaced(std::move(before), at, removed.size(), inserted);
}

std::vector<DesignLayer> LayersChange::Reverted(std::vector<DesignLayer> after) const {
  return Replaced(std::move(after), at, inserted.size(), removed);
}

DesignStep::DesignStep(const QString& name, const WindowState& before, const WindowState& after,
                       Current current, Restore restore, int mergeId)
    : QUndoCommand(name),
      before_(SideOf(before)),
      after_(SideOf(after)),
      change_(
          LayersChange::Between(before.design ? before.design->layers : std::vector<DesignLayer>(),
                                after.design ? after.design->layers : std::vector<DesignLayer>())),
      current_(std::move(current)),
      restore_(std::move(restore)),
      mergeId_(mergeId) {}

bool DesignStep::mergeWith(const QUndoCommand* other) {
  // QUndoStack asks only with a command of the same id, which is one of ours, once it has done
  // it: the window is on the far side of both steps.
  const auto* next = static_cast<const DesignStep*>(other);
  const std::vector<DesignLayer> last = CurrentLayers();
  // Undoing the newer change and then this one gives the layers before both steps. Comparing them
  // with the present layers avoids fitting together two runs whose positions refer to different
  // lists.
  change_ = LayersChange::Between(change_.Reverted(next->change_.Reverted(last)), last);
  after_ = next->after_;
  setText(other->text());
  return true;
}

void DesignStep::undo() {
  restore_(StateOf(before_, change_.Reverted(CurrentLayers())));
}

void DesignStep::redo() {
  if (pushed_) restore_(StateOf(after_, change_.Applied(CurrentLayers())));
  pushed_ = true;
}

DesignStep::Side DesignStep::SideOf(const WindowState& state) {
  Side side{state.design, state.selectedLayer, state.controls};
  if (side.frame) side.frame->layers.clear();
  return side;
}

WindowState DesignStep::StateOf(const Side& side, std::vector<DesignLayer> layers) {
  WindowState state{side.frame, side.selectedLayer, side.controls};
  if (state.design) state.design->layers = std::move(layers);
  return state;
}

std::vector<DesignLayer> DesignStep::CurrentLayers() const {
  const std::optional<Design>& design = current_();
  return design ? design->layers : std::vector<DesignLayer>();
}
