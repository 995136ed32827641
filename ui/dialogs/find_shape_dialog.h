// Find…: figures found by their shape. The query is typed in gyrel-render's own words
// ("points=8; laps<=3; side=in"), so that one way of saying a shape serves both front ends and
// any mix of conditions can be said; the matches are listed as gyrel-render --find lists them,
// as the query is typed. A dialog beside the window, not modal, so that several matches can be
// tried one after another.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "engine/design/shape_search.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QKeyEvent;
class QPushButton;

class FindShapeDialog : public QDialog {
  Q_OBJECT

 public:
  // More matches than this are left out of the list, one last line saying how many.
  static constexpr int kShownMatches = 200;

  explicit FindShapeDialog(QWidget* parent);

  // A match picked: double-click, Return or Draw.
  std::function<void(const ShapeMatch&)> OnPick;

  QLineEdit* Query() const { return query_; }
  QListWidget* List() const { return list_; }
  // The query's refusal, or how many figures it finds.
  QString Message() const;
  // The matches of the last query that read, every one of them (the list shows the first ones).
  const std::vector<ShapeMatch>& Matches() const { return matches_; }

 protected:
  // Up, Down and the page keys in the query move through the matches, so that Return draws the
  // one reached without leaving the query.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Search();
  void Pick(int row);

  QLineEdit* query_;
  QLabel* message_;
  QListWidget* list_;
  QPushButton* draw_;
  std::vector<ShapeMatch> matches_;
};
