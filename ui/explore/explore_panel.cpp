/*
 * Shows the figures around a centre and lets one be chosen. Recompute works out the neighbours,
 * raises the generation and hands the painter thread a job of copied figures. The thread paints
 * cell by cell and queues each image back to CellPainted, which drops those of an older
 * generation. The panel's figures, images and selection are therefore touched on the window's
 * thread alone, and only the waiting job is shared, under the painter's mutex. ExploreGrid draws
 * from the panel's state and turns keys and clicks into selection and adoption.
 */
#include "ui/explore/explore_panel.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QSpinBox>
#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/error.h"

namespace {

// In logical pixels, as are the gaps; Recompute multiplies the size by the screen's pixel ratio
// for the painting.
constexpr int kThumbWidth = 120;
constexpr int kThumbHeight = 90;
constexpr int kGap = 8;
constexpr int kOutline = 3;
constexpr int kMaxStep = 100;

}  // namespace

// Paints the thumbnails of one grid after another, on its own thread: a newer grid replaces the
// one being painted between two cells, and each thumbnail is queued back to the panel with the
// grid's generation.
class ExplorePainter {
 public:
  struct Cell {
    int index;
    DesignLayer figure;
  };
  struct Job {
    uint64_t generation = 0;
    DesignBackground background;
    int width = 0, height = 0;
    qreal ratio = 1;
    std::vector<Cell> cells;  // in the order to paint
  };

  explicit ExplorePainter(ExplorePanel* panel)
      : panel_(panel), thread_([this](std::stop_token stop) { Loop(stop); }) {}
  // The body only asks the thread to stop; the join comes as thread_ is destroyed, so this can
  // wait for the one thumbnail being painted.
  ~ExplorePainter() {
    {
      // Under the lock, so that the thread cannot miss it between its check and its wait.
      const std::lock_guard lock(mutex_);
      thread_.request_stop();
    }
    wake_.notify_all();
  }

  // A job still waiting is overwritten, so only the newest grid is ever queued. The caller does
  // not wait for painting, because Loop gives up the lock for it.
  void Start(Job job) {
    {
      const std::lock_guard lock(mutex_);
      pending_ = std::move(job);
    }
    wake_.notify_all();
  }

 private:
  // Holds the lock except while a cell is painted and sent. When a newer job arrives, the inner
  // loop breaks off and the outer one takes the new job at once, since the wait's condition
  // already holds.
  void Loop(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
      wake_.wait(lock, [&] { return stop.stop_requested() || pending_.has_value(); });
      if (stop.stop_requested()) return;
      Job job = std::move(*pending_);
      // Emptied here so that a filled pending_ during the cells below can only mean a newer grid.
      pending_.reset();
      for (const Cell& cell : job.cells) {
        if (stop.stop_requested() || pending_) break;
        lock.unlock();
        // Stays null when the painting throws, and is sent all the same: a null image tells
        // CellPainted that the figure was refused.
        QImage image;
        try {
          image = PaintExploreThumbnail(cell.figure, job.background, job.width, job.height)
                      .Image()
                      .copy();
          image.setDevicePixelRatio(job.ratio);
        } catch (const GyrelError&) {
          // A figure the painter refuses stays an empty cell.
        }
        // Dropped by Qt if the panel is gone by then; the panel stops this thread first anyway.
        QMetaObject::invokeMethod(
            panel_,
            [panel = panel_, generation = job.generation, index = cell.index,
             image = std::move(image)] { panel->CellPainted(generation, index, image); },
            Qt::QueuedConnection);
        lock.lock();
      }
    }
  }

  // Not owned; the panel owns this painter and outlives its thread.
  ExplorePanel* panel_;
  std::mutex mutex_;
  std::condition_variable wake_;
  // The newest grid not yet taken up by the thread; read and written under mutex_.
  std::optional<Job> pending_;
  // Last, so that it starts once the rest is in place and is joined before the rest goes.
  std::jthread thread_;
};

// The grid of thumbnails with their captions, the selection outlined.
class ExploreGrid : public QWidget {
 public:
  explicit ExploreGrid(ExplorePanel* panel) : QWidget(panel), panel_(panel) {
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
  }

