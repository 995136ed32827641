// TSpinEdit: a one-line numeric box with small up and down arrow buttons. It stores only its text;
// the value is read from the text every time, clamped only on assignment and when the box is left.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

class QAbstractButton;
class QLineEdit;
class QTimer;

class TSpinEdit : public QWidget {
  Q_OBJECT
 public:
  explicit TSpinEdit(QWidget* parent = nullptr);
  ~TSpinEdit() override;

  void SetMinValue(int32_t value);
  void SetMaxValue(int32_t value);
  void SetIncrement(int32_t value);

  // The text read as a number; the minimum when it does not read as one. Never clamped.
  int32_t Value() const;
  // Clamps to the minimum..maximum (unless they are equal) and shows the decimal text.
  void SetValue(int32_t value);
  QString Text() const;
  void SetText(const QString& text);

  // 0 means no limit.
  void SetMaxLength(int length);
  int MaxLength() const;
  // A box that is no tab stop is skipped by Tab, takes the focus only by a click in its text and
  // its arrow buttons leave the focus where it is.
  void SetTabStop(bool tabStop);
  bool TabStop() const { return tabStop_; }

  // One step up or down, as the arrow buttons and the Up and Down keys do.
  void StepUp();
  void StepDown();

  QLineEdit* Editor() const;
  QAbstractButton* UpButton() const;
  QAbstractButton* DownButton() const;
  // Drives the auto-repeat of a held arrow button; exposed so tests can check and drive it.
  QTimer* RepeatTimer() const { return repeatTimer_; }

  // Called through the guard on every change of the text, and never for an unchanged one.
  std::function<void()> OnChange;

  // The text read as a 32-bit integer: leading spaces, an optional sign, then decimal digits or
  // hexadecimal digits after "$", "x", "X", "0x" or "0X". Nothing for any other text or overflow.
  static std::optional<int32_t> ParseValue(const QString& text);

  static constexpr int kRepeatDelayMs = 400;
  static constexpr int kRepeatIntervalMs = 100;

 protected:
  bool event(QEvent* event) override;

 private:
  void PlaceArrows();
  int32_t Clamped(int64_t value) const;
  void StepBy(int64_t delta);
  void TextChanged(const QString& text);
  void ClampOnLeave();
  void ArrowPressed(QAbstractButton* arrow);
  void ArrowReleased();
  void RepeatTick();
  void StopRepeat();
  void CancelHeldArrow();

  int32_t minValue_ = 0;
  int32_t maxValue_ = 0;
  int32_t increment_ = 1;
  bool tabStop_ = true;
  bool changeFailed_ = false;
  QString shownText_;
  QLineEdit* editor_;
  QAbstractButton* upButton_;
  QAbstractButton* downButton_;
  QAbstractButton* heldArrow_ = nullptr;
  QTimer* repeatTimer_;
};

// Gives a box a value for the length of a command and puts back the value it read before,
// however the command ends.
class ScopedSpinEditValue {
 public:
  ScopedSpinEditValue(TSpinEdit* box, int32_t value);
  ~ScopedSpinEditValue();
  ScopedSpinEditValue(const ScopedSpinEditValue&) = delete;
  ScopedSpinEditValue& operator=(const ScopedSpinEditValue&) = delete;

 private:
  TSpinEdit* box_;
  int32_t previous_;
};
