// The Layers… panel: a window beside the main one, not modal, that lists the design's layers top
// first and edits them: select, move, delete, hide or show, and the selected layer's turn,
// copies, every, scale, pen and colours; and the design's background and legend. It keeps no
// design of its own beyond what it shows: every edit is handed to the main window as a new design,
// which the window makes a step and shows back through Show.
//
// A field takes effect when Enter is pressed in it or it is left, as one step. A text it cannot
// read changes nothing: the field keeps it, with the reason beside it (said as it is typed), until
// it is corrected or another layer is chosen.
#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

#include "engine/design/design.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class LayersPanel : public QWidget {
  Q_OBJECT

 public:
  explicit LayersPanel(QWidget* parent);

  // Shows `design` with layer `selected` chosen (none when it has no layers).
  void Show(const Design& design, size_t selected);

  // The row of layer `index` (rows run top first).
  int RowOf(size_t index) const;
  // The editor of a field of the text form: turn, copies, every, scale, pen, colours, background,
  // legend.
  QLineEdit* Field(std::string_view name) const;
  // Why the field's text is not taken; empty while it reads.
  QString FieldProblem(std::string_view name) const;

  QListWidget* List;  // one row a layer, top first, checked when shown
  QPushButton* UpButton;
  QPushButton* DownButton;
  QPushButton* DeleteButton;
  QPushButton* ColourButton;      // one colour for the selected layer, from a colour chooser
  QPushButton* BackgroundButton;  // a background colour from a colour chooser
  // The window's G1, G2, Hole, Slow, colour step, side, movement and track into the selected layer.
  QPushButton* TakeControlsButton;
  QLabel* Status;  // what the last command of the panel could not do

  // Set by the window: a layer chosen in the list; a changed design with the step's name and the
  // layer then selected; the controls taken into the selected layer, saying whether that changed
  // it.
  std::function<void(size_t)> OnSelect;
  std::function<void(const Design&, const QString&, size_t)> OnChange;
  std::function<bool()> OnTakeControls;

 private:
  // The selected layer as a 1-based number, for step names.
  QString LayerNumber() const;
  // The selected layer's fields and the buttons that depend on it; with `keepTyped`, a field
  // keeps a text it cannot read.
  void ShowSelected(bool keepTyped);
  void RowChanged(int row);
  void RowChecked(int row);
  void Move(int by);
  void Delete();
  // A field's text read into a copy of the design through the settings table; nullopt when the
  // setting does not take it.
  std::optional<Design> ReadField(std::string_view name) const;
  // A field's text as typed: its problem shown, or taken away once it reads.
  void FieldEdited(std::string_view name);
  // A field left or Enter pressed in it: a text it reads becomes a step.
  void FieldFinished(std::string_view name);
  void SetProblem(std::string_view name, const QString& problem);
  void ChooseColour(bool background);
  void TakeControls();
  void Change(const Design& design, const QString& name, size_t selected);

  struct FieldWidgets {
    QLineEdit* edit;
    QLabel* problem;
  };
  Design design_;
  size_t selected_ = 0;
  bool showing_ = false;  // Show is filling the widgets: their signals are not edits
  std::map<std::string_view, FieldWidgets> fields_;
};
