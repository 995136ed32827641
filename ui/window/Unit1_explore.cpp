// The explore panel's side in the window: opening it beside the window, the figure it centres on,
// and the neighbour it hands back made the top layer.
#include <QAction>

#include "platform/widgets/accelerators.h"
#include "platform/widgets/application.h"
#include "ui/explore/explore_panel.h"
#include "ui/layers/layers_panel.h"
#include "ui/window/Unit1.h"

void TForm1::ExploreClick() {
  if (explorePanel_ == nullptr) {
    explorePanel_ = new ExplorePanel(this);
    // The window's commands and their keys (Undo among them) work from the panel too.
    explorePanel_->addActions(actions());
    WindowShortcutsFirst::Install(explorePanel_);
    explorePanel_->OnAdopt = [this](const DesignLayer& figure) {
      Guarded([&] { AdoptExplored(figure); });
    };
    PlacePanel(explorePanel_);
  }
  explorePanel_->show();
  explorePanel_->raise();
  explorePanel_->activateWindow();
  RefreshExplorePanel();
  explorePanel_->Grid->setFocus();
}

void TForm1::AdoptExplored(const DesignLayer& figure) {
  const WindowState before = CurrentState();
  Design design = DesignOrBlank();
  if (design.layers.empty()) {
    design.layers.push_back(figure);
  } else {
    design.layers.back() = figure;
  }
  const size_t top = design.layers.size() - 1;
  // The controls show the figure adopted, as choosing its layer would.
  SetFigureControls(AllFieldsOf(figure));
  FitPictureToClientArea();
  try {
    PushStep(QStringLiteral("Explore"), before, std::move(design), top);
  } catch (...) {
    RestoreState(before);
    RefreshExplorePanel();
    throw;
  }
}

void TForm1::RefreshExplorePanel() {
  if (explorePanel_ == nullptr || !explorePanel_->isVisible()) return;
  // The top layer of the design; before the first drawing, the controls' figure.
  const bool drawn = design_ && !design_->layers.empty();
  explorePanel_->Show(drawn ? design_->layers.back() : ControlsLayer(), ChosenBackground());
}
