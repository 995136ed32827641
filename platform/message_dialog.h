// The platform's confirmation box: a question with the buttons OK and キャンセル, answered
// before a command goes on.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

class MessageDialog final : public QDialog {
 public:
  // Title "確認", the question icon and `text`; OK is the default button and has the focus.
  explicit MessageDialog(const QString& text, QWidget* parent = nullptr);

  QLabel* IconLabel() const { return icon_; }
  QLabel* TextLabel() const { return text_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  QLabel* icon_;
  QLabel* text_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

// Shows the box application-modal, centred on the screen, and waits for it. True only when OK
// closed it; キャンセル, Escape and the close box all answer no.
bool ConfirmOk(const QString& text);
