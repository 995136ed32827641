#include "ui/layers/layers_panel.h"

#include <QBoxLayout>
#include <QColorDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <utility>

#include "engine/geometry/track.h"
#include "engine/paint/color_wheel.h"
#include "output/design/settings_table.h"
#include "platform/qt_color.h"

namespace {

constexpr std::string_view kLayerFields[] = {"turn", "copies", "every", "scale", "pen", "colours"};
constexpr std::string_view kDesignFields[] = {"background", "legend"};
// Stripes in a row's swatch: a palette's first colours, or the wheel's.
constexpr int kSwatchStripes = 8;

QIcon Swatch(const DesignLayer& layer) {
  QPixmap pixmap(32, 16);
  QPainter painter(&pixmap);
  const int count = layer.colors.empty()
                        ? kSwatchStripes
                        : std::min<int>(kSwatchStripes, static_cast<int>(layer.colors.size()));
  for (int i = 0; i < count; ++i) {
    const TColor color = layer.colors.empty() ? WheelColor(i * kWheelSize / kSwatchStripes)
                                              : layer.colors[static_cast<size_t>(i)];
    const int left = i * pixmap.width() / count;
    const int right = (i + 1) * pixmap.width() / count;
    painter.fillRect(left, 0, right - left, pixmap.height(), ToQColor(color));
  }
  return QIcon(pixmap);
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
  return text;
}

}  // namespace

LayersPanel::LayersPanel(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setWindowTitle(QStringLiteral("Layers"));
  auto* layout = new QVBoxLayout(this);
  List = new QListWidget(this);
  layout->addWidget(List);

  auto* moves = new QHBoxLayout;
  UpButton = new QPushButton(QStringLiteral("Up"), this);
  DownButton = new QPushButton(QStringLiteral("Down"), this);
  DeleteButton = new QPushButton(QStringLiteral("Delete"), this);
  for (QPushButton* button : {UpButton, DownButton, DeleteButton})
    moves->addWidget(button);
  layout->addLayout(moves);

  auto* form = new QFormLayout;
  const auto addField = [&](std::string_view name) {
    // The field with its problem, when it has one, in a line of its own beneath it.
    auto* cell = new QWidget(this);
    auto* stack = new QVBoxLayout(cell);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* edit = new QLineEdit(cell);
    auto* problem = new QLabel(cell);
    problem->setWordWrap(true);
    problem->setStyleSheet(QStringLiteral("color: #c00000"));
    problem->hide();
    stack->addWidget(edit);
    stack->addWidget(problem);
    fields_[name] = {edit, problem};
    form->addRow(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), cell);
    connect(edit, &QLineEdit::textEdited, this, [this, name] { FieldEdited(name); });
    connect(edit, &QLineEdit::editingFinished, this, [this, name] { FieldFinished(name); });
  };
  for (std::string_view name : kLayerFields)
    addField(name);
  ColourButton = new QPushButton(QStringLiteral("One colour\u2026"), this);
  form->addRow(QString(), ColourButton);
  for (std::string_view name : kDesignFields)
    addField(name);
  BackgroundButton = new QPushButton(QStringLiteral("Background colour\u2026"), this);
  form->addRow(QString(), BackgroundButton);
  layout->addLayout(form);

  TakeControlsButton = new QPushButton(QStringLiteral("Take the window's settings"), this);
  TakeControlsButton->setToolTip(
      QStringLiteral("Write the window's G1, G2, Hole, Slow, colour step, side, movement and "
                     "track into the selected layer"));
  layout->addWidget(TakeControlsButton);
  Status = new QLabel(this);
  Status->setWordWrap(true);
  layout->addWidget(Status);

  connect(List, &QListWidget::currentRowChanged, this, &LayersPanel::RowChanged);
  connect(List, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { RowChecked(List->row(item)); });
  connect(UpButton, &QPushButton::clicked, this, [this] { Move(1); });
  connect(DownButton, &QPushButton::clicked, this, [this] { Move(-1); });
  connect(DeleteButton, &QPushButton::clicked, this, &LayersPanel::Delete);
  connect(ColourButton, &QPushButton::clicked, this, [this] { ChooseColour(false); });
  connect(BackgroundButton, &QPushButton::clicked, this, [this] { ChooseColour(true); });
  connect(TakeControlsButton, &QPushButton::clicked, this, &LayersPanel::TakeControls);
}

