/*
 * Answers modal windows and drives widgets for GUI tests. While a modal window blocks the test's
 * own code, a repeating timer still fires in that window's event loop, records the window and
 * closes it, so the blocked call can return. The key and paste helpers send events straight to a
 * widget.
 */
#include "tests/gui_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

ModalBoxCloser::ModalBoxCloser(Answer answer) : answer_(std::move(answer)) {
  timer_.setInterval(0);
  QObject::connect(&timer_, &QTimer::timeout, [this] { CloseActiveModal(); });
  timer_.start();
}

QStringList ModalBoxCloser::Texts() const {
  QStringList texts;
  for (const auto& box : boxes_)
    texts << box.text;
  return texts;
}

void ModalBoxCloser::CloseActiveModal() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !modal->isVisible()) return;
  ModalBoxRecord record;
  record.title = modal->windowTitle();
  record.applicationModal = modal->windowModality() == Qt::ApplicationModal;
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    record.text = box->text();
    record.icon = box->icon();
    const auto buttons = box->buttons();
    for (QAbstractButton* b : buttons)
      record.buttons << b->text();
    // Stored before the click, so that slots set off by the click already find this box in the
    // record.
    boxes_.push_back(record);
    QAbstractButton* pick = answer_ ? answer_(*box) : nullptr;
    // Without an answer the default button is taken, then the first one; a box with no buttons is
    // rejected, so it cannot hold up the test.
    if (pick == nullptr) pick = box->defaultButton();
    if (pick == nullptr && !buttons.isEmpty()) pick = buttons.first();
    if (pick != nullptr) {
      pick->click();
    } else {
      box->reject();
    }
    return;
  }
  // Other windows are recorded by title and modality alone, yet still add an entry to Texts().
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
    // Ampersands mark shortcut letters, so "&Yes" matches "Yes".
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
  // Control with a letter carries a control character as its text: A gives 1, V gives 22.
  const QString text(QChar(letter - Qt::Key_A + 1));
  QTest::sendKeyEvent(QTest::Press, widget, letter, text, Qt::ControlModifier);
  QTest::sendKeyEvent(QTest::Release, widget, letter, text, Qt::ControlModifier);
}

void PasteInto(QLineEdit* editor, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  // Selecting everything first makes the paste replace the old text.
  PressControlKey(editor, Qt::Key_A);
  PressControlKey(editor, Qt::Key_V);
}
