// The Layers… panel: a window beside the main one, not modal, that lists the design's layers top
// first and edits them: select, move, delete, hide or show, and the selected layer's turn,
// copies, every, scale, pen and colours; and the design's background and legend. It keeps no
// design of its own beyond what it shows: every edit is handed to the main window as a new design,
// which the window makes a step and shows back through Show.
#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <string_view>

#include "engine/design.h"

class QCheckBox;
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

  QListWidget* List;  // one row a layer, top first, checked when shown
  QPushButton* UpButton;
  QPushButton* DownButton;
  QPushButton* DeleteButton;
  QPushButton* ColourButton;      // one colour for the selected layer, from a colour chooser
  QPushButton* BackgroundButton;  // a background colour from a colour chooser
  QPushButton* ApplyButton;       // the window's controls into the selected layer

  // Set by the window: a layer chosen in the list; a changed design with the step's name and the
  // layer then selected; Apply.
  std::function<void(size_t)> OnSelect;
  std::function<void(const Design&, const QString&, size_t)> OnChange;
  std::function<void()> OnApply;

 private:
  // The selected layer as a 1-based number, for step names.
  QString LayerNumber() const;
  // The selected layer's fields and the buttons that depend on it.
  void ShowSelected();
  void RowChanged(int row);
  void RowChecked(int row);
  void Move(int by);
  void Delete();
  // A field's text read into the design through the settings table; a text it refuses is put
  // back as it was.
  void FieldEdited(std::string_view name);
  void ChooseColour(bool background);
  void Change(const Design& design, const QString& name, size_t selected);

  Design design_;
  size_t selected_ = 0;
  bool showing_ = false;  // Show is filling the widgets: their signals are not edits
  std::map<std::string_view, QLineEdit*> fields_;
};
