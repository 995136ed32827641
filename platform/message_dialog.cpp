/*
 * Builds a modal question box and reduces its outcome to yes or no. The constructor makes the
 * widgets children of the dialog, which then owns them, and ties the buttons to accept and reject.
 * ConfirmOk keeps such a dialog on the stack and blocks in exec until it closes.
 */
#include "platform/message_dialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

MessageDialog::MessageDialog(const QString& text, QWidget* parent)
    : QDialog(parent),
      icon_(new QLabel(this)),
      text_(new QLabel(text, this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("キャンセル"), this)) {
  setWindowTitle(QStringLiteral("確認"));
  setWindowModality(Qt::ApplicationModal);
  // Only the close box: no help or context button in the title bar.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);

  icon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  icon_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Keeps characters such as < or & in the question as written, not read as markup.
  text_->setTextFormat(Qt::PlainText);

  auto* message = new QHBoxLayout;
  message->addWidget(icon_, 0, Qt::AlignTop);
  message->addSpacing(12);
  message->addWidget(text_, 1, Qt::AlignVCenter);

  // Laid out by hand rather than by a button box, whose order follows the desktop's style: here
  // OK always comes first.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(message);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  ok_->setDefault(true);
  ok_->setAutoDefault(true);
  // Lets Enter press this button while it has the focus, although OK is the default.
  cancel_->setAutoDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  ok_->setFocus(Qt::OtherFocusReason);
}

bool ConfirmOk(const QString& text) {
  MessageDialog dialog(text);
  // The size must be settled before centring: a 300 x 120 box in a 1920 x 1080 area at the origin
  // goes to (810, 480).
  dialog.adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = dialog.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    dialog.move(frame.topLeft());
  }
  return dialog.exec() == QDialog::Accepted;
}
