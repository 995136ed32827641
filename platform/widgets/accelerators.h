// Lone-letter accelerators: while the focus is on a push button or a radio button, a letter typed
// without Alt clicks the button of the same window whose caption underlines that letter.
#pragma once

#include <QObject>

class QWidget;

class LoneLetterAccelerators : public QObject {
 public:
  // Installs the one application-wide filter; later calls do nothing.
  static void Install();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using QObject::QObject;
};

// Gives a window's own shortcuts (its actions' keys, such as Ctrl+Z) priority over the bindings of
// the box that has the focus: the box then never takes the key, and the window's action runs.
class WindowShortcutsFirst : public QObject {
 public:
  // Installs a filter for `window`, released with it.
  static void Install(QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit WindowShortcutsFirst(QWidget* window);

  QWidget* window_;
};
