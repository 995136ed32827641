#include "platform/widgets/accelerators.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include "platform/widgets/push_button.h"

void LoneLetterAccelerators::Install() {
  // Cleared with its application, so a later application gets a filter of its own.
  static QPointer<LoneLetterAccelerators> installed;
  if (installed || !qApp) return;
  installed = new LoneLetterAccelerators(qApp);
  qApp->installEventFilter(installed);
}

bool LoneLetterAccelerators::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* focus = QApplication::focusWidget();
  if (watched != focus || !focus) return false;
  // Only controls that take no typed characters give a lone letter to the accelerators.
  if (!qobject_cast<QPushButton*>(focus) && !qobject_cast<QRadioButton*>(focus)) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const auto modifiers = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  if (modifiers != Qt::NoModifier || key->text().size() != 1) return false;
  const QChar letter = key->text().front().toUpper();
  if (!letter.isLetterOrNumber()) return false;
  for (TButton* button : focus->window()->findChildren<TButton*>()) {
    if (button->AcceleratorKey() == letter && button->Responds()) {
      button->click();
      return true;
    }
  }
  return false;
}

void WindowShortcutsFirst::Install(QWidget* window) {
  qApp->installEventFilter(new WindowShortcutsFirst(window));
}

WindowShortcutsFirst::WindowShortcutsFirst(QWidget* window) : QObject(window), window_(window) {}

bool WindowShortcutsFirst::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget == window_ || widget->window() != window_) return false;
  const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
  for (const QAction* action : window_->actions()) {
    if (action->shortcuts().contains(pressed)) {
      // Left unaccepted, the override goes no further and Qt runs the window's shortcut.
      event->ignore();
      return true;
    }
  }
  return false;
}
