#include "platform/widgets/message_dialog.h"

#include <QDialogButtonBox>
#include <QPushButton>

MessageDialog::MessageDialog(const QString& text, QWidget* parent)
    : QMessageBox(QMessageBox::Question, QStringLiteral("確認"), text, QMessageBox::NoButton,
                  parent) {
  setTextFormat(Qt::PlainText);
  setWindowModality(Qt::ApplicationModal);
  // Both buttons take the one role that no desktop's button order reverses, so they stay in the
  // order added, OK first, wherever the program runs.
  ok_ = addButton(QStringLiteral("OK"), QMessageBox::ActionRole);
  cancel_ = addButton(QStringLiteral("キャンセル"), QMessageBox::ActionRole);
  setDefaultButton(ok_);
  setEscapeButton(cancel_);
  if (auto* buttons = findChild<QDialogButtonBox*>()) buttons->setCenterButtons(true);
}

bool ConfirmOk(const QString& text) {
  // No parent: the box is centred on the screen, not on the window.
  MessageDialog dialog(text);
  dialog.exec();
  return dialog.clickedButton() == dialog.OkButton();
}
