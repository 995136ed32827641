#include "platform/widgets/spin_edit.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <utility>

#include "platform/widgets/application.h"
#include "platform/widgets/beep.h"

namespace {

constexpr int kArrowWidth = 13;

int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// The edit part: filters typed characters, steps on Up and Down, selects on keyboard focus and
// reports focus changes to its box.
class SpinEditor : public QLineEdit {
 public:
  SpinEditor(QWidget* parent, std::function<void(int)> step, std::function<void()> left)
      : QLineEdit(parent), step_(std::move(step)), left_(std::move(left)) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) &&
        modifiers == Qt::NoModifier) {
      step_(event->key() == Qt::Key_Up ? 1 : -1);
      event->accept();
      return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || !Acceptable(event)) {
      Beep();
      event->accept();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }

  // Text composed by an input method is typed text too.
  void inputMethodEvent(QInputMethodEvent* event) override {
    if (!Acceptable(event->commitString())) {
      Beep();
      event->accept();
      return;
    }
    QLineEdit::inputMethodEvent(event);
  }

  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    // A click places the caret where it lands; a window coming back keeps what was selected,
    // except the first time the box ever holds the focus (the window's start).
    const bool windowReturn =
        reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    if (reason != Qt::MouseFocusReason && (!windowReturn || !focusedBefore_)) selectAll();
    focusedBefore_ = true;
  }

  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    // Only a move to another control counts as leaving; the window losing activation (an error
    // box opening, another program) does not.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) left_();
  }

 private:
  static bool Acceptable(const QKeyEvent* event) {
    // With Ctrl held a letter stands for a control character (copy, cut, paste, undo).
    const auto modifiers = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (modifiers == Qt::ControlModifier) return true;
    return Acceptable(event->text());
  }

  static bool Acceptable(const QString& text) {
    const QString separator = QLocale().decimalPoint();
    for (const QChar c : text) {
      const bool control = c.unicode() < 0x20 || c.unicode() == 0x7f;
      const bool taken = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                         c == QLatin1Char('+') || c == QLatin1Char('-') || separator.contains(c) ||
                         control;
      if (!taken) return false;
    }
    return true;
  }

  std::function<void(int)> step_;
  std::function<void()> left_;
  bool focusedBefore_ = false;
};

// One of the two arrow buttons. It never takes the focus itself.
class SpinArrowButton : public QAbstractButton {
 public:
  SpinArrowButton(QWidget* parent, bool up, std::function<void()> pressed,
                  std::function<void()> released)
      : QAbstractButton(parent),
        up_(up),
        pressed_(std::move(pressed)),
        released_(std::move(released)) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
  }

  // A press that was cancelled (the window lost activation) does nothing more until released.
  void CancelPress() {
    if (!cancelled_ && isDown()) {
      cancelled_ = true;
      setDown(false);
      released_();
    }
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) {
      cancelled_ = false;
      pressed_();
    }
    QAbstractButton::mousePressEvent(event);
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    if (cancelled_) return;
    QAbstractButton::mouseMoveEvent(event);
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    QAbstractButton::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
      cancelled_ = false;
      released_();
    }
  }

  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) CancelPress();
    QAbstractButton::changeEvent(event);
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QStyleOptionButton panel;
    panel.initFrom(this);
    panel.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &panel, &painter, this);
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = rect().adjusted(2, 1, -2, -1);
    if (isDown()) arrow.rect.translate(1, 1);
    style()->drawPrimitive(up_ ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                           &arrow, &painter, this);
  }

 private:
  bool up_;
  bool cancelled_ = false;
  std::function<void()> pressed_;
  std::function<void()> released_;
};

}  // namespace

