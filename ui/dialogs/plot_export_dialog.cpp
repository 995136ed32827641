/*
 * Collects the settings of a plotter export and hands them over as PlotChoices. The constructor
 * fills the controls, keeping format names and enum values as item data, and Format() and
 * Choices() read the controls afresh at each call. PenLiftChanged() and FormatChanged() keep the
 * G-code group in step with the two combo boxes that drive it. accept() keeps the dialog open,
 * with the reason in problem_, until the page, the pens and, for G-code, the pen lift pass their
 * checks.
 */
#include "ui/dialogs/plot_export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "output/design/setting_values.h"
#include "output/output_kinds.h"

namespace {

// Range and decimals go in before the value, because a spin box clamps and rounds a value by the
// limits in force when it is set.
QDoubleSpinBox* Millimetres(double value, double most, QWidget* parent) {
  auto* box = new QDoubleSpinBox(parent);
  box->setRange(0, most);
  box->setDecimals(2);
  box->setSingleStep(0.1);
  box->setSuffix(QStringLiteral(" mm"));
  box->setValue(value);
  return box;
}

// The carousel as typed: nothing for a pen per colour; nullopt for what is no list of colours.
std::optional<std::vector<TColor>> ReadPens(const QString& text) {
  // The empty list and nullopt must stay apart: the first is a valid choice, the second makes
  // accept() refuse.
  if (text.trimmed().isEmpty()) return std::vector<TColor>();
  std::optional<std::vector<TColor>> pens = ParseColorList(text.toStdString(), kMaxPlotPens);
  if (pens && pens->empty()) return std::nullopt;  // "wheel" is a layer's, not a carousel
  return pens;
}

}  // namespace

