#include "platform/widgets/radio_group.h"

#include <QEvent>
#include <QFontMetrics>
#include <QRadioButton>
#include <algorithm>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, int columns,
                         QWidget* parent)
    : QGroupBox(caption, parent), columns_(std::max(1, columns)) {
  for (const QString& item : items) {
    auto* button = new QRadioButton(item, this);
    button->setAutoExclusive(true);
    connect(button, &QAbstractButton::toggled, this, [this] { FixTabStop(); });
    buttons_.append(button);
  }
  if (!buttons_.isEmpty()) buttons_.first()->setChecked(true);
  FixTabStop();
  ArrangeButtons();
}

int TRadioGroup::ItemIndex() const {
  for (int i = 0; i < Count(); ++i)
    if (buttons_[i]->isChecked()) return i;
  return -1;
}

void TRadioGroup::SetItemIndex(int index) {
  index = std::clamp(index, -1, Count() - 1);
  const int current = ItemIndex();
  if (index == current) return;
  if (index >= 0) {
    buttons_[index]->setChecked(true);
    return;
  }
  // An auto-exclusive button refuses to be unchecked while it is the checked one.
  QRadioButton* checked = buttons_[current];
  checked->setAutoExclusive(false);
  checked->setChecked(false);
  checked->setAutoExclusive(true);
}

QString TRadioGroup::ItemText(int index) const {
  return index >= 0 && index < Count() ? buttons_[index]->text() : QString();
}

QRadioButton* TRadioGroup::Button(int index) const {
  return index >= 0 && index < Count() ? buttons_[index] : nullptr;
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  ArrangeButtons();
}

void TRadioGroup::changeEvent(QEvent* event) {
  QGroupBox::changeEvent(event);
  if (event->type() == QEvent::FontChange) ArrangeButtons();
}

void TRadioGroup::FixTabStop() {
  // Tab stops only on the selected item (on the first while none is); the others take the focus
  // by a click or the arrow keys.
  if (buttons_.isEmpty()) return;
  const int stop = std::max(0, ItemIndex());
  for (int i = 0; i < Count(); ++i)
    buttons_[i]->setFocusPolicy(i == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TRadioGroup::ArrangeButtons() {
  if (buttons_.isEmpty()) return;
  const int perColumn = (Count() + columns_ - 1) / columns_;
  // The caption takes one text line at the top; the rows share the rest evenly.
  const int captionHeight = QFontMetrics(font()).height();
  const int top = captionHeight + 1;
  const int usable = std::max(perColumn, height() - captionHeight - 5);
  const int rowHeight = usable / perColumn;
  const int offset = (usable % perColumn) / 2;
  const int columnWidth = std::max(1, (width() - 10) / columns_);
  for (int i = 0; i < Count(); ++i) {
    const int column = i / perColumn;
    const int row = i % perColumn;
    buttons_[i]->setGeometry(8 + column * columnWidth, top + offset + row * rowHeight, columnWidth,
                             rowHeight);
  }
}