  QSize sizeHint() const override {
    // Five cells and six gaps across: 8 + 5 * (120 + 8) = 648. The height follows the font through
    // CaptionHeight.
    return {kGap + kExploreSide * (kThumbWidth + kGap), kGap + kExploreSide * CellHeight()};
  }

  int CaptionHeight() const { return fontMetrics().height() + 2; }
  int CellHeight() const { return kThumbHeight + CaptionHeight() + kGap; }

  // The thumbnail's rectangle of the cell at grid position (x, y), 0..4 each.
  QRect ThumbRect(int x, int y) const {
    // Counts from the grid's top left corner, not from the centre: x = 2 starts at 8 + 2 * 128 =
    // 264.
    return {kGap + x * (kThumbWidth + kGap), kGap + y * CellHeight(), kThumbWidth, kThumbHeight};
  }

 protected:
  // Draws every cell from the panel's arrays as they are now; a cell is empty, painted or still
  // waiting, in that order of checks.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QColor background = palette().color(QPalette::Window);
    painter.fillRect(rect(), background);
    for (int y = 0; y < kExploreSide; ++y) {
      for (int x = 0; x < kExploreSide; ++x) {
        const int column = x - kExploreReach, row = y - kExploreReach;
        const QRect thumb = ThumbRect(x, y);
        // Half a gap wider than the thumbnail on either side, so neighbouring captions meet
        // without overlapping.
        const QRect caption(thumb.left() - kGap / 2, thumb.bottom() + 1, thumb.width() + kGap,
                            CaptionHeight());
        const int index = ExplorePanel::IndexOf(column, row);
        if (!panel_->neighbours_[index]) {
          // Nothing there: the field's range ends, or the track cannot be drawn.
          painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DashLine));
          painter.drawRect(thumb.adjusted(0, 0, -1, -1));
        } else if (const QImage& image = panel_->thumbnails_[index]; !image.isNull()) {
          painter.drawImage(thumb, image);
        } else {
          // Still to paint: the figure's background meanwhile.
          painter.fillRect(thumb, palette().color(QPalette::Dark));
        }
        const bool centre = column == 0 && row == 0;
        QFont font = painter.font();
        // Set for each cell, since the painter would otherwise carry the centre's bold font on to
        // the cells after it.
        font.setBold(centre);
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(caption, Qt::AlignCenter, panel_->Caption(column, row));
        if (centre) {
          painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
          // Outside the thumbnail, where it shows on any background.
          painter.drawRect(thumb.adjusted(-2, -2, 1, 1));
        }
        if (QPoint(column, row) == panel_->selection_) {
          QPen pen(palette().color(QPalette::Highlight), kOutline);
          pen.setJoinStyle(Qt::MiterJoin);
          painter.setPen(pen);
          painter.setBrush(Qt::NoBrush);
          painter.drawRect(thumb.united(caption).adjusted(-3, -3, 2, 2));
        }
      }
    }
    if (hasFocus()) {
      painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
      painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
  }

  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Left:
        panel_->MoveSelection(-1, 0);
        break;
      case Qt::Key_Right:
        panel_->MoveSelection(1, 0);
        break;
      case Qt::Key_Up:
        panel_->MoveSelection(0, -1);
        break;
      case Qt::Key_Down:
        panel_->MoveSelection(0, 1);
        break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        panel_->AdoptSelection();
        break;
      default:
        // The base class leaves the key unaccepted, so it goes on to the panel, which closes on
        // Escape. Returning here skips the accept below, which would stop that.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
  }

  // A cell takes clicks on its thumbnail and caption; the gaps between do nothing. Any button
  // selects, and the left one adopts as well.
  void mousePressEvent(QMouseEvent* event) override {
    for (int y = 0; y < kExploreSide; ++y) {
      for (int x = 0; x < kExploreSide; ++x) {
        if (!ThumbRect(x, y).adjusted(0, 0, 0, CaptionHeight()).contains(event->pos())) continue;
        // Set before adopting, because AdoptSelection takes the figure from the selection.
        panel_->selection_ = {x - kExploreReach, y - kExploreReach};
        update();
        if (event->button() == Qt::LeftButton) panel_->AdoptSelection();
        return;
      }
    }
  }

  void focusInEvent(QFocusEvent*) override { update(); }
  void focusOutEvent(QFocusEvent*) override { update(); }

 private:
  ExplorePanel* panel_;
};

