// The platform's confirmation box: a question with the buttons OK and キャンセル, answered
// before a command goes on.
#pragma once

#include <QMessageBox>
#include <QString>

class QPushButton;

class MessageDialog final : public QMessageBox {
 public:
  // Title "確認", the question icon and `text`; OK, the default button with the focus, then
  // キャンセル, which Escape and the close box also choose.
  explicit MessageDialog(const QString& text, QWidget* parent = nullptr);

  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  QPushButton* ok_;
  QPushButton* cancel_;
};

// Shows the box application-modal, centred on the screen, and waits for it. True only when OK
// closed it.
bool ConfirmOk(const QString& text);
