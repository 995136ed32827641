// Lone-letter accelerators: while the focus is on a push button or a radio button, a letter typed
// without Alt clicks the button of the same window whose caption underlines that letter.
#pragma once

#include <QObject>

class LoneLetterAccelerators : public QObject {
 public:
  // Installs the one application-wide filter; later calls do nothing.
  static void Install();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using QObject::QObject;
};
