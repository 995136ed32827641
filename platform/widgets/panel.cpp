/*
 * Paints a flat face, up to two bevel rings and a caption, and turns a left press and release into
 * a click. The setters only store state and request a repaint; paintEvent draws from that state.
 * The two mouse handlers share pressed_.
 */
#include "platform/widgets/panel.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/widgets/application.h"

namespace {

// One bevel ring: light above and left, dark below and right when raised; the other way round
// when lowered.
void DrawBevel(QPainter& painter, QRect& box, TPanel::Bevel bevel, const QPalette& palette) {
  if (bevel == TPanel::Bevel::None) return;
  const bool raised = bevel == TPanel::Bevel::Raised;
  const QColor topLeft = raised ? palette.color(QPalette::Light) : palette.color(QPalette::Dark);
  const QColor bottomRight =
      raised ? palette.color(QPalette::Dark) : palette.color(QPalette::Light);
  painter.setPen(topLeft);
  painter.drawLine(box.left(), box.top(), box.right(), box.top());
  painter.drawLine(box.left(), box.top(), box.left(), box.bottom());
  painter.setPen(bottomRight);
  painter.drawLine(box.left(), box.bottom(), box.right(), box.bottom());
  painter.drawLine(box.right(), box.top(), box.right(), box.bottom());
  // Shrinks the caller's rectangle past the ring just drawn, so the next ring or the caption
  // starts inside it: 100x40 becomes 98x38. Bevel::None returns earlier and takes no room.
  box.adjust(1, 1, -1, -1);
}

}  // namespace

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
  // A click leaves the keyboard focus where it was.
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::NoFrame);
}

void TPanel::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  update();
}

void TPanel::SetBevelInner(Bevel bevel) {
  bevelInner_ = bevel;
  update();
}

void TPanel::SetBevelOuter(Bevel bevel) {
  bevelOuter_ = bevel;
  update();
}

int TPanel::BevelWidth() const {
  return (bevelInner_ != Bevel::None ? 1 : 0) + (bevelOuter_ != Bevel::None ? 1 : 0);
}

void TPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The panel lies over the drawing area, so it paints its whole face itself.
  painter.fillRect(rect(), palette().color(QPalette::Window));
  QRect box = rect();
  // Outer before inner, since each call moves box inwards.
  DrawBevel(painter, box, bevelOuter_, palette());
  DrawBevel(painter, box, bevelInner_, palette());
  if (!caption_.isEmpty()) {
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, caption_);
  }
}

void TPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QFrame::mousePressEvent(event);
    return;
  }
  pressed_ = true;
  event->accept();
}

void TPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QFrame::mouseReleaseEvent(event);
    return;
  }
  // Qt sends the release here even when the pointer has left the panel, so the position decides
  // whether it was a click.
  const bool click = pressed_ && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  // Runs last, with pressed_ already cleared, because an error box shown by Guarded() runs its own
  // event loop.
  if (click && OnClick) Guarded(OnClick);
}