ExplorePanel::ExplorePanel(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setWindowTitle(QStringLiteral("Explore"));
  auto* layout = new QVBoxLayout(this);
  auto* axes = new QHBoxLayout;
  const auto axis = [&](const QString& label, int32_t Figure::*field, QComboBox*& list,
                        QSpinBox*& step) {
    list = new QComboBox(this);
    for (const ExploreField& entry : ExploreFields())
      list->addItem(QString::fromUtf8(entry.name));
    // The entry's distance from the table's start is its place in the list: Hole gives 2, G2 gives
    // 1. The field must be in the table, as a null pointer has no such distance.
    list->setCurrentIndex(static_cast<int>(FindExploreField(field) - ExploreFields().data()));
    step = new QSpinBox(this);
    step->setRange(1, kMaxStep);
    auto* name = new QLabel(label, this);
    name->setBuddy(list);
    axes->addWidget(name);
    axes->addWidget(list);
    axes->addWidget(new QLabel(QStringLiteral("step"), this));
    axes->addWidget(step);
    axes->addSpacing(12);
    // Connected after the starting values are set, so filling the boxes does not call Recompute
    // while the grid and the painter are still to be made.
    connect(list, &QComboBox::currentIndexChanged, this, [this] { Recompute(); });
    connect(step, &QSpinBox::valueChanged, this, [this] { Recompute(); });
  };
  axis(QStringLiteral("&Columns"), &Figure::hole, ColumnField, ColumnStep);
  axis(QStringLiteral("&Rows"), &Figure::g2, RowField, RowStep);
  axes->addStretch();
  layout->addLayout(axes);
  Grid = new ExploreGrid(this);
  layout->addWidget(Grid);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  painter_ = std::make_unique<ExplorePainter>(this);
}

ExplorePanel::~ExplorePanel() {
  // The painting thread ends before the panel's members go.
  painter_.reset();
}

void ExplorePanel::Show(const DesignLayer& centre, const DesignBackground& background) {
  selection_ = {};
  // An empty centre_ equals no figure, so the first call always goes on to Recompute.
  if (centre_ == centre && background_ == background) {
    // The cells stay, but the selection may have moved back to the centre and its outline with it.
    Grid->update();
    return;
  }
  centre_ = centre;
  background_ = background;
  Recompute();
}

int ExplorePanel::IndexOf(int column, int row) {
  // Row by row from the top left: (-2, -2) is 0, the centre 12 and (2, 2) is 24. The range is not
  // checked, so callers must keep both within -2..2.
  return (row + kExploreReach) * kExploreSide + column + kExploreReach;
}

const std::optional<DesignLayer>& ExplorePanel::Neighbour(int column, int row) const {
  return neighbours_[IndexOf(column, row)];
}

const QImage& ExplorePanel::Thumbnail(int column, int row) const {
  return thumbnails_[IndexOf(column, row)];
}

QString ExplorePanel::Caption(int column, int row) const {
  const std::optional<DesignLayer>& figure = Neighbour(column, row);
  if (!figure) return QStringLiteral("\u2013");
  return QString::fromStdString(
      ExploreCaption(*figure, Axis(ColumnField, ColumnStep), Axis(RowField, RowStep)));
}

QRect ExplorePanel::CellRect(int column, int row) const {
  return static_cast<const ExploreGrid*>(Grid)->ThumbRect(column + kExploreReach,
                                                          row + kExploreReach);
}

// A refused figure does not hold this at false for good, since CellPainted empties its cell.
bool ExplorePanel::Painted() const {
  for (size_t i = 0; i < neighbours_.size(); ++i) {
    if (neighbours_[i] && thumbnails_[i].isNull()) return false;
  }
  return true;
}

