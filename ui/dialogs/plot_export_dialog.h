// The choices of "Export for plotter…": format, page, orientation, margin, the smallest step, the
// carousel's pens and the legend, and for G-code the machine's pen profile, speed, dwell and
// origin, as gyrel-render's plot options offer them.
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

  // OK takes only a page that exists, pens that are colours and a pen profile that can be used;
  // anything else says so under the boxes and stays open.
  void accept() override;

 private:
  // The machine's boxes count for G-code alone.
  void FormatChanged();
  // Each kind of pen lift starts from its own usual values.
  void PenLiftChanged();

  QComboBox* format_;
  QComboBox* page_;
  QComboBox* orientation_;
  QDoubleSpinBox* margin_;
  QDoubleSpinBox* minStep_;
  QLineEdit* pens_;
  QCheckBox* legend_;
  QComboBox* penLift_;
  QDoubleSpinBox* penUp_;
  QDoubleSpinBox* penDown_;
  QLabel* penDownLabel_;
  QDoubleSpinBox* speed_;
  QDoubleSpinBox* penDelay_;
  QComboBox* origin_;
  QWidget* machine_;
  QLabel* problem_;
};
