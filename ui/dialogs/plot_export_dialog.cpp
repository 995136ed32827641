#include "ui/dialogs/plot_export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "output/design/setting_values.h"
#include "output/output_kinds.h"

namespace {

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
  page_->setEditable(true);
  for (const NamedPageSize& page : NamedPageSizes()) {
    page_->addItem(QString::fromUtf8(page.name.data(), static_cast<qsizetype>(page.name.size())));
  }
  page_->setCurrentText(QStringLiteral("A4"));
  page_->setToolTip(QStringLiteral("A named sheet, or WxHmm such as 300x200mm"));

  orientation_ = new QComboBox(this);
  orientation_->setObjectName(QStringLiteral("orientation"));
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
  problem_ = new QLabel(this);
  problem_->setObjectName(QStringLiteral("problem"));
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
  layout->addWidget(problem_);
  layout->addWidget(buttons);
}

PlotFormat PlotExportDialog::Format() const {
  // The items name the plot rows; svg and pdf find their pictures' rows first.
  const OutputKind* kind = FindOutputKind(format_->currentData().toString().toStdString());
  if (kind && !kind->plot) kind = PlotKindOf(*kind);
  return kind ? *kind->plot : PlotFormat::kSvg;
}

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
  return choices;
}

void PlotExportDialog::accept() {
  if (!FindPageSize(page_->currentText().trimmed().toStdString())) {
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
  QDialog::accept();
}
