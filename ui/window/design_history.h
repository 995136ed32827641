// Undo and redo in the window: what a step changes (the design and the controls it was made
// from) and the QUndoStack command that puts either side of it back.
#pragma once

#include <QString>
#include <QUndoCommand>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "engine/design/design.h"

// What the window's controls held: the spin edits' texts as typed (G1, G2, Hole, Slow, Sample,
// Sides, Corner, Bulge, the wheel's Sides, Corner, Bulge, the hole's Angle), the choices' items
// (BG Color, Size ofPix, G2 side, Movement, colour step, track, wheel) and the cycle count shown,
// which is put back as it was shown rather than worked out again.
struct ControlsState {
  std::array<QString, 12> texts;
  std::array<int, 7> items{};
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

// The layers a step changed: at `at`, the layers `removed` gave way to `inserted`; the layers
// before and after that run are the same on both sides of the step.
struct LayersChange {
  size_t at = 0;
  std::vector<DesignLayer> removed;
  std::vector<DesignLayer> inserted;

  // The change from `before` to `after`, as short as the layers they share at both ends allow.
  static LayersChange Between(const std::vector<DesignLayer>& before,
                              const std::vector<DesignLayer>& after);
  // The layers on the other side of the change: after from before, and before from after.
  std::vector<DesignLayer> Applied(std::vector<DesignLayer> before) const;
  std::vector<DesignLayer> Reverted(std::vector<DesignLayer> after) const;
};

// The merge ids of steps that run together: Live drawing's, and from kFirstPanelRunId on, one for
// each run of changes to one control of the layers panel.
inline constexpr int kLiveStepId = 1;
inline constexpr int kFirstPanelRunId = 2;

// One step on the undo stack. Undo and redo only put a state back; the window paints it
// afterwards, outside the stack, where a failure can reach the error box. A step keeps only the
// layers it changed: it works out either side from the window's design as the stack leaves it
// (the step's after before an undo, its before before a redo).
class DesignStep : public QUndoCommand {
 public:
  using Current = std::function<const std::optional<Design>&()>;
  using Restore = std::function<void(const WindowState&)>;

  // Steps of one `mergeId` (other than -1) that follow each other become one, which undo takes
  // back to the first one's state.
  DesignStep(const QString& name, const WindowState& before, const WindowState& after,
             Current current, Restore restore, int mergeId = -1);

  int id() const override { return mergeId_; }
  bool mergeWith(const QUndoCommand* other) override;
  void undo() override;
  // The first redo comes from the push, when the window already is in the new state.
  void redo() override;
  // The layers the step keeps, of both sides together.
  size_t KeptLayers() const { return change_.removed.size() + change_.inserted.size(); }

 private:
  // A side of the step but for the layers of its design.
  struct Side {
    std::optional<Design> frame;  // the design with no layers, or none
    size_t selectedLayer = 0;
    ControlsState controls;
  };
  static Side SideOf(const WindowState& state);
  static WindowState StateOf(const Side& side, std::vector<DesignLayer> layers);
  // The layers of the window's design now, none without a design.
  std::vector<DesignLayer> CurrentLayers() const;

  Side before_;
  Side after_;
  LayersChange change_;
  Current current_;
  Restore restore_;
  int mergeId_;
  bool pushed_ = false;
};
