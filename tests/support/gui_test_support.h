// Helpers for suites that drive real windows: answering the modal boxes a handler opens and
// recording what they said, replacing or pasting a box's text, and showing a window ready for
// input.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

class MessageDialog;
class QAbstractButton;
class QLineEdit;
class QWidget;

// What the error box shows for a division by zero.
inline const QString kDivByZeroBox = QStringLiteral("ゼロによる除算.");

// What one modal box showed before the test closed it.
struct ModalBoxRecord {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;        // button texts, in the box's order
  bool confirmation = false;  // the platform's OK / キャンセル box (MessageDialog)
  bool applicationModal = false;
  QWidget* parent = nullptr;  // the window the box was opened over, if any
};

// While it lives, every modal box that opens is recorded and closed by the test: a confirmation
// box (OK / キャンセル) by `confirm` when given, which answers it as a user would (a click, a key,
// the close box); any message box by clicking the button `answer` picks (its default or only
// button when no answer is given); any other dialog by rejecting it. The check runs on every pass
// of whatever event loop is running, the box's own one included, so a box is closed at the
// keystroke that opened it.
class ModalBoxCloser {
 public:
  using Answer = std::function<QAbstractButton*(QMessageBox&)>;
  using Confirm = std::function<void(MessageDialog&)>;

  // A Confirm that clicks OK.
  static void Ok(MessageDialog& box);

  explicit ModalBoxCloser(Answer answer = {}, Confirm confirm = {});
  ModalBoxCloser(const ModalBoxCloser&) = delete;
  ModalBoxCloser& operator=(const ModalBoxCloser&) = delete;

  const std::vector<ModalBoxRecord>& Boxes() const { return boxes_; }
  QStringList Texts() const;
  // The texts of the confirmation boxes, and those of the other boxes (a dialog's title).
  QStringList Confirmations() const;
  QStringList OtherBoxes() const;
  void Clear() { boxes_.clear(); }

 private:
  void CloseActiveModal();

  Answer answer_;
  Confirm confirm_;
  std::vector<ModalBoxRecord> boxes_;
  QTimer timer_;
};

// The button of `box` whose text is `text` (mnemonic "&" ignored), or nullptr.
QAbstractButton* ButtonWithText(QMessageBox& box, const QString& text);

// Shows `window`, makes it the active window and waits until it is.
bool ShowAndActivate(QWidget& window);

// Ctrl+letter as a real keyboard sends it, with the control character as the event's text
// (QTest would send the bare letter, which an edit box's typing filter refuses).
void PressControlKey(QWidget* widget, Qt::Key letter);

// Replaces the whole text of `editor` by `text` through the clipboard and Ctrl+V, as a user's
// paste does (the editor's key filter never sees pasted characters).
void PasteInto(QLineEdit* editor, const QString& text);

// Replaces the whole text of `editor` as a user does: a click into its text, End and Shift+Home
// to select all of it (keys without text, which the number boxes take), then `text` typed over it
// one key at a time (an empty text as a Backspace over the selection) or, with `paste`, pasted
// with Shift+Insert.
void ReplaceText(QLineEdit* editor, const QString& text, bool paste = false);
