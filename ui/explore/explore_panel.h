// The Explore… panel: a window beside the main one, not modal, holding a 5 x 5 grid of thumbnails
// of the figures around the current one, the centre cell the figure itself. Above the grid, the
// field each axis steps and its step. Arrow keys move the selection, Return or a click adopts the
// selected figure (handed to the main window, which makes it a step and shows the panel the new
// centre), Escape closes the panel.
//
// Thumbnails are painted on a thread of the panel's own, nearest the centre first, so that keys
// and the mouse answer while they fill in; a newer centre or axis drops what is still to paint.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/design/design.h"
#include "ui/explore/explore_neighbours.h"

class QComboBox;
class QSpinBox;
class ExploreGrid;
class ExplorePainter;

class ExplorePanel : public QWidget {
  Q_OBJECT

 public:
  explicit ExplorePanel(QWidget* parent);
  ~ExplorePanel() override;

  // Centres the grid on `centre`, painted on `background`; the selection goes back to the centre.
  // The same centre and background again keep what is painted.
  void Show(const DesignLayer& centre, const DesignBackground& background);

  // Cells are addressed from the centre: column and row each -2..2, right and down positive.
  const std::optional<DesignLayer>& Neighbour(int column, int row) const;
  // The cell's thumbnail; null while it is still to paint, and for an empty cell.
  const QImage& Thumbnail(int column, int row) const;
  QString Caption(int column, int row) const;
  // Where the cell's thumbnail lies in the grid widget.
  QRect CellRect(int column, int row) const;
  QPoint Selection() const { return selection_; }
  // Whether every cell that has a figure has its thumbnail.
  bool Painted() const;
  // The figure of the selected cell to the window, when the cell has one.
  void AdoptSelection();
  void MoveSelection(int columns, int rows);

  QComboBox* ColumnField;
  QSpinBox* ColumnStep;
  QComboBox* RowField;
  QSpinBox* RowStep;
  QWidget* Grid;  // the thumbnails; takes the arrow keys, Return and clicks

  // Set by the window: a figure the person adopted.
  std::function<void(const DesignLayer&)> OnAdopt;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class ExploreGrid;
  friend class ExplorePainter;
  static int IndexOf(int column, int row);
  ExploreAxis Axis(const QComboBox* field, const QSpinBox* step) const;
  // The neighbours for the centre and the axes as they are now, painted afresh.
  void Recompute();
  // A thumbnail from the painting thread, kept when it is of the grid still shown.
  void CellPainted(uint64_t generation, int index, const QImage& image);

  std::optional<DesignLayer> centre_;
  DesignBackground background_;
  std::array<std::optional<DesignLayer>, kExploreSide * kExploreSide> neighbours_;
  std::array<QImage, kExploreSide * kExploreSide> thumbnails_;
  QPoint selection_;
  uint64_t generation_ = 0;
  std::unique_ptr<ExplorePainter> painter_;
};
