// The choices of "Export for plotter…": format, page, orientation, margin, the smallest step, the
// carousel's pens and the legend, as gyrel-render's plot options offer them.
#pragma once

#include <QDialog>
#include <optional>

#include "output/plot/plot_export.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

class PlotExportDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PlotExportDialog(QWidget* parent = nullptr);

  PlotFormat Format() const;
  // The page as typed or chosen; nullopt while it names no page or the pens are no colours.
  std::optional<PlotChoices> Choices() const;

  // OK takes only a page that exists and pens that are colours; anything else says so under the
  // boxes and stays open.
  void accept() override;

 private:
  QComboBox* format_;
  QComboBox* page_;
  QComboBox* orientation_;
  QDoubleSpinBox* margin_;
  QDoubleSpinBox* minStep_;
  QLineEdit* pens_;
  QCheckBox* legend_;
  QLabel* problem_;
};
