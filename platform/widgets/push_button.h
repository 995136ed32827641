// TButton: a push button whose caption may carry an "&" accelerator. The accelerator clicks it at
// once without moving the keyboard focus; a mouse click moves the focus to it first.
#pragma once

#include <QChar>
#include <QPushButton>
#include <QString>
#include <functional>

class TButton : public QPushButton {
  Q_OBJECT
 public:
  explicit TButton(QWidget* parent = nullptr);
  TButton(const QString& caption, QWidget* parent = nullptr);

  // The letter after the "&" in the caption, upper-cased; a null QChar when there is none.
  QChar AcceleratorKey() const;
  // Whether the button can be clicked by the keyboard now: shown (with everything it sits on)
  // and enabled.
  bool Responds() const;

  // Fired through the guard on every click: mouse, Enter, Space or accelerator.
  std::function<void()> OnClick;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};
