/*
 * Answers modal boxes and types into editors on behalf of a test. A repeating timer looks for the
 * active modal widget on each pass of the event loop, stores a record of what it shows and then
 * answers it, so a handler blocked in a dialog's own loop is released from inside that loop. The
 * text queries filter those stored records. The free functions send mouse and key events to
 * widgets, and pasting overwrites the application's clipboard.
 */
#include "tests/support/gui_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/widgets/message_dialog.h"

void ModalBoxCloser::Ok(MessageDialog& box) {
  QTest::mouseClick(box.OkButton(), Qt::LeftButton);
}

ModalBoxCloser::ModalBoxCloser(Answer answer, Confirm confirm)
    : answer_(std::move(answer)), confirm_(std::move(confirm)) {
  timer_.setInterval(0);
  // The lambda holds a bare `this`, which is sound because the connection ends with timer_, a
  // member of the same object.
  QObject::connect(&timer_, &QTimer::timeout, [this] { CloseActiveModal(); });
  timer_.start();
}

QStringList ModalBoxCloser::Texts() const {
  QStringList texts;
  for (const auto& box : boxes_)
    texts << box.text;
  return texts;
}

QStringList ModalBoxCloser::Confirmations() const {
  QStringList texts;
  for (const auto& box : boxes_) {
    if (box.confirmation) texts << box.text;
  }
  return texts;
}

QStringList ModalBoxCloser::OtherBoxes() const {
  QStringList texts;
  for (const auto& box : boxes_) {
    // A dialog that is no message box is recorded without text, so its title stands in for it.
    if (!box.confirmation) texts << (box.text.isEmpty() ? box.title : box.text);
  }
  return texts;
}

void ModalBoxCloser::CloseActiveModal() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !modal->isVisible()) return;
  // A box already answered may still be on screen until its loop ends.
  if (modal->property("answeredByTest").toBool()) return;
  // Marked before the answer runs, since an answer that spins the event loop would let the timer
  // reach this same box again.
  modal->setProperty("answeredByTest", true);
  ModalBoxRecord record;
  record.title = modal->windowTitle();
  record.applicationModal = modal->windowModality() == Qt::ApplicationModal;
  record.parent = modal->parentWidget();
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    record.text = box->text();
    record.icon = box->icon();
    const auto buttons = box->buttons();
    for (QAbstractButton* b : buttons)
      record.buttons << b->text();
    auto* confirmation = dynamic_cast<MessageDialog*>(box);
    record.confirmation = confirmation != nullptr;
    // Stored before the click, which may run a handler that opens a further box; the records thus
    // stay in opening order.
    boxes_.push_back(record);
    if (confirmation != nullptr && confirm_) {
      confirm_(*confirmation);
      return;
    }
    // A null pick, as ButtonWithText gives when nothing matches, falls back to the default button,
    // then the first one, and a box without buttons is rejected.
    QAbstractButton* pick = answer_ ? answer_(*box) : nullptr;
    if (pick == nullptr) pick = box->defaultButton();
    if (pick == nullptr && !buttons.isEmpty()) pick = buttons.first();
    if (pick != nullptr) {
      pick->click();
    } else {
      box->reject();
    }
    return;
  }
  boxes_.push_back(record);
  if (auto* dialog = qobject_cast<QDialog*>(modal)) {
    dialog->reject();
  } else {
    modal->close();
  }
}

QAbstractButton* ButtonWithText(QMessageBox& box, const QString& text) {
  const auto buttons = box.buttons();
  for (QAbstractButton* b : buttons) {
    if (QString(b->text()).remove(QLatin1Char('&')) == QString(text).remove(QLatin1Char('&'))) {
      return b;
    }
  }
  return nullptr;
}

bool ShowAndActivate(QWidget& window) {
  window.show();
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

void PressControlKey(QWidget* widget, Qt::Key letter) {
  // Maps A to Z onto control characters 1 to 26: Key_A gives 1 and Key_V gives 22. Other keys fall
  // outside this rule.
  const QString text(QChar(letter - Qt::Key_A + 1));
  QTest::sendKeyEvent(QTest::Press, widget, letter, text, Qt::ControlModifier);
  QTest::sendKeyEvent(QTest::Release, widget, letter, text, Qt::ControlModifier);
}

void PasteInto(QLineEdit* editor, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  PressControlKey(editor, Qt::Key_A);
  PressControlKey(editor, Qt::Key_V);
}

void ReplaceText(QLineEdit* editor, const QString& text, bool paste) {
  QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(4, editor->height() / 2));
  QTest::keyClick(editor, Qt::Key_End);
  QTest::keyClick(editor, Qt::Key_Home, Qt::ShiftModifier);
  if (paste) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
  } else if (text.isEmpty()) {
    QTest::keyClick(editor, Qt::Key_Backspace);
  } else {
    QTest::keyClicks(editor, text);
  }
}
