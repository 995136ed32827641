// Small helpers for the widget suites: an error-box closer and a stand-in for the beep.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <ostream>
#include <vector>

#include "platform/spin_edit.h"

// Lets test failures show QString values as text.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

// What an error box showed before the test closed it.
struct SeenBox {
  QString text;
  QString title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  Qt::WindowModality modality = Qt::NonModal;
  QWidget* activeWindowBefore = nullptr;
};

// Closes every message box that opens while it lives, from the box's own event loop, with its OK
// button, and records what the box showed.
class ModalBoxCloser {
 public:
  ModalBoxCloser() {
    poll_.setInterval(0);
    QObject::connect(&poll_, &QTimer::timeout, [this] { CloseOpenBox(); });
    poll_.start();
  }

  const std::vector<SeenBox>& Seen() const { return seen_; }

 private:
  void CloseOpenBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    seen_.push_back({box->text(), box->windowTitle(), box->icon(),
                     static_cast<int>(box->buttons().size()), box->windowModality(),
                     box->parentWidget()});
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
      ok->click();
    else
      box->reject();
  }

  QTimer poll_;
  std::vector<SeenBox> seen_;
};

// Counts refused keystrokes in place of the system beep.
class BeepCounter {
 public:
  BeepCounter() : previous_(TSpinEdit::SetBeep([this] { ++count_; })) {}
  ~BeepCounter() { TSpinEdit::SetBeep(previous_); }
  BeepCounter(const BeepCounter&) = delete;
  BeepCounter& operator=(const BeepCounter&) = delete;

  int Count() const { return count_; }

 private:
  int count_ = 0;
  std::function<void()> previous_;
};

// Replaces a box's text by typing, as a user does: select all, delete, type.
inline void Retype(TSpinEdit* box, const QString& text) {
  box->Editor()->selectAll();
  QTest::keyClick(box->Editor(), Qt::Key_Delete);
  QTest::keyClicks(box->Editor(), text);
}