void LayersPanel::Show(const Design& design, size_t selected) {
  const bool wasShowing = std::exchange(showing_, true);
  const size_t count = design.layers.size();
  const size_t shown = count == 0 ? 0 : std::min(selected, count - 1);
  // The same layer still: what is being typed stays.
  const bool sameLayer = shown == selected_ && count == design_.layers.size();
  design_ = design;
  selected_ = shown;
  // Rows are changed in place, not made anew: Show may run inside a row's own signal.
  while (static_cast<size_t>(List->count()) > count)
    delete List->takeItem(List->count() - 1);
  while (static_cast<size_t>(List->count()) < count) {
    auto* item = new QListWidgetItem(List);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  }
  for (size_t row = 0; row < count; ++row) {
    const DesignLayer& layer = design.layers[count - 1 - row];
    QListWidgetItem* item = List->item(static_cast<int>(row));
    item->setText(RowText(layer));
    item->setIcon(Swatch(layer));
    item->setCheckState(layer.hidden ? Qt::Unchecked : Qt::Checked);
  }
  if (count > 0) List->setCurrentRow(RowOf(selected_));
  ShowSelected(sameLayer);
  showing_ = wasShowing;
}

void LayersPanel::ShowSelected(bool keepTyped) {
  const bool wasShowing = std::exchange(showing_, true);
  const size_t count = design_.layers.size();
  const DesignLayer none;
  const DesignLayer& layer = count > 0 ? design_.layers[selected_] : none;
  for (const auto& [name, field] : fields_) {
    const bool layerField = FindSetting(name)->scope == SettingScope::kLayer;
    if (layerField) field.edit->setEnabled(count > 0);
    if (keepTyped && !field.problem->isHidden()) continue;
    field.edit->setText(QString::fromStdString(WriteSetting(*FindSetting(name), design_, layer)));
    SetProblem(name, QString());
  }
  Status->clear();
  for (QPushButton* button : {DeleteButton, ColourButton, TakeControlsButton})
    button->setEnabled(count > 0);
  UpButton->setEnabled(count > 0 && selected_ + 1 < count);
  DownButton->setEnabled(count > 0 && selected_ > 0);
  showing_ = wasShowing;
}

int LayersPanel::RowOf(size_t index) const {
  return static_cast<int>(design_.layers.size() - 1 - index);
}

QLineEdit* LayersPanel::Field(std::string_view name) const {
  const auto found = fields_.find(name);
  return found == fields_.end() ? nullptr : found->second.edit;
}

QString LayersPanel::FieldProblem(std::string_view name) const {
  const auto found = fields_.find(name);
  return found == fields_.end() ? QString() : found->second.problem->text();
}

QString LayersPanel::LayerNumber() const {
  return QString::number(selected_ + 1);
}

void LayersPanel::RowChanged(int row) {
  if (showing_ || row < 0 || static_cast<size_t>(row) >= design_.layers.size()) return;
  selected_ = design_.layers.size() - 1 - static_cast<size_t>(row);
  ShowSelected(false);
  if (OnSelect) OnSelect(selected_);
}

