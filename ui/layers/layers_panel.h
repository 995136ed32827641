// The Layers… panel: a window beside the main one, not modal, that lists the design's layers top
// first and edits them: select, move (Up, Down, or a row dragged to its place), delete, hide or
// show, and the selected layer's turn, copies, every, scale, pen and colours; and the design's
// background and legend. It keeps no design of its own beyond what it shows: every edit is handed
// to the main window as a new design, which the window makes a step and shows back through Show.
//
// Every control takes only the values its setting takes (the settings table's ranges), and each
// change is drawn at once. Changes that follow each other on one control of one layer (an arrow
// held, digits typed) are one run, which the window makes one step; Enter, leaving the control or
// a change elsewhere ends the run.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "engine/design/design.h"

class QAction;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;
struct SettingEntry;

class LayersPanel : public QWidget {
  Q_OBJECT

 public:
  // How a change stands to the one before it: a step of its own, the first of a run of changes to
  // one control, or one more of that run.
  enum class Run { kAlone, kStarts, kContinues };

  explicit LayersPanel(QWidget* parent);
  ~LayersPanel() override;

  // Shows `design` with layer `selected` chosen (none when it has no layers).
  void Show(const Design& design, size_t selected);

  // The row of layer `index` (rows run top first).
  int RowOf(size_t index) const;

  QListWidget* List;  // one row a layer, top first, checked when shown; a row dragged moves it
  QPushButton* UpButton;
  QPushButton* DownButton;
  QPushButton* DeleteButton;
  QDoubleSpinBox* Turn;  // degrees, to hundredths
  QSpinBox* Copies;
  QDoubleSpinBox* Every;  // degrees between copies; its lowest value is the even spread
  QSpinBox* Scale;        // percent
  QSpinBox* Pen;
  // The selected layer's colours, a swatch each, in the order they are walked; a click on one
  // chooses it anew. None: the colour wheel.
  QListWidget* Colours;
  QToolButton* AddColourButton;     // a colour chosen and put after the last
  QToolButton* RemoveColourButton;  // the current swatch, or the last
  QToolButton* WheelButton;         // every colour taken away: the wheel again
  QLabel* WheelNote;                // said in place of swatches while the layer has the wheel
  // Shows the background; its menu's entries set it.
  QToolButton* BackgroundButton;
  QAction* BackgroundBlack;
  QAction* BackgroundWhite;
  QAction* BackgroundColour;  // a colour from a colour chooser
  QAction* BackgroundNone;
  QCheckBox* Legend;
  // The window's G1, G2, Hole, Slow, colour step, side, movement and track into the selected layer.
  QPushButton* TakeControlsButton;
  QLabel* Status;  // what the last command of the panel could not do

  // Set by the window: a layer chosen in the list; a changed design with the step's name, the
  // layer then selected and how it stands to the change before; the controls taken into the
  // selected layer, saying whether that changed it.
  std::function<void(size_t)> OnSelect;
  std::function<void(const Design&, const QString&, size_t, Run)> OnChange;
  std::function<bool()> OnTakeControls;

 private:
  // A number the selected layer or the design has, in the spin box that edits it.
  struct NumberControl {
    const SettingEntry* entry;
    QSpinBox* whole;        // a plain number
    QDoubleSpinBox* angle;  // degrees for a setting kept in hundredths
  };

  // The selected layer as a 1-based number, for step names.
  QString LayerNumber() const;
  // The selected layer's controls and the buttons that depend on it.
  void ShowSelected();
  void ShowColours(const DesignLayer* layer);
  void ShowBackground();
  void RowChanged(int row);
  void RowChecked(int row);
  void RowDragged(int from, int to);
  void Move(int by);
  void Delete();
  void NumberChanged(const NumberControl& control);
  void LegendToggled(bool on);
  void EditColour(int index);
  void AddColour();
  void RemoveColour();
  void SetColours(std::vector<TColor> colors);
  void SetBackground(DesignBackground background);
  void ChooseBackgroundColour();
  void TakeControls();
  // A change with no run of its own.
  void Change(const Design& design, const QString& name, size_t selected);
  // A change of the run of `control` on the selected layer.
  void ChangeIn(const QObject* control, const Design& design, const QString& name);

  Design design_;
  size_t selected_ = 0;
  bool showing_ = false;  // Show is filling the widgets: their signals are not edits
  std::vector<NumberControl> numbers_;
  QStackedWidget* colourPlace_;  // the wheel's note or the swatches
  // The run the next change of a control continues: its control (none: no run) and layer.
  const QObject* runControl_ = nullptr;
  size_t runLayer_ = 0;
};
