#include "platform/widgets/push_button.h"

#include <QKeyEvent>
#include <QShortcutEvent>

#include "platform/widgets/accelerators.h"
#include "platform/widgets/application.h"

TButton::TButton(QWidget* parent) : TButton(QString(), parent) {}

TButton::TButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
  // No button is a default button, so Enter clicks only the one that has the focus.
  setAutoDefault(false);
  setDefault(false);
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (OnClick) Guarded(OnClick);
  });
  LoneLetterAccelerators::Install();
}

QChar TButton::AcceleratorKey() const {
  const QString caption = text();
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != QLatin1Char('&')) continue;
    if (caption[i + 1] != QLatin1Char('&')) return caption[i + 1].toUpper();
    ++i;  // "&&" is a literal ampersand
  }
  return QChar();
}

bool TButton::Responds() const {
  return isVisible() && isEnabled();
}

bool TButton::event(QEvent* event) {
  if (event->type() == QEvent::Shortcut) {
    // Qt's own handling moves the focus and clicks after a delay; the accelerator here clicks at
    // once and leaves the focus where it is, so a box being edited is read as typed.
    auto* shortcutEvent = static_cast<QShortcutEvent*>(event);
    if (shortcutEvent->key() == shortcut()) {
      if (Responds()) click();
      return true;
    }
  }
  return QPushButton::event(event);
}

void TButton::keyPressEvent(QKeyEvent* event) {
  const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      modifiers == Qt::NoModifier) {
    event->accept();
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}
