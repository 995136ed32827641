/*
 * Works out zoomed and moved views of a picture and draws canvas calls through such a view.
 * Zooming and moving both change a copy of the view and finish in KeptOnPicture, which limits the
 * offsets. ViewedCanvas maps positions through its view before handing them to the inner canvas,
 * and passes colours, the pen width and layer marks on unchanged. It also remembers the magnified
 * font height, which TextOut measures by, so fonts must be set through this wrapper and not on the
 * inner canvas directly.
 */
#include "engine/paint/picture_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/int32_wrap.h"
#include "engine/rounding.h"

namespace {

// The offset within [size - zoom size, 0], so that the picture covers the surface.
double KeepOnPicture(double offset, double zoom, int32_t size) {
  // At size 800 and zoom 2.5 this is -1200: an offset of 100 becomes 0, and one of -1500 becomes
  // -1200.
  const double least = size - zoom * size;
  // A zoom below 1 would make `least` positive; the min keeps the bounds in the order std::clamp
  // requires.
  return std::clamp(offset, std::min(least, 0.0), 0.0);
}

PictureView KeptOnPicture(PictureView view, int32_t width, int32_t height) {
  view.offsetX = KeepOnPicture(view.offsetX, view.zoom, width);
  view.offsetY = KeepOnPicture(view.offsetY, view.zoom, height);
  // Zoom 1 keeps no offset: exactly the whole picture again.
  if (view.zoom == 1) view.offsetX = view.offsetY = 0;
  return view;
}

}  // namespace

CurvePlacement ViewPlacement(const CurvePlacement& placement, const PictureView& view,
                             int32_t width, int32_t height) {
  return ViewedCurvePlacement(placement, view.zoom, view.offsetX, view.offsetY, width, height);
}

PictureView ZoomViewAbout(const PictureView& view, double factor, double x, double y, int32_t width,
                          int32_t height) {
  PictureView zoomed = view;
  // The offsets below use this limited zoom, not `factor`, so zooming on at either limit doesn't
  // make the picture drift.
  zoomed.zoom = std::clamp(view.zoom * factor, 1.0, kMaxViewZoom);
  // The picture point under (x, y) stays under it: x = zoom px + offset before and after.
  const double px = (x - view.offsetX) / view.zoom;
  const double py = (y - view.offsetY) / view.zoom;
  // With zoom 2, offset -100 and x = 300, px is 200; a factor of 1.5 gives zoom 3 and offset 300 -
  // 600 = -300.
  zoomed.offsetX = x - zoomed.zoom * px;
  zoomed.offsetY = y - zoomed.zoom * py;
  return KeptOnPicture(zoomed, width, height);
}

PictureView PanView(const PictureView& view, double dx, double dy, int32_t width, int32_t height) {
  PictureView moved = view;
  moved.offsetX += dx;
  moved.offsetY += dy;
  // At zoom 1 the only offset allowed is 0, so a move then changes nothing.
  return KeptOnPicture(moved, width, height);
}

ViewedCanvas::ViewedCanvas(TCanvas& inner, const PictureView& view, int32_t width, int32_t height)
    : inner_(inner), view_(view), width_(width), height_(height) {}

void ViewedCanvas::SetPenColor(TColor color) {
  inner_.SetPenColor(color);
}

void ViewedCanvas::SetPenWidth(int32_t width) {
  inner_.SetPenWidth(width);
}

int32_t ViewedCanvas::PenWidth() const {
  return inner_.PenWidth();
}

void ViewedCanvas::SetBrushColor(TColor color) {
  inner_.SetBrushColor(color);
}

void ViewedCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Corners are rounded one by one instead of scaling the size, so rectangles that share an edge
  // still share it when magnified.
  inner_.Rectangle(RoundToInt32(ViewX(view_, x1)), RoundToInt32(ViewY(view_, y1)),
                   RoundToInt32(ViewX(view_, x2)), RoundToInt32(ViewY(view_, y2)));
}

void ViewedCanvas::MoveTo(int32_t x, int32_t y) {
  inner_.MoveTo(RoundToInt32(ViewX(view_, x)), RoundToInt32(ViewY(view_, y)));
}

void ViewedCanvas::LineTo(int32_t x, int32_t y) {
  inner_.LineTo(RoundToInt32(ViewX(view_, x)), RoundToInt32(ViewY(view_, y)));
}

bool ViewedCanvas::TakesExactPoints() const {
  return inner_.TakesExactPoints();
}

void ViewedCanvas::MoveToExact(double x, double y) {
  inner_.MoveToExact(ViewX(view_, x), ViewY(view_, y));
}

void ViewedCanvas::PolylineToExact(const double* xs, const double* ys, const TColor* colors,
                                   int32_t count) {
  // Mapping one point at a time needs no buffer; each call relies on the inner canvas continuing
  // from the point before.
  for (int32_t k = 0; k < count; ++k) {
    const double x = ViewX(view_, xs[k]);
    const double y = ViewY(view_, ys[k]);
    inner_.PolylineToExact(&x, &y, colors + k, 1);
  }
}

void ViewedCanvas::BeginLayer(int32_t number) {
  inner_.BeginLayer(number);
}

void ViewedCanvas::EndLayer() {
  inner_.EndLayer();
}

void ViewedCanvas::AssignFont(const TFont& font) {
  TFont scaled = font;
  scaled.height = Scaled(font.height);
  fontHeight_ = scaled.height;
  inner_.AssignFont(scaled);
}

void ViewedCanvas::SetFontHeight(int32_t height) {
  fontHeight_ = Scaled(height);
  inner_.SetFontHeight(fontHeight_);
}

void ViewedCanvas::SetFontColor(TColor color) {
  inner_.SetFontColor(color);
}

void ViewedCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  const double left = ViewX(view_, x);
  const double top = ViewY(view_, y);
  // A cell is at most twice the font's height (a character height leaves room above it), and no
  // letter is wider than two cells.
  const double cell = 2.0 * std::abs(static_cast<double>(fontHeight_));
  // The size is in bytes, so a multi-byte character only makes this bound more generous.
  const double widest = 2.0 * cell * static_cast<double>(text.size());
  const bool known = width_ > 0 && height_ > 0;
  const bool reaches =
      !known || (top < height_ && top + cell > 0 && left < width_ && left + widest > 0);
  // `cell` is twice the font height, hence the doubled limit, which holds even when the surface's
  // size is unknown.
  if (!reaches || cell > 2.0 * kMaxViewFontHeight) return;
  inner_.TextOut(RoundToInt32(left), RoundToInt32(top), text);
}

int32_t ViewedCanvas::Scaled(int32_t length) const {
  return RoundToInt32(view_.zoom * length);
}