void ExplorePanel::AdoptSelection() {
  const std::optional<DesignLayer>& figure = Neighbour(selection_.x(), selection_.y());
  // The centre is the figure already shown: nothing to adopt.
  if (!figure || selection_ == QPoint()) return;
  if (OnAdopt) OnAdopt(*figure);
}

// Stops at the edges rather than wrapping round, and may rest on an empty cell, which
// AdoptSelection then passes over.
void ExplorePanel::MoveSelection(int columns, int rows) {
  selection_ = {std::clamp(selection_.x() + columns, -kExploreReach, kExploreReach),
                std::clamp(selection_.y() + rows, -kExploreReach, kExploreReach)};
  Grid->update();
}

void ExplorePanel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

ExploreAxis ExplorePanel::Axis(const QComboBox* field, const QSpinBox* step) const {
  const auto fields = ExploreFields();
  // A list with nothing chosen has index -1, which counts as the first field.
  const int index = std::clamp(field->currentIndex(), 0, static_cast<int>(fields.size()) - 1);
  return {fields[static_cast<size_t>(index)].field, step->value()};
}

// Runs for a new centre and for each change of an axis or its step. Everything is cleared first,
// so no image of the old grid is shown beside a new figure.
void ExplorePanel::Recompute() {
  // Images of the former grid may still be queued; they carry the old number and are dropped on
  // arrival.
  ++generation_;
  neighbours_.fill(std::nullopt);
  thumbnails_.fill(QImage());
  if (!centre_) {
    Grid->update();
    return;
  }
  const ExploreAxis columns = Axis(ColumnField, ColumnStep);
  const ExploreAxis rows = Axis(RowField, RowStep);
  const qreal ratio = devicePixelRatioF();
  ExplorePainter::Job job;
  job.generation = generation_;
  job.background = background_;
  // Device pixels, so thumbnails stay sharp: a ratio of 1.5 gives 180 x 135.
  job.width = static_cast<int>(kThumbWidth * ratio);
  job.height = static_cast<int>(kThumbHeight * ratio);
  job.ratio = ratio;
  for (int row = -kExploreReach; row <= kExploreReach; ++row) {
    for (int column = -kExploreReach; column <= kExploreReach; ++column) {
      const int index = IndexOf(column, row);
      neighbours_[index] = ExploreNeighbour(*centre_, columns, column, rows, row);
      // The job gets its own copy of the figure, as the thread must not read neighbours_ while
      // this side changes it.
      if (neighbours_[index]) job.cells.push_back({index, *neighbours_[index]});
    }
  }
  // The centre first, then ring by ring outwards, so the cells near the selection come first.
  const auto distance = [](int index) {
    // Undoes IndexOf: index 8 gives column 1, row -1.
    const int column = index % kExploreSide - kExploreReach;
    const int row = index / kExploreSide - kExploreReach;
    // The ring first, then the steps along both axes. (1, 0) gives (1, 1) and comes before the
    // corner (1, 1) with (1, 2), and both come before (2, 0) with (2, 2).
    return std::pair(std::max(std::abs(column), std::abs(row)), std::abs(column) + std::abs(row));
  };
  // Stable, so that cells equally far away keep their order from top left to bottom right.
  std::stable_sort(job.cells.begin(), job.cells.end(), [&](const auto& a, const auto& b) {
    return distance(a.index) < distance(b.index);
  });
  painter_->Start(std::move(job));
  Grid->update();
}

void ExplorePanel::CellPainted(uint64_t generation, int index, const QImage& image) {
  // The generation is compared before anything is written, because the same index may now belong
  // to another figure.
  if (generation != generation_ || !neighbours_[static_cast<size_t>(index)]) return;
  // The painter refused it: nothing there to adopt.
  if (image.isNull()) neighbours_[static_cast<size_t>(index)].reset();
  thumbnails_[static_cast<size_t>(index)] = image;
  Grid->update(
      static_cast<ExploreGrid*>(Grid)->ThumbRect(index % kExploreSide, index / kExploreSide));
}
