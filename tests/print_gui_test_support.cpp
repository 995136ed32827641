/*
 * Answers modal boxes from a polling timer, because the code that opened a box may wait inside
 * that box's event loop. The answerer must therefore exist before the command starts. Each
 * answered box leaves its text or window title in one of two lists. ReplaceText works apart from
 * this, editing through mouse and key events.
 */
#include "tests/print_gui_test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/message_dialog.h"

void ConfirmationAnswerer::Ok(MessageDialog& box) {
  QTest::mouseClick(box.OkButton(), Qt::LeftButton);
}

ConfirmationAnswerer::ConfirmationAnswerer(Answer answer) : answer_(std::move(answer)) {
  // Checked on every pass of whatever event loop runs, the boxes' own included.
  timer_.setInterval(0);
  QObject::connect(&timer_, &QTimer::timeout, [this] { AnswerActiveModal(); });
  timer_.start();
}

void ConfirmationAnswerer::AnswerActiveModal() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !modal->isVisible()) return;
  // A box already answered may still be on screen until its loop ends.
  if (modal->property("answeredByTest").toBool()) return;
  // Marked before answering, so a later pass neither records nor answers the same box twice.
  modal->setProperty("answeredByTest", true);
  if (auto* confirmation = dynamic_cast<MessageDialog*>(modal)) {
    confirmations_ << confirmation->text();
    answer_(*confirmation);
    return;
  }
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    otherBoxes_ << box->text();
    // Without any buttons value(0) is null, and the box is closed below instead.
    if (QAbstractButton* button =
            box->defaultButton() ? box->defaultButton() : box->buttons().value(0)) {
      button->click();
      return;
    }
  }
  otherBoxes_ << modal->windowTitle();
  modal->close();
}

void ReplaceText(QLineEdit* editor, const QString& text, bool paste) {
  QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(4, editor->height() / 2));
  QTest::keyClick(editor, Qt::Key_End);
  QTest::keyClick(editor, Qt::Key_Home, Qt::ShiftModifier);
  if (paste) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
  } else {
    // The first key replaces the selection; "37" passes through "3" on the way.
    QTest::keyClicks(editor, text);
  }
}
