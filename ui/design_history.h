// Undo and redo in the window: what a step changes (the design and the controls it was made
// from) and the QUndoStack command that puts either side of it back.
#pragma once

#include <QString>
#include <QUndoCommand>
#include <array>
#include <functional>
#include <optional>

#include "engine/design.h"

// What the window's controls held: the spin edits' texts as typed (G1, G2, Hole, Slow, Sample),
// the radio groups' items (BG Color, Size ofPix, G2 side, Movement, colour step) and the cycle
// count shown, which is put back as it was shown rather than worked out again.
struct ControlsState {
  std::array<QString, 5> texts;
  std::array<int, 5> items{};
  QString cycles;

  bool operator==(const ControlsState&) const = default;
};

// The window as a step leaves it: the design (none before the first drawing), the layer the
// controls stand for, and the controls.
struct WindowState {
  std::optional<Design> design;
  size_t selectedLayer = 0;
  ControlsState controls;

  bool operator==(const WindowState&) const = default;
};

// One step on the undo stack. Undo and redo only put a state back; the window paints it
// afterwards, outside the stack, where a failure can reach the error box.
class DesignStep : public QUndoCommand {
 public:
  using Restore = std::function<void(const WindowState&)>;

  // Steps of one `mergeId` (other than -1) that follow each other become one, which undo takes
  // back to the first one's state.
  DesignStep(const QString& name, WindowState before, WindowState after, Restore restore,
             int mergeId = -1);

  int id() const override { return mergeId_; }
  bool mergeWith(const QUndoCommand* other) override;
  void undo() override;
  // The first redo comes from the push, when the window already is in the new state.
  void redo() override;

 private:
  WindowState before_;
  WindowState after_;
  Restore restore_;
  int mergeId_;
  bool pushed_ = false;
};