PlotExportDialog::PlotExportDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Export for plotter"));
  format_ = new QComboBox(this);
  format_->setObjectName(QStringLiteral("format"));
  // One item a plot row, in the table's order. Item data: the format's name as gyrel-render's
  // --format takes it.
  for (const OutputKind& kind : OutputKinds()) {
    if (kind.family != OutputFamily::kPlot) continue;
    format_->addItem(QString::fromUtf8(kind.label), QString::fromUtf8(kind.name));
  }

  page_ = new QComboBox(this);
  page_->setObjectName(QStringLiteral("page"));
  // A size outside the table can be typed, which is why Choices() and accept() read the text and
  // not the current item.
  page_->setEditable(true);
  for (const NamedPageSize& page : NamedPageSizes()) {
    page_->addItem(QString::fromUtf8(page.name.data(), static_cast<qsizetype>(page.name.size())));
  }
  page_->setCurrentText(QStringLiteral("A4"));
  page_->setToolTip(QStringLiteral("A named sheet, or WxHmm such as 300x200mm"));

  orientation_ = new QComboBox(this);
  orientation_->setObjectName(QStringLiteral("orientation"));
  // The enum value travels as item data, so the wording and order of the items can change without
  // touching Choices().
  orientation_->addItem(QStringLiteral("auto"), static_cast<int>(PageOrientation::kAuto));
  orientation_->addItem(QStringLiteral("portrait"), static_cast<int>(PageOrientation::kPortrait));
  orientation_->addItem(QStringLiteral("landscape"), static_cast<int>(PageOrientation::kLandscape));

  margin_ = Millimetres(kDefaultPlotMarginMm, 1000, this);
  margin_->setObjectName(QStringLiteral("margin"));
  minStep_ = Millimetres(kDefaultPlotMinStepMm, 100, this);
  minStep_->setObjectName(QStringLiteral("minStep"));
  pens_ = new QLineEdit(this);
  pens_->setObjectName(QStringLiteral("pens"));
  pens_->setPlaceholderText(QStringLiteral("one pen per colour"));
  pens_->setToolTip(QStringLiteral(
      "The pens in the plotter, pen 1 first: #rrggbb separated by commas. Each "
      "colour is drawn with the nearest pen, the legend with the one nearest black."));
  legend_ = new QCheckBox(QStringLiteral("Legend in single strokes, on its own last pen"), this);
  legend_->setObjectName(QStringLiteral("legend"));
  legend_->setChecked(true);
  // G-code's machine.
  penLift_ = new QComboBox(this);
  penLift_->setObjectName(QStringLiteral("penLift"));
  penLift_->addItem(QStringLiteral("Z axis (heights in mm)"), static_cast<int>(PenLiftKind::kZ));
  penLift_->addItem(QStringLiteral("Servo (M3 S values)"), static_cast<int>(PenLiftKind::kServo));
  penLift_->addItem(QStringLiteral("Laser (M4 S power, M5 off)"),
                    static_cast<int>(PenLiftKind::kLaser));
  penUp_ = new QDoubleSpinBox(this);
  penUp_->setObjectName(QStringLiteral("penUp"));
  penDown_ = new QDoubleSpinBox(this);
  penDown_->setObjectName(QStringLiteral("penDown"));
  for (QDoubleSpinBox* box : {penUp_, penDown_}) {
    // One range serves the three kinds of pen lift, heights below zero included. It must be set
    // before PenLiftChanged() fills the boxes: a spin box's default top of 99.99 would cut the
    // laser's 1000 down.
    box->setRange(-1000, 100000);
    box->setDecimals(2);
  }
  speed_ = new QDoubleSpinBox(this);
  speed_->setObjectName(QStringLiteral("speed"));
  // The lower bound keeps a speed of zero from being entered.
  speed_->setRange(0.1, 10000);
  speed_->setDecimals(1);
  speed_->setSuffix(QStringLiteral(" mm/s"));
  speed_->setValue(GcodeChoices{}.speedMmPerS);
  penDelay_ = new QDoubleSpinBox(this);
  penDelay_->setObjectName(QStringLiteral("penDelay"));
  penDelay_->setRange(0, 60);
  penDelay_->setDecimals(2);
  penDelay_->setSingleStep(0.05);
  penDelay_->setSuffix(QStringLiteral(" s"));
  origin_ = new QComboBox(this);
  origin_->setObjectName(QStringLiteral("origin"));
  for (const GcodeOrigin origin :
       {GcodeOrigin::kLowerLeft, GcodeOrigin::kUpperLeft, GcodeOrigin::kCentre}) {
    const std::string_view name = GcodeOriginName(origin);
    origin_->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                     static_cast<int>(origin));
  }
  // Left without text here, as PenLiftChanged() writes it. The buddy lets the mnemonic in either
  // wording lead to penDown_.
  penDownLabel_ = new QLabel(this);
  penDownLabel_->setBuddy(penDown_);
  auto* machine = new QGroupBox(QStringLiteral("G-code machine"), this);
  machine->setObjectName(QStringLiteral("machine"));
  auto* machineForm = new QFormLayout(machine);
  machineForm->addRow(QStringLiteral("Pen &lift:"), penLift_);
  machineForm->addRow(QStringLiteral("&Up:"), penUp_);
  machineForm->addRow(penDownLabel_, penDown_);
  machineForm->addRow(QStringLiteral("Drawing sp&eed:"), speed_);
  machineForm->addRow(QStringLiteral("&Delay after lift and drop:"), penDelay_);
  machineForm->addRow(QStringLiteral("O&rigin (Y up):"), origin_);
  machine_ = machine;
  connect(penLift_, &QComboBox::currentIndexChanged, this, &PlotExportDialog::PenLiftChanged);
  connect(format_, &QComboBox::currentIndexChanged, this, &PlotExportDialog::FormatChanged);
  // Called by hand because the signals were connected after the items went in, so the first choice
  // in each box reached neither handler. Without these calls the pen boxes would start without
  // their usual values and the machine group would be enabled whatever the format.
  PenLiftChanged();
  FormatChanged();

  problem_ = new QLabel(this);
  problem_->setObjectName(QStringLiteral("problem"));
  // Hidden, it takes no room in the layout until accept() has something to say.
  problem_->hide();

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Format:"), format_);
  form->addRow(QStringLiteral("&Page:"), page_);
  form->addRow(QStringLiteral("&Orientation:"), orientation_);
  form->addRow(QStringLiteral("&Margin:"), margin_);
  form->addRow(QStringLiteral("Smallest &step:"), minStep_);
  form->addRow(QStringLiteral("P&ens:"), pens_);
  form->addRow(legend_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &PlotExportDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &PlotExportDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(machine_);
  layout->addWidget(problem_);
  layout->addWidget(buttons);
}

// A picture's row has no `plot`, so PlotKindOf() steps from it to the plot row of the same format.
// A name without any row, such as the empty one of a box with no items, gives kSvg.
PlotFormat PlotExportDialog::Format() const {
  // The items name the plot rows; svg and pdf find their pictures' rows first.
  const OutputKind* kind = FindOutputKind(format_->currentData().toString().toStdString());
  if (kind && !kind->plot) kind = PlotKindOf(*kind);
  return kind ? *kind->plot : PlotFormat::kSvg;
}

