// The layers panel's side in the window: opening it beside the window, and what its requests do
// to the design and the controls.
#include <QAction>
#include <QScreen>
#include <algorithm>
#include <climits>

#include "platform/widgets/accelerators.h"
#include "platform/widgets/application.h"
#include "platform/widgets/radio_group.h"
#include "ui/explore/explore_panel.h"
#include "ui/layers/layers_panel.h"
#include "ui/window/Unit1.h"

void TForm1::LayersClick() {
  if (layersPanel_ == nullptr) {
    layersPanel_ = new LayersPanel(this);
    // The window's commands and their keys work from the panel too.
    layersPanel_->addActions(actions());
    WindowShortcutsFirst::Install(layersPanel_);
    layersPanel_->OnSelect = [this](size_t index) { Guarded([&] { SelectLayer(index); }); };
    layersPanel_->OnChange = [this](const Design& design, const QString& name, size_t selected,
                                    LayersPanel::Run run) {
      // Each run of changes to one of the panel's controls merges under an id of its own.
      if (run == LayersPanel::Run::kStarts)
        panelRunId_ = panelRunId_ == INT_MAX ? kFirstPanelRunId : panelRunId_ + 1;
      const int mergeId = run == LayersPanel::Run::kAlone ? -1 : panelRunId_;
      Guarded([&] { ChangeLayers(design, name, selected, mergeId); });
      // A change refused leaves the panel showing the design as it still is.
      RefreshLayersPanel();
    };
    layersPanel_->OnTakeControls = [this] {
      bool changed = true;
      Guarded([&] { changed = TakeControlsIntoLayer(); });
      return changed;
    };
    PlacePanel(layersPanel_);
  }
  RefreshLayersPanel();
  layersPanel_->show();
  layersPanel_->raise();
}

void TForm1::SelectLayer(size_t index) {
  if (!design_ || index >= design_->layers.size()) return;
  selectedLayer_ = index;
  SetFigureControls(AllFieldsOf(design_->layers[index]));
}

void TForm1::ChangeLayers(const Design& design, const QString& stepName, size_t selected,
                          int mergeId) {
  const WindowState before = CurrentState();
  // Black and white are BG Color's choice, which Draw and Save read.
  if (design.background.kind == BackgroundKind::kBlack) RadioGroup1->SetItemIndex(0);
  if (design.background.kind == BackgroundKind::kWhite) RadioGroup1->SetItemIndex(1);
  FitPictureToClientArea();
  try {
    PushStep(stepName, before, design, selected, mergeId);
  } catch (...) {
    RestoreState(before);
    throw;
  }
}

bool TForm1::TakeControlsIntoLayer() {
  if (!design_ || selectedLayer_ >= design_->layers.size()) return false;
  const WindowState before = CurrentState();
  Design design = *design_;
  ReadControlsInto(design.layers[selectedLayer_]);
  // No step that undo would take back without a change to see.
  if (design == *design_) return false;
  FitPictureToClientArea();
  PushStep(QStringLiteral("Set layer %1 from the window").arg(selectedLayer_ + 1), before,
           std::move(design), selectedLayer_);
  return true;
}

void TForm1::RefreshLayersPanel() {
  if (layersPanel_ != nullptr) layersPanel_->Show(design_ ? *design_ : Design(), selectedLayer_);
}

void TForm1::PlacePanel(QWidget* panel) {
  // Right of the window and of the panels already open, never over them; where the screen has no
  // room there but has on the left, left of the window instead.
  const QRect frame = frameGeometry();
  int right = frame.right() + 1;
  int left = frame.left();
  for (const QWidget* other :
       {static_cast<QWidget*>(layersPanel_), static_cast<QWidget*>(explorePanel_)}) {
    if (other == nullptr || other == panel || !other->isVisible()) continue;
    right = std::max(right, other->frameGeometry().right() + 1);
    left = std::min(left, other->frameGeometry().left());
  }
  // Its frame is not known before it is shown: taken to be as wide as the window's.
  const int width =
      panel->sizeHint().expandedTo(panel->minimumSize()).width() + frame.width() - this->width();
  const QRect room = screen()->availableGeometry();
  const bool fitsRight = right + width <= room.right() + 1;
  const bool fitsLeft = left - width >= room.left();
  panel->move(!fitsRight && fitsLeft ? left - width : right, frame.top());
}
