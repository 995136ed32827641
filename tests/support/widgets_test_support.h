// Small helpers for the widget suites: a stand-in for the beep and retyping a box.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "platform/widgets/beep.h"
#include "platform/widgets/spin_edit.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/qt_test_support.h"

// Counts beeps (refused keystrokes, refused drops) in place of the system beep.
class BeepCounter {
 public:
  BeepCounter() : previous_(SetBeep([this] { ++count_; })) {}
  ~BeepCounter() { SetBeep(previous_); }
  BeepCounter(const BeepCounter&) = delete;
  BeepCounter& operator=(const BeepCounter&) = delete;

  int Count() const { return count_; }

 private:
  int count_ = 0;
  std::function<void()> previous_;
};

// Replaces a box's text by typing, as a user does.
inline void Retype(TSpinEdit* box, const QString& text) {
  ReplaceText(box->Editor(), text);
}
