/*
 * Shows a design's layers and turns each edit into a new design for the owner. Show copies the
 * design into design_ and fills the widgets; a handler then changes a copy of design_ and passes
 * it to Change or ChangeIn, which call OnChange. The handlers leave design_ itself alone, so an
 * edit takes hold only when the owner gives it back through Show. While showing_ is set, signals
 * raised by filling the widgets are ignored. The list has the last layer on top, so rows and layer
 * indexes run in opposite directions.
 */
#include "ui/layers/layers_panel.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/geometry/track.h"
#include "engine/geometry/wheel_shape.h"
#include "engine/paint/color_wheel.h"
#include "engine/paint/design_paint.h"
#include "output/design/settings_table.h"
#include "platform/qt_color.h"

namespace {

// Stripes in a row's swatch: a palette's first colours, or the wheel's.
constexpr int kSwatchStripes = 8;
constexpr QSize kColourSwatch(22, 22);
// The angle boxes' step below their lowest angle: every's even spread.
constexpr double kHundredth = 0.01;

// A swatch keeps its colours on a chosen row too, where a view would tint it with the highlight.
QIcon UntintedIcon(const QPixmap& pixmap) {
  QIcon icon(pixmap);
  icon.addPixmap(pixmap, QIcon::Selected);
  return icon;
}

QIcon Swatch(const DesignLayer& layer) {
  QPixmap pixmap(32, 16);
  QPainter painter(&pixmap);
  const int count = layer.colors.empty()
                        ? kSwatchStripes
                        : std::min<int>(kSwatchStripes, static_cast<int>(layer.colors.size()));
  for (int i = 0; i < count; ++i) {
    // Without colours of its own the layer uses the wheel, so the eight stripes sample it at even
    // distances.
    const TColor color = layer.colors.empty() ? WheelColor(i * kWheelSize / kSwatchStripes)
                                              : layer.colors[static_cast<size_t>(i)];
    // Both edges come from the same division, so the stripes leave no gap: three colours on 32
    // pixels run 0 to 10, 10 to 21 and 21 to 32.
    const int left = i * pixmap.width() / count;
    const int right = (i + 1) * pixmap.width() / count;
    painter.fillRect(left, 0, right - left, pixmap.height(), ToQColor(color));
  }
  return UntintedIcon(pixmap);
}

// One colour, framed so that one close to the panel's own still shows; or, for none, the
// chequer that stands for a transparent picture.
QIcon ColourIcon(std::optional<TColor> color) {
  QPixmap pixmap(kColourSwatch);
  QPainter painter(&pixmap);
  if (color) {
    pixmap.fill(ToQColor(*color));
  } else {
    pixmap.fill(Qt::white);
    // Squares of 22 / 4 = 5 pixels. Even rows begin at 0 and odd ones at 5, with a step of 10
    // between the grey squares.
    const int cell = kColourSwatch.width() / 4;
    for (int y = 0; y < kColourSwatch.height(); y += cell) {
      for (int x = (y / cell) % 2 * cell; x < kColourSwatch.width(); x += 2 * cell)
        painter.fillRect(x, y, cell, cell, QColor(0xc0, 0xc0, 0xc0));
    }
  }
  painter.setPen(QColor(0x60, 0x60, 0x60));
  painter.drawRect(0, 0, kColourSwatch.width() - 1, kColourSwatch.height() - 1);
  painter.end();
  return UntintedIcon(pixmap);
}

// The colour as #rrggbb, used for tool tips, the accessible text and the background button.
QString ColourName(TColor color) {
  return ToQColor(color).name();
}

QString RowText(const DesignLayer& layer) {
  QString text = QStringLiteral("G1 %1  G2 %2  Hole %3  %4")
                     .arg(layer.g1)
                     .arg(layer.g2)
                     .arg(layer.hole)
                     .arg(layer.side == 1 ? QStringLiteral("out") : QStringLiteral("in"));
  // A ring's row is as it was; another track says its shape.
  if (layer.track == static_cast<int32_t>(TrackKind::kPolygon)) {
    text += QStringLiteral("  polygon %1").arg(layer.sides);
  } else if (layer.track == static_cast<int32_t>(TrackKind::kLobed)) {
    text += QStringLiteral("  lobed %1").arg(layer.sides);
  }
  // So is a round wheel's; a shaped one says its shape too.
  if (layer.wheel == static_cast<int32_t>(WheelKind::kPolygon)) {
    text += QStringLiteral("  polygon wheel %1").arg(layer.wheelSides);
  } else if (layer.wheel == static_cast<int32_t>(WheelKind::kLobed)) {
    text += QStringLiteral("  lobed wheel %1").arg(layer.wheelSides);
  }
  return text;
}

QString NameOf(const SettingEntry& entry) {
  // Taken by pointer and length, so the name needs no terminating null.
  return QString::fromUtf8(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
}

// A colour from the chooser, starting at `initial`; nullopt when it is cancelled.
std::optional<TColor> ChooseColour(QWidget* parent, TColor initial, const QString& title) {
  // Waits until the dialog closes; a cancelled one gives an invalid colour.
  const QColor chosen =
      QColorDialog::getColor(ToQColor(initial), parent, title, QColorDialog::DontUseNativeDialog);
  if (!chosen.isValid()) return std::nullopt;
  return FromQRgb(chosen.rgb());
}

QToolButton* ToolButton(QWidget* parent, const QString& text, const QString& tip) {
  auto* button = new QToolButton(parent);
  button->setText(text);
  button->setToolTip(tip);
  return button;
}

}  // namespace

LayersPanel::LayersPanel(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setWindowTitle(QStringLiteral("Layers"));
  auto* layout = new QVBoxLayout(this);
  List = new QListWidget(this);
  // A row dragged to another place moves its layer there; the rows follow the design as Show
  // gives it back.
  List->setDragDropMode(QAbstractItemView::InternalMove);
  List->setDefaultDropAction(Qt::MoveAction);
  layout->addWidget(List);

  auto* moves = new QHBoxLayout;
  UpButton = new QPushButton(QStringLiteral("Up"), this);
  DownButton = new QPushButton(QStringLiteral("Down"), this);
  DeleteButton = new QPushButton(QStringLiteral("Delete"), this);
  for (QPushButton* button : {UpButton, DownButton, DeleteButton})
    moves->addWidget(button);
  layout->addLayout(moves);

  auto* form = new QFormLayout;
  // Adds a box for one setting, with range, help and name from the settings table, so the panel
  // keeps no limits of its own. The name must be in that table, as the entry is used at once.
  const auto addNumber = [&](std::string_view name, const QString& suffix) {
    const SettingEntry* entry = FindSetting(name);
    // Only the pointer that suits the entry's kind gets filled. The .angle or .whole taken at each
    // call below must match that kind, or the member would be null.
    NumberControl control{entry, nullptr, nullptr};
    QAbstractSpinBox* box = nullptr;
    if (entry->kind == SettingKind::kAngle) {
      control.angle = new QDoubleSpinBox(this);
      control.angle->setDecimals(2);
      // Angles are stored in hundredths of a degree and shown in degrees: 1250 appears as 12.50.
      control.angle->setRange(entry->lo / 100.0, entry->hi / 100.0);
      control.angle->setSuffix(suffix);
      box = control.angle;
    } else {
      control.whole = new QSpinBox(this);
      control.whole->setRange(entry->lo, entry->hi);
      control.whole->setSuffix(suffix);
      box = control.whole;
    }
    box->setToolTip(
        QString::fromUtf8(entry->help.data(), static_cast<qsizetype>(entry->help.size())));
    form->addRow(NameOf(*entry), box);
    // Kept for the loops that fill and connect the boxes, so a further setting needs only another
    // addNumber call.
    numbers_.push_back(control);
    return control;
  };
  const QString degrees = QStringLiteral("\u00b0");
  Turn = addNumber("turn", degrees).angle;
  Copies = addNumber("copies", QString()).whole;
  Every = addNumber("every", degrees).angle;
  // One step below the lowest angle stands for the even spread, which has no angle of its own.
  Every->setMinimum(Every->minimum() - kHundredth);
  // Qt shows this text in place of the number when the box is at its minimum, here the extra step
  // below the range. ShowSelected and NumberChanged both treat that position as no value.
  Every->setSpecialValueText(QStringLiteral("360 / copies"));
  Scale = addNumber("scale", QStringLiteral("%")).whole;
  Pen = addNumber("pen", QString()).whole;

  auto* colours = new QWidget(this);
  // A field of a form grows to the panel's width only when it asks to.
  colours->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* colourRow = new QHBoxLayout(colours);
  colourRow->setContentsMargins(0, 0, 0, 0);
  Colours = new QListWidget(colours);
  Colours->setViewMode(QListView::IconMode);
  Colours->setFlow(QListView::LeftToRight);
  Colours->setWrapping(true);
  Colours->setResizeMode(QListView::Adjust);
  Colours->setMovement(QListView::Static);
  Colours->setIconSize(kColourSwatch);
  Colours->setSpacing(2);
  // The swatches take the width the panel has, and two rows of them show at once; more scroll.
  Colours->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  WheelNote = new QLabel(QStringLiteral("the colour wheel"), colours);
  WheelNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  AddColourButton = ToolButton(colours, QStringLiteral("+"), QStringLiteral("Add a colour"));
  RemoveColourButton =
      ToolButton(colours, QStringLiteral("\u2212"), QStringLiteral("Remove the chosen colour"));
  WheelButton =
      ToolButton(colours, QStringLiteral("Wheel"), QStringLiteral("Use the colour wheel again"));
  // The note and the swatches take turns in one place, so that the panel keeps its size.
  colourPlace_ = new QStackedWidget(colours);
  colourPlace_->addWidget(WheelNote);
  colourPlace_->addWidget(Colours);
  // Two rows of swatches with their spacing, 2 * (22 + 12) = 68 pixels, and the list's frame above
  // and below.
  colourPlace_->setFixedHeight(2 * (kColourSwatch.height() + 12) + 2 * Colours->frameWidth());
  colourPlace_->setMinimumWidth(3 * (kColourSwatch.width() + 10));
  colourPlace_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  colourRow->addWidget(colourPlace_, 1);
  // The buttons in a column beside the swatches, which so keep most of the width.
  auto* colourButtons = new QVBoxLayout;
  colourButtons->setSpacing(0);
  for (QToolButton* button : {AddColourButton, RemoveColourButton, WheelButton}) {
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    colourButtons->addWidget(button);
  }
  colourButtons->addStretch();
  colourRow->addLayout(colourButtons);
  form->addRow(QStringLiteral("colours"), colours);

  BackgroundButton = new QToolButton(this);
  BackgroundButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  BackgroundButton->setPopupMode(QToolButton::InstantPopup);
  BackgroundButton->setIconSize(kColourSwatch);
  auto* backgrounds = new QMenu(BackgroundButton);
  BackgroundBlack = backgrounds->addAction(QStringLiteral("Black"));
  BackgroundWhite = backgrounds->addAction(QStringLiteral("White"));
  BackgroundColour = backgrounds->addAction(QStringLiteral("Colour\u2026"));
  BackgroundNone = backgrounds->addAction(QStringLiteral("None (transparent)"));
  BackgroundButton->setMenu(backgrounds);
  form->addRow(QStringLiteral("background"), BackgroundButton);
  Legend = new QCheckBox(QStringLiteral("the settings right of the figure"), this);
  form->addRow(QStringLiteral("legend"), Legend);
  layout->addLayout(form);

  TakeControlsButton = new QPushButton(QStringLiteral("Take the window's settings"), this);
  TakeControlsButton->setToolTip(
      QStringLiteral("Write the window's G1, G2, Hole, Slow, colour step, side, movement and "
                     "track into the selected layer"));
  layout->addWidget(TakeControlsButton);
  Status = new QLabel(this);
  Status->setWordWrap(true);
  layout->addWidget(Status);

  // The signals are connected after all widgets exist and have their ranges, so no handler runs on
  // a half-built panel.
  connect(List, &QListWidget::currentRowChanged, this, &LayersPanel::RowChanged);
  // Qt sends itemChanged for a new text or icon as well as for the tick, so RowChecked relies on
  // showing_ to pass over the changes Show makes.
  connect(List, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { RowChecked(List->row(item)); });
  // Qt gives the target as the row to insert before, counted while the dragged row is still in its
  // old place. Row 1 dropped before row 4 thus ends as row 3, while a move upwards needs no
  // correction.
  connect(List->model(), &QAbstractItemModel::rowsMoved, this,
          [this](const QModelIndex&, int first, int, const QModelIndex&, int before) {
            RowDragged(first, before > first ? before - 1 : before);
          });
  // Up adds one to the layer's index, because higher indexes stand higher in the list.
  connect(UpButton, &QPushButton::clicked, this, [this] { Move(1); });
  connect(DownButton, &QPushButton::clicked, this, [this] { Move(-1); });
  connect(DeleteButton, &QPushButton::clicked, this, &LayersPanel::Delete);
  for (const NumberControl& control : numbers_) {
    QAbstractSpinBox* box = control.whole;
    if (control.whole != nullptr) {
      connect(control.whole, &QSpinBox::valueChanged, this,
              [this, control] { NumberChanged(control); });
    } else {
      box = control.angle;
      connect(control.angle, &QDoubleSpinBox::valueChanged, this,
              [this, control] { NumberChanged(control); });
    }
    // Enter or leaving the box ends its run: the next change is a step of its own.
    connect(box, &QAbstractSpinBox::editingFinished, this, [this] { runControl_ = nullptr; });
  }
  connect(Colours, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { EditColour(Colours->row(item)); });
  connect(AddColourButton, &QToolButton::clicked, this, &LayersPanel::AddColour);
  connect(RemoveColourButton, &QToolButton::clicked, this, &LayersPanel::RemoveColour);
  // An empty list of colours is what stands for the wheel.
  connect(WheelButton, &QToolButton::clicked, this, [this] { SetColours({}); });
  connect(BackgroundBlack, &QAction::triggered, this, [this] {
    SetBackground({BackgroundKind::kBlack, 0});
  });
  connect(BackgroundWhite, &QAction::triggered, this, [this] {
    SetBackground({BackgroundKind::kWhite, 0});
  });
  connect(BackgroundColour, &QAction::triggered, this, &LayersPanel::ChooseBackgroundColour);
  connect(BackgroundNone, &QAction::triggered, this, [this] {
    SetBackground({BackgroundKind::kNone, 0});
  });
  connect(Legend, &QCheckBox::toggled, this, &LayersPanel::LegendToggled);
  connect(TakeControlsButton, &QPushButton::clicked, this, &LayersPanel::TakeControls);
}

LayersPanel::~LayersPanel() {
  // The widgets' signals while they go (a box losing the focus ends its edit) find no panel.
  for (QObject* child : findChildren<QObject*>())
    disconnect(child, nullptr, this, nullptr);
  disconnect(List->model(), nullptr, this, nullptr);
}

void LayersPanel::Show(const Design& design, size_t selected) {
  // The former value is put back at the end instead of false, so that a call nested in another one
  // does not lift the guard too early.
  const bool wasShowing = std::exchange(showing_, true);
  const size_t count = design.layers.size();
  // A selection past the end falls on the last layer: 7 of three layers becomes index 2. An empty
  // design uses 0.
  const size_t shown = count == 0 ? 0 : std::min(selected, count - 1);
  design_ = design;
  selected_ = shown;
  // Rows are changed in place, not made anew: Show may run inside a row's own signal.
  while (static_cast<size_t>(List->count()) > count)
    delete List->takeItem(List->count() - 1);
  // A new item is only made tickable here; its text, icon and tick are set in the loop below with
  // those of the older rows.
  while (static_cast<size_t>(List->count()) < count) {
    auto* item = new QListWidgetItem(List);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  }
  for (size_t row = 0; row < count; ++row) {
    // Row 0 shows the last layer: of three, rows 0, 1 and 2 are the indexes 2, 1 and 0.
    const DesignLayer& layer = design.layers[count - 1 - row];
    QListWidgetItem* item = List->item(static_cast<int>(row));
    item->setText(RowText(layer));
    item->setIcon(Swatch(layer));
    item->setCheckState(layer.hidden ? Qt::Unchecked : Qt::Checked);
  }
  // This raises currentRowChanged, which RowChanged ignores while showing_ is set; otherwise the
  // owner would be told of a selection it made itself.
  if (count > 0) List->setCurrentRow(RowOf(selected_));
  ShowSelected();
  showing_ = wasShowing;
}

// Fills everything below the list from design_ and selected_. It also runs alone from RowChanged,
// so it sets the showing_ guard for itself.
void LayersPanel::ShowSelected() {
  const bool wasShowing = std::exchange(showing_, true);
  const size_t count = design_.layers.size();
  const DesignLayer* layer = count > 0 ? &design_.layers[selected_] : nullptr;
  // Stands in for the missing layer when the design is empty, as the settings' getters take a
  // layer by reference; the boxes are disabled then.
  const DesignLayer none;
  for (const NumberControl& control : numbers_) {
    const std::optional<int32_t> value = control.entry->get(design_, layer ? *layer : none);
    // A box is set only when its value differs, so that digits being typed stay as typed.
    if (control.whole != nullptr) {
      control.whole->setEnabled(layer != nullptr);
      if (control.whole->value() != value.value_or(0)) control.whole->setValue(value.value_or(0));
    } else {
      control.angle->setEnabled(layer != nullptr);
      // A setting without a value goes to the box's minimum, which for Every is the step shown as
      // 360 / copies.
      const double degrees = value ? *value / 100.0 : control.angle->minimum();
      if (control.angle->value() != degrees) control.angle->setValue(degrees);
    }
  }
  ShowColours(layer);
  ShowBackground();
  Legend->setChecked(design_.legend);
  // A message lasts until the panel is next filled or another layer is chosen.
  Status->clear();
  for (QPushButton* button : {DeleteButton, TakeControlsButton})
    button->setEnabled(count > 0);
  // The top layer cannot go up nor the bottom one down: of three, index 2 has no Up and index 0 no
  // Down.
  UpButton->setEnabled(count > 0 && selected_ + 1 < count);
  DownButton->setEnabled(count > 0 && selected_ > 0);
  showing_ = wasShowing;
}

void LayersPanel::ShowColours(const DesignLayer* layer) {
  const std::vector<TColor> colors = layer ? layer->colors : std::vector<TColor>();
  // Read before items are taken away, since removing the current item makes the list choose
  // another.
  const int current = Colours->currentRow();
  while (Colours->count() > static_cast<int>(colors.size()))
    delete Colours->takeItem(Colours->count() - 1);
  while (Colours->count() < static_cast<int>(colors.size()))
    new QListWidgetItem(Colours);
  for (size_t i = 0; i < colors.size(); ++i) {
    QListWidgetItem* item = Colours->item(static_cast<int>(i));
    item->setIcon(ColourIcon(colors[i]));
    item->setToolTip(ColourName(colors[i]));
    item->setData(Qt::AccessibleTextRole, ColourName(colors[i]));
  }
  // When the chosen swatch is past the new end, the last one is chosen; with no swatches left the
  // row becomes -1, which is none.
  if (current >= Colours->count()) Colours->setCurrentRow(Colours->count() - 1);
  colourPlace_->setCurrentWidget(colors.empty() ? static_cast<QWidget*>(WheelNote) : Colours);
  WheelNote->setText(layer != nullptr ? QStringLiteral("the colour wheel") : QString());
  AddColourButton->setEnabled(layer != nullptr &&
                              colors.size() < static_cast<size_t>(kMaxLayerColors));
  RemoveColourButton->setEnabled(!colors.empty());
  WheelButton->setEnabled(!colors.empty());
}

void LayersPanel::ShowBackground() {
  const DesignBackground& background = design_.background;
  switch (background.kind) {
    case BackgroundKind::kBlack:
      BackgroundButton->setText(QStringLiteral("black"));
      break;
    case BackgroundKind::kWhite:
      BackgroundButton->setText(QStringLiteral("white"));
      break;
    case BackgroundKind::kColor:
      BackgroundButton->setText(ColourName(background.color));
      break;
    case BackgroundKind::kNone:
      BackgroundButton->setText(QStringLiteral("none"));
      break;
  }
  BackgroundButton->setIcon(ColourIcon(background.kind == BackgroundKind::kNone
                                           ? std::nullopt
                                           : std::optional(DesignBackgroundColor(background))));
}

// The index must be below the number of layers, as the subtraction is unsigned; Show calls this
// only when there is a layer.
int LayersPanel::RowOf(size_t index) const {
  return static_cast<int>(design_.layers.size() - 1 - index);
}

QString LayersPanel::LayerNumber() const {
  // Layers count from 1 in texts, from the bottom of the list.
  return QString::number(selected_ + 1);
}

void LayersPanel::RowChanged(int row) {
  // The list reports row -1 when no row is current.
  if (showing_ || row < 0 || static_cast<size_t>(row) >= design_.layers.size()) return;
  // Choosing a layer is not an edit: it goes out through OnSelect and makes no step. A run of
  // number changes still ends, because ChangeIn compares the layer too.
  selected_ = design_.layers.size() - 1 - static_cast<size_t>(row);
  ShowSelected();
  if (OnSelect) OnSelect(selected_);
}

void LayersPanel::RowChecked(int row) {
  // Ticking a row works on that row's layer, which need not be the selected one, and the selection
  // stays as it was.
  if (showing_ || row < 0 || static_cast<size_t>(row) >= design_.layers.size()) return;
  const size_t index = design_.layers.size() - 1 - static_cast<size_t>(row);
  Design design = design_;
  DesignLayer& layer = design.layers[index];
  layer.hidden = List->item(row)->checkState() != Qt::Checked;
  Change(design,
         QStringLiteral("%1 layer %2")
             .arg(layer.hidden ? QStringLiteral("Hide") : QStringLiteral("Show"))
             .arg(index + 1),
         selected_);
}

void LayersPanel::RowDragged(int from, int to) {
  const size_t count = design_.layers.size();
  // A drop that leaves the row where it was makes no step.
  if (showing_ || from == to || from < 0 || to < 0 || static_cast<size_t>(from) >= count ||
      static_cast<size_t>(to) >= count) {
    return;
  }
  const size_t was = count - 1 - static_cast<size_t>(from);
  const size_t now = count - 1 - static_cast<size_t>(to);
  Design design = design_;
  auto& layers = design.layers;
  const auto at = [&](size_t index) { return layers.begin() + static_cast<ptrdiff_t>(index); };
  // A rotation moves one layer and keeps the others in order. Moving index 0 to 2 turns A B C into
  // B C A; moving 2 to 0 gives C A B.
  if (was < now) {
    std::rotate(at(was), at(was + 1), at(now + 1));
  } else {
    std::rotate(at(now), at(was), at(was + 1));
  }
  // The dragged layer stays chosen in its new place.
  Change(design, QStringLiteral("Move layer %1 to %2").arg(was + 1).arg(now + 1), now);
  // The rows show the design as it now is, moved or, were the move refused, as it was.
  Show(design_, selected_);
}

void LayersPanel::Move(int by) {
  const size_t count = design_.layers.size();
  if (count == 0) return;
  // Going down from index 0 wraps round to the largest size_t, so the one check below catches both
  // ends.
  const size_t to = selected_ + static_cast<size_t>(by);
  if (to >= count) return;
  Design design = design_;
  std::swap(design.layers[selected_], design.layers[to]);
  Change(design,
         QStringLiteral("Move layer %1 %2")
             .arg(LayerNumber(), by > 0 ? QStringLiteral("up") : QStringLiteral("down")),
         to);
}

// The selection falls by one, so deleting index 2 selects index 1; at index 0 it stays 0, where
// the layer above has moved down.
void LayersPanel::Delete() {
  if (design_.layers.empty()) return;
  Design design = design_;
  design.layers.erase(design.layers.begin() + static_cast<ptrdiff_t>(selected_));
  // The layer below takes its place as the selected one, or the new bottom one.
  Change(design, QStringLiteral("Delete layer %1").arg(LayerNumber()),
         selected_ > 0 ? selected_ - 1 : 0);
}

// Runs at each change of a box, also while digits are typed, and hands the box to ChangeIn so that
// such changes can be joined into one step.
void LayersPanel::NumberChanged(const NumberControl& control) {
  if (showing_ || design_.layers.empty()) return;
  // Left empty for the even spread, which the setting's setter receives as no value.
  std::optional<int32_t> value;
  QObject* box = control.whole;
  if (control.whole != nullptr) {
    value = control.whole->value();
  } else {
    // The degrees are rounded to hundredths, not cut off: 0.29 * 100 comes to slightly less than
    // 29 in floating point and would otherwise be stored as 28.
    box = control.angle;
    // The even spread, below the lowest angle, has no value.
    if (control.angle->value() >= control.entry->lo / 100.0)
      value = static_cast<int32_t>(std::lround(control.angle->value() * 100));
  }
  Design design = design_;
  control.entry->set(design, design.layers[selected_], value);
  // A value that leaves the design as it was makes no step and does not touch the run.
  if (design == design_) return;
  ChangeIn(box, design,
           QStringLiteral("Set %1 of layer %2").arg(NameOf(*control.entry), LayerNumber()));
}

void LayersPanel::LegendToggled(bool on) {
  // Needs no comparison with the old value, because toggled comes only when the tick changes; the
  // guard stops the one ShowSelected causes.
  if (showing_) return;
  Design design = design_;
  design.legend = on;
  Change(design, QStringLiteral("Set legend"), selected_);
}

void LayersPanel::EditColour(int index) {
  if (design_.layers.empty() || index < 0) return;
  std::vector<TColor> colors = design_.layers[selected_].colors;
  // The index comes from the list of swatches, so it is checked against the colours of the layer
  // before use.
  if (static_cast<size_t>(index) >= colors.size()) return;
  const std::optional<TColor> chosen =
      ChooseColour(this, colors[static_cast<size_t>(index)], QStringLiteral("Colour"));
  if (!chosen) return;
  colors[static_cast<size_t>(index)] = *chosen;
  SetColours(std::move(colors));
}

void LayersPanel::AddColour() {
  if (design_.layers.empty()) return;
  std::vector<TColor> colors = design_.layers[selected_].colors;
  // The button is disabled at the limit as well; this check holds however the method is reached.
  if (colors.size() >= static_cast<size_t>(kMaxLayerColors)) return;
  // From the last colour, which a new one most often is near.
  const std::optional<TColor> chosen = ChooseColour(
      this, colors.empty() ? TColor{0xFFFFFF} : colors.back(), QStringLiteral("Add a colour"));
  if (!chosen) return;
  colors.push_back(*chosen);
  SetColours(std::move(colors));
  // The last row is the new colour once the owner has answered SetColours with Show, which is what
  // adds the swatch.
  Colours->setCurrentRow(Colours->count() - 1);
}

void LayersPanel::RemoveColour() {
  if (design_.layers.empty()) return;
  std::vector<TColor> colors = design_.layers[selected_].colors;
  if (colors.empty()) return;
  const int current = Colours->currentRow();
  // Without a chosen swatch the last colour goes. Removing the only colour leaves an empty list
  // and so brings back the wheel.
  const size_t index = current >= 0 && static_cast<size_t>(current) < colors.size()
                           ? static_cast<size_t>(current)
                           : colors.size() - 1;
  colors.erase(colors.begin() + static_cast<ptrdiff_t>(index));
  SetColours(std::move(colors));
}

// Every colour edit ends here with the layer's whole new list; an empty one means the wheel.
// Choosing the same colour again changes nothing and makes no step.
void LayersPanel::SetColours(std::vector<TColor> colors) {
  if (design_.layers.empty()) return;
  Design design = design_;
  design.layers[selected_].colors = std::move(colors);
  if (design == design_) return;
  Change(design, QStringLiteral("Set colours of layer %1").arg(LayerNumber()), selected_);
}

// The background belongs to the design, not to a layer, so this works without any layers too.
void LayersPanel::SetBackground(DesignBackground background) {
  Design design = design_;
  design.background = background;
  if (design == design_) return;
  Change(design, QStringLiteral("Set background"), selected_);
}

void LayersPanel::ChooseBackgroundColour() {
  const std::optional<TColor> chosen = ChooseColour(this, DesignBackgroundColor(design_.background),
                                                    QStringLiteral("Background colour"));
  if (chosen) SetBackground({BackgroundKind::kColor, *chosen});
}

void LayersPanel::TakeControls() {
  if (design_.layers.empty() || !OnTakeControls) return;
  // Taken before the call, since the owner may call Show during it and change the selection.
  const QString number = LayerNumber();
  // Said here rather than made a step that changes nothing.
  if (!OnTakeControls())
    Status->setText(QStringLiteral("Layer %1 already has the window's settings.").arg(number));
}

// For edits that are a step of their own. Forgetting the run's box means that the next change of a
// number starts a new run, even in the same box.
void LayersPanel::Change(const Design& design, const QString& name, size_t selected) {
  runControl_ = nullptr;
  if (OnChange) OnChange(design, name, selected, Run::kAlone);
}

void LayersPanel::ChangeIn(const QObject* control, const Design& design, const QString& name) {
  // A run goes on only in the same box and on the same layer. Three changes of Copies in a row go
  // out as kStarts, kContinues, kContinues; after Enter, another edit or another layer the next is
  // kStarts again.
  const bool continues = runControl_ == control && runLayer_ == selected_;
  // Noted before OnChange, so that whatever the owner does during the call finds the run up to
  // date.
  runControl_ = control;
  runLayer_ = selected_;
  if (OnChange) OnChange(design, name, selected_, continues ? Run::kContinues : Run::kStarts);
}