TSpinEdit::TSpinEdit(QWidget* parent) : QWidget(parent) {
  editor_ = new SpinEditor(
      this, [this](int direction) { direction > 0 ? StepUp() : StepDown(); },
      [this] { ClampOnLeave(); });
  editor_->setTextMargins(0, 0, kArrowWidth, 0);
  shownText_ = QStringLiteral("0");
  editor_->setText(shownText_);
  connect(editor_, &QLineEdit::textChanged, this, [this](const QString& t) { TextChanged(t); });

  // The arrows are the box's siblings, kept over its right edge. Were they its children, a click
  // on them would give the focus to the box, since Qt hands a click's focus to the nearest parent
  // that takes focus by clicks.
  QWidget* arrowParent = parentWidget() ? parentWidget() : this;
  auto* up = new SpinArrowButton(
      arrowParent, true, [this] { ArrowPressed(upButton_); }, [this] { ArrowReleased(); });
  auto* down = new SpinArrowButton(
      arrowParent, false, [this] { ArrowPressed(downButton_); }, [this] { ArrowReleased(); });
  upButton_ = up;
  downButton_ = down;
  connect(upButton_, &QAbstractButton::clicked, this, [this] { StepUp(); });
  connect(downButton_, &QAbstractButton::clicked, this, [this] { StepDown(); });

  repeatTimer_ = new QTimer(this);
  repeatTimer_->setTimerType(Qt::PreciseTimer);
  connect(repeatTimer_, &QTimer::timeout, this, [this] { RepeatTick(); });

  setFocusProxy(editor_);
  SetTabStop(true);
  resize(49, 26);
  PlaceArrows();
}

TSpinEdit::~TSpinEdit() {
  // Siblings outlive the box unless it takes them along.
  if (upButton_->parentWidget() != this) {
    delete upButton_;
    delete downButton_;
  }
}

void TSpinEdit::SetMinValue(int32_t value) {
  minValue_ = value;
}

void TSpinEdit::SetMaxValue(int32_t value) {
  maxValue_ = value;
}

void TSpinEdit::SetIncrement(int32_t value) {
  increment_ = value;
}

int32_t TSpinEdit::Value() const {
  return ParseValue(editor_->text()).value_or(minValue_);
}

void TSpinEdit::SetValue(int32_t value) {
  SetText(QString::number(Clamped(value)));
}

QString TSpinEdit::Text() const {
  return editor_->text();
}

void TSpinEdit::SetText(const QString& text) {
  if (text == editor_->text()) return;
  editor_->setText(text);
}

void TSpinEdit::SetMaxLength(int length) {
  editor_->setMaxLength(length > 0 ? length : std::numeric_limits<int>::max());
}

int TSpinEdit::MaxLength() const {
  const int length = editor_->maxLength();
  return length == std::numeric_limits<int>::max() ? 0 : length;
}

void TSpinEdit::SetTabStop(bool tabStop) {
  tabStop_ = tabStop;
  const Qt::FocusPolicy policy = tabStop ? Qt::StrongFocus : Qt::ClickFocus;
  editor_->setFocusPolicy(policy);
  // Qt asks the box as well as its editor whether Tab and clicks may focus the editor.
  setFocusPolicy(policy);
}

void TSpinEdit::StepUp() {
  StepBy(increment_);
}

void TSpinEdit::StepDown() {
  StepBy(-int64_t{increment_});
}

QLineEdit* TSpinEdit::Editor() const {
  return editor_;
}

QAbstractButton* TSpinEdit::UpButton() const {
  return upButton_;
}

QAbstractButton* TSpinEdit::DownButton() const {
  return downButton_;
}

std::optional<int32_t> TSpinEdit::ParseValue(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && text[i] == QLatin1Char(' '))
    ++i;
  bool negative = false;
  if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  int base = 10;
  if (i < n &&
      (text[i] == QLatin1Char('$') || text[i] == QLatin1Char('x') || text[i] == QLatin1Char('X'))) {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == QLatin1Char('0') &&
             (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
    base = 16;
    i += 2;
  }
  if (i == n) return std::nullopt;
  // The magnitude may reach 2^31 so that the most negative number reads too.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  for (; i < n; ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0 || digit >= base) return std::nullopt;
    magnitude = magnitude * base + digit;
    if (magnitude > kLimit) return std::nullopt;
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(value);
}