void LayersPanel::RowChecked(int row) {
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

void LayersPanel::Move(int by) {
  const size_t count = design_.layers.size();
  if (count == 0) return;
  const size_t to = selected_ + static_cast<size_t>(by);
  if (to >= count) return;
  Design design = design_;
  std::swap(design.layers[selected_], design.layers[to]);
  Change(design,
         QStringLiteral("Move layer %1 %2")
             .arg(LayerNumber(), by > 0 ? QStringLiteral("up") : QStringLiteral("down")),
         to);
}

void LayersPanel::Delete() {
  if (design_.layers.empty()) return;
  Design design = design_;
  design.layers.erase(design.layers.begin() + static_cast<ptrdiff_t>(selected_));
  // The layer below takes its place as the selected one, or the new bottom one.
  Change(design, QStringLiteral("Delete layer %1").arg(LayerNumber()),
         selected_ > 0 ? selected_ - 1 : 0);
}

std::optional<Design> LayersPanel::ReadField(std::string_view name) const {
  const SettingEntry& entry = *FindSetting(name);
  const bool layerField = entry.scope == SettingScope::kLayer;
  if (layerField && design_.layers.empty()) return std::nullopt;
  Design design = design_;
  DesignLayer none;
  DesignLayer& layer = layerField ? design.layers[selected_] : none;
  const std::string text = fields_.at(name).edit->text().trimmed().toStdString();
  // An empty every is the even spread, 360 / copies.
  if (name == "every" && text.empty()) {
    layer.everyCentidegrees.reset();
    return design;
  }
  if (!ReadSetting(entry, text, design, layer)) return std::nullopt;
  return design;
}

void LayersPanel::FieldEdited(std::string_view name) {
  if (showing_) return;
  const SettingEntry& entry = *FindSetting(name);
  if (entry.scope == SettingScope::kLayer && design_.layers.empty()) return;
  if (ReadField(name)) {
    SetProblem(name, QString());
    return;
  }
  const QString values = QString::fromStdString(SettingValues(entry));
  SetProblem(name, name == "every"
                       ? QStringLiteral("Takes %1, or nothing for 360 / copies").arg(values)
                       : QStringLiteral("Takes %1").arg(values));
}

void LayersPanel::FieldFinished(std::string_view name) {
  if (showing_) return;
  const SettingEntry& entry = *FindSetting(name);
  const bool layerField = entry.scope == SettingScope::kLayer;
  if (layerField && design_.layers.empty()) return;
  // A text not taken stays, with its reason, to be corrected.
  const std::optional<Design> design = ReadField(name);
  if (!design) return;
  if (*design == design_) {
    // Said as the design writes it, as it will be after a change.
    const DesignLayer none;
    const QString written = QString::fromStdString(
        WriteSetting(entry, design_, layerField ? design_.layers[selected_] : none));
    const bool wasShowing = std::exchange(showing_, true);
    fields_.at(name).edit->setText(written);
    showing_ = wasShowing;
    return;
  }
  const QString what = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  Change(*design,
         layerField ? QStringLiteral("Set %1 of layer %2").arg(what, LayerNumber())
                    : QStringLiteral("Set %1").arg(what),
         selected_);
}

void LayersPanel::SetProblem(std::string_view name, const QString& problem) {
  QLabel* label = fields_.at(name).problem;
  label->setText(problem);
  label->setVisible(!problem.isEmpty());
}

void LayersPanel::TakeControls() {
  if (design_.layers.empty() || !OnTakeControls) return;
  const QString number = LayerNumber();
  // Said here rather than made a step that changes nothing.
  if (!OnTakeControls())
    Status->setText(QStringLiteral("Layer %1 already has the window's settings.").arg(number));
}

void LayersPanel::ChooseColour(bool background) {
  if (!background && design_.layers.empty()) return;
  const QColor initial = background ? ToQColor(design_.background.color) : QColor(Qt::white);
  const QColor chosen =
      QColorDialog::getColor(initial, this, QString(), QColorDialog::DontUseNativeDialog);
  if (!chosen.isValid()) return;
  const TColor color = FromQRgb(chosen.rgb());
  Design design = design_;
  if (background) {
    design.background = {BackgroundKind::kColor, color};
    Change(design, QStringLiteral("Set background"), selected_);
  } else {
    design.layers[selected_].colors = {color};
    Change(design, QStringLiteral("Set colours of layer %1").arg(LayerNumber()), selected_);
  }
}

void LayersPanel::Change(const Design& design, const QString& name, size_t selected) {
  if (OnChange) OnChange(design, name, selected);
}
