/*
 * Turns the text typed into matches, and a chosen match into a call of OnPick. A change of the
 * query runs Search, which rebuilds matches_ and the list together, so that row i of the list
 * stands for matches_[i]; Pick relies on that for a double-click and for the Draw button alike. A
 * pick leaves the dialog open with its list as it was.
 */
#include "ui/dialogs/find_shape_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>
#include <variant>

FindShapeDialog::FindShapeDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Find"));
  auto* layout = new QVBoxLayout(this);
  auto* prompt = new QLabel(
      QStringLiteral("Shape: points, laps, g1, g2 (=, <, <=, >, >=), side (in, out), track (ring, "
                     "polygon, lobed), separated by ';'"),
      this);
  prompt->setWordWrap(true);
  layout->addWidget(prompt);
  query_ = new QLineEdit(this);
  query_->setObjectName(QStringLiteral("query"));
  query_->setPlaceholderText(QStringLiteral("points=8; laps<=3; side=in"));
  prompt->setBuddy(query_);
  layout->addWidget(query_);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("message"));
  layout->addWidget(message_);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("matches"));
  // The options line up as they do in a terminal.
  list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  list_->setMinimumSize(400, 320);
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  draw_ = buttons->addButton(QStringLiteral("&Draw"), QDialogButtonBox::ApplyRole);
  draw_->setObjectName(QStringLiteral("draw"));
  // Return in the query draws the match chosen, the first one found unless another was chosen.
  draw_->setDefault(true);
  layout->addWidget(buttons);

  connect(query_, &QLineEdit::textChanged, this, &FindShapeDialog::Search);
  // Return, in the list as in the query, is the Draw button's alone: the list's own activation
  // would pick the match a second time.
  connect(list_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { Pick(list_->row(item)); });
  connect(draw_, &QPushButton::clicked, this, [this] { Pick(list_->currentRow()); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Called once by hand, since no change of the text has come yet: the empty query must leave Draw
  // disabled.
  Search();
}

QString FindShapeDialog::Message() const {
  return message_->text();
}

// The list and matches_ are emptied before the query is read, so an empty or refused query leaves
// nothing to pick.
void FindShapeDialog::Search() {
  list_->clear();
  matches_.clear();
  const QString text = query_->text();
  if (text.trimmed().isEmpty()) {
    // Nothing typed yet is not a mistake to point out.
    message_->clear();
    draw_->setEnabled(false);
    return;
  }
  const auto query = ParseShapeQuery(text.toStdString());
  if (const auto* refusal = std::get_if<std::string>(&query)) {
    message_->setText(QString::fromStdString(*refusal));
    draw_->setEnabled(false);
    return;
  }
  matches_ = FindShapes(std::get<ShapeQuery>(query));
  const int count = static_cast<int>(matches_.size());
  message_->setText(count == 0   ? QStringLiteral("No figure has that shape")
                    : count == 1 ? QStringLiteral("1 figure")
                                 : QStringLiteral("%1 figures").arg(count));
  // With 250 matches, rows 0 to 199 are listed and the last line says 50 more, while matches_
  // keeps all 250.
  const int shown = std::min(count, kShownMatches);
  for (int i = 0; i < shown; ++i)
    list_->addItem(QString::fromStdString(ShapeMatchLine(matches_[i])));
  if (count > shown) {
    auto* more = new QListWidgetItem(QStringLiteral("\u2026 %1 more").arg(count - shown), list_);
    // Without flags the line cannot be selected; its row, 200, is also one past the last that Pick
    // takes.
    more->setFlags(Qt::NoItemFlags);
  }
  // Draw picks the current row, so a fresh list needs one before Return can work.
  if (shown > 0) list_->setCurrentRow(0);
  draw_->setEnabled(shown > 0);
}

void FindShapeDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      // A single-line edit ignores these keys, so they come up to the dialog, which passes them to
      // the list while the focus stays in the query.
      if (query_->hasFocus()) {
        QApplication::sendEvent(list_, event);
        return;
      }
      break;
    default:
      break;
  }
  QDialog::keyPressEvent(event);
}

// The row is -1 when the list has no current item, and 200 for the line that counts the rest; both
// are turned away before matches_ is indexed. With no OnPick set, a pick does nothing.
void FindShapeDialog::Pick(int row) {
  if (row < 0 || row >= std::min(static_cast<int>(matches_.size()), kShownMatches)) return;
  if (OnPick) OnPick(matches_[row]);
}