// Returns nothing when the page or the pens do not read, the same two tests accept() makes, so an
// accepted dialog has choices to give. The pen lift is not judged here, only in accept().
std::optional<PlotChoices> PlotExportDialog::Choices() const {
  const std::optional<PageSize> page = FindPageSize(page_->currentText().trimmed().toStdString());
  const std::optional<std::vector<TColor>> pens = ReadPens(pens_->text());
  if (!page || !pens) return std::nullopt;
  PlotChoices choices;
  choices.pens = *pens;
  choices.page = *page;
  choices.orientation = static_cast<PageOrientation>(orientation_->currentData().toInt());
  choices.marginMm = margin_->value();
  choices.minStepMm = minStep_->value();
  choices.legend = legend_->isChecked();
  // Filled in whatever the format, even while the machine group is disabled.
  GcodeChoices& gcode = choices.gcode;
  gcode.penLift.kind = static_cast<PenLiftKind>(penLift_->currentData().toInt());
  // A laser has no raised position: up is 0 whatever the disabled box holds.
  gcode.penLift.up = gcode.penLift.kind == PenLiftKind::kLaser ? 0 : penUp_->value();
  gcode.penLift.down = penDown_->value();
  gcode.speedMmPerS = speed_->value();
  gcode.penDelayS = penDelay_->value();
  gcode.origin = static_cast<GcodeOrigin>(origin_->currentData().toInt());
  return choices;
}

// Disabling the group greys its controls but keeps their values, so going to another format and
// back loses nothing typed. penUp_, disabled on its own for a laser, stays disabled when the group
// comes back.
void PlotExportDialog::FormatChanged() {
  machine_->setEnabled(Format() == PlotFormat::kGcode);
}

// Replaces both positions and the delay at each change of kind, since the numbers of one kind mean
// nothing to another: going from servo to laser turns 30 and 90 into 0 and 1000. Values typed
// before the change are not kept.
void PlotExportDialog::PenLiftChanged() {
  // The usual values: a pen 5 mm above the sheet, a hobby servo's angles, a laser at full power
  // on GRBL's default scale.
  const auto kind = static_cast<PenLiftKind>(penLift_->currentData().toInt());
  GcodeChoices defaults;
  defaults.penLift = kind == PenLiftKind::kServo   ? PenLift{kind, 30, 90}
                     : kind == PenLiftKind::kLaser ? PenLift{kind, 0, 1000}
                                                   : PenLift{};
  penUp_->setEnabled(defaults.penLift.kind != PenLiftKind::kLaser);
  penUp_->setValue(defaults.penLift.up);
  penDown_->setValue(defaults.penLift.down);
  // Only the Z axis is measured in millimetres; servo and laser take bare S values, so both boxes
  // lose the suffix.
  penUp_->setSuffix(defaults.penLift.kind == PenLiftKind::kZ ? QStringLiteral(" mm") : QString());
  penDown_->setSuffix(penUp_->suffix());
  penDownLabel_->setText(defaults.penLift.kind == PenLiftKind::kLaser ? QStringLiteral("Po&wer:")
                                                                      : QStringLiteral("Do&wn:"));
  // Worked out from the defaults with the new pen lift already in them, so the delay offered can
  // follow the kind.
  penDelay_->setValue(PenDelaySeconds(defaults));
}

// The checks stop at the first failure, so problem_ names one thing at a time, and each press of
// OK runs them afresh. Only QDialog::accept() at the end closes the dialog.
void PlotExportDialog::accept() {
  if (!FindPageSize(page_->currentText().trimmed().toStdString())) {
    // Both texts go into one arg() call, so a "%2" typed as the page is shown as typed and not
    // filled in.
    problem_->setText(QStringLiteral("%1 is not %2")
                          .arg(page_->currentText(), QString::fromStdString(PageSizeChoices())));
    problem_->show();
    return;
  }
  if (!ReadPens(pens_->text())) {
    problem_->setText(
        QStringLiteral("The pens %1 are not up to %2 colours #rrggbb separated by commas")
            .arg(pens_->text())
            .arg(kMaxPlotPens));
    problem_->show();
    return;
  }
  const std::optional<PlotChoices> choices = Choices();
  // Judged for G-code alone: with another format the machine group is disabled, and a refusal over
  // its values would leave the user nothing to correct.
  if (choices && Format() == PlotFormat::kGcode) {
    const PenLift& lift = choices->gcode.penLift;
    if (const std::optional<std::string> problem = PenLiftProblem(lift)) {
      problem_->setText(
          QString::fromStdString("The pen lift " + FormatPenLift(lift) + " " + *problem));
      problem_->show();
      return;
    }
  }
  QDialog::accept();
}
