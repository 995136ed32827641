// For suites that drive Print through the window: answering the boxes it opens, and replacing a
// box's text the way a user does.
#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class MessageDialog;
class QLineEdit;

// Answers the boxes a command opens: the confirmation box as the test chooses, every other box
// (the error box) with its default button, remembering its text.
class ConfirmationAnswerer {
 public:
  using Answer = std::function<void(MessageDialog&)>;

  // Clicks on OK.
  static void Ok(MessageDialog& box);

  explicit ConfirmationAnswerer(Answer answer);
  ConfirmationAnswerer(const ConfirmationAnswerer&) = delete;
  ConfirmationAnswerer& operator=(const ConfirmationAnswerer&) = delete;

  // The confirmation boxes answered so far, by their text.
  const QStringList& Confirmations() const { return confirmations_; }
  // The texts of the other boxes, as shown.
  const QStringList& OtherBoxes() const { return otherBoxes_; }

 private:
  void AnswerActiveModal();

  Answer answer_;
  QStringList confirmations_;
  QStringList otherBoxes_;
  QTimer timer_;
};

// Clicks into `editor`, selects its whole text with End and Shift+Home and types `text` over it,
// or pastes it with Shift+Insert. Only keys without text select and paste, as the number boxes
// refuse letters.
void ReplaceText(QLineEdit* editor, const QString& text, bool paste = false);