bool TSpinEdit::event(QEvent* event) {
  const bool result = QWidget::event(event);
  switch (event->type()) {
    case QEvent::ParentChange: {
      QWidget* arrowParent = parentWidget() ? parentWidget() : this;
      upButton_->setParent(arrowParent);
      downButton_->setParent(arrowParent);
      PlaceArrows();
      break;
    }
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::ZOrderChange:
    case QEvent::EnabledChange:
      PlaceArrows();
      // A box that vanishes or is disabled under a held arrow stops stepping at once.
      if (!isVisible() || !isEnabled()) CancelHeldArrow();
      break;
    default:
      break;
  }
  return result;
}

void TSpinEdit::PlaceArrows() {
  editor_->setGeometry(rect());
  // The arrows sit inside the edit frame at its right edge, one above the other.
  const int frame = 2;
  const int inner = std::max(2, height() - 2 * frame);
  QPoint origin(width() - frame - kArrowWidth, frame);
  if (upButton_->parentWidget() != this) origin += pos();
  upButton_->setGeometry(origin.x(), origin.y(), kArrowWidth, inner / 2);
  downButton_->setGeometry(origin.x(), origin.y() + inner / 2, kArrowWidth, inner - inner / 2);
  const bool hidden = testAttribute(Qt::WA_WState_ExplicitShowHide) && isHidden();
  for (QAbstractButton* arrow : {upButton_, downButton_}) {
    arrow->setEnabled(isEnabled());
    arrow->setVisible(!hidden);
    arrow->raise();
  }
}

int32_t TSpinEdit::Clamped(int64_t value) const {
  if (minValue_ != maxValue_) value = std::clamp<int64_t>(value, minValue_, maxValue_);
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

void TSpinEdit::StepBy(int64_t delta) {
  SetValue(Clamped(int64_t{Value()} + delta));
}

void TSpinEdit::TextChanged(const QString& text) {
  if (text == shownText_) return;
  shownText_ = text;
  if (OnChange && !Guarded(OnChange)) changeFailed_ = true;
}

void TSpinEdit::ClampOnLeave() {
  const int32_t value = Value();
  if (Clamped(value) != value) SetValue(value);
}

void TSpinEdit::ArrowPressed(QAbstractButton* arrow) {
  if (tabStop_ && !editor_->hasFocus()) editor_->setFocus(Qt::OtherFocusReason);
  heldArrow_ = arrow;
  repeatTimer_->start(kRepeatDelayMs);
}

void TSpinEdit::ArrowReleased() {
  StopRepeat();
}

void TSpinEdit::RepeatTick() {
  repeatTimer_->setInterval(kRepeatIntervalMs);
  if (!heldArrow_) {
    StopRepeat();
    return;
  }
  if (!heldArrow_->isVisible() || !heldArrow_->isEnabled()) {
    CancelHeldArrow();
    return;
  }
  // Steps only while the button is held down under the pointer.
  if (!heldArrow_->isDown()) return;
  // No ticks while a handler's error box runs its own event loop.
  repeatTimer_->stop();
  changeFailed_ = false;
  heldArrow_ == upButton_ ? StepUp() : StepDown();
  // The error box took the mouse away, as it does from any press: the press ends here.
  if (changeFailed_) {
    CancelHeldArrow();
  } else if (heldArrow_) {
    repeatTimer_->start(kRepeatIntervalMs);
  }
}

void TSpinEdit::CancelHeldArrow() {
  if (heldArrow_) static_cast<SpinArrowButton*>(heldArrow_)->CancelPress();
  StopRepeat();
}

void TSpinEdit::StopRepeat() {
  repeatTimer_->stop();
  heldArrow_ = nullptr;
}

ScopedSpinEditValue::ScopedSpinEditValue(TSpinEdit* box, int32_t value)
    : box_(box), previous_(box->Value()) {
  box_->SetValue(value);
}

ScopedSpinEditValue::~ScopedSpinEditValue() {
  box_->SetValue(previous_);
}
