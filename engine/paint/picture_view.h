// A view of a picture: the picture magnified by a zoom about its top-left corner, then moved by an
// offset, in surface pixels. The painter draws a view from the curve itself, so detail appears as
// the zoom grows; lines keep their width.
#pragma once

#include <cstdint>
#include <string>

#include "engine/geometry/curve_points.h"
#include "engine/paint/canvas.h"

struct PictureView {
  double zoom = 1;     // surface pixels per picture pixel, 1 .. kMaxViewZoom
  double offsetX = 0;  // where the picture's (0, 0) lands on the surface
  double offsetY = 0;

  // Zoom 1 and no offset: the picture as it is painted without a view.
  bool Whole() const { return zoom == 1 && offsetX == 0 && offsetY == 0; }
  bool operator==(const PictureView&) const = default;
};

// The largest zoom a view takes: 1.25 to the 60th. Every point of a picture of the largest size
// then still lies well inside the 32-bit pixel range.
inline constexpr double kMaxViewZoom = 652530.4467781166;

// Picture point (x, y) on the surface, before rounding.
inline double ViewX(const PictureView& view, double x) {
  return view.zoom * x + view.offsetX;
}
inline double ViewY(const PictureView& view, double y) {
  return view.zoom * y + view.offsetY;
}

// `placement` followed by the view, on a width x height surface.
CurvePlacement ViewPlacement(const CurvePlacement& placement, const PictureView& view,
                             int32_t width, int32_t height);

// `view` zoomed by `factor` (the result's zoom kept within 1 .. kMaxViewZoom) about surface point
// (x, y), which stays where it is, then moved so that the picture, `width` x `height` pixels,
// covers the whole surface of the same size: no view shows anything beyond the picture's edges.
PictureView ZoomViewAbout(const PictureView& view, double factor, double x, double y, int32_t width,
                          int32_t height);
// `view` moved by (dx, dy) surface pixels, kept on the picture as ZoomViewAbout keeps it.
PictureView PanView(const PictureView& view, double dx, double dy, int32_t width, int32_t height);

// A surface seen through a view, for what the painter draws besides the curve (the background and
// the legend): positions, rectangles and font heights are magnified and moved, then rounded; the
// pen keeps its width. The curve itself goes to the inner surface with ViewPlacement, so that its
// points are rounded once, after the zoom.
class ViewedCanvas final : public TCanvas {
 public:
  ViewedCanvas(TCanvas& inner, const PictureView& view, int32_t width, int32_t height);

  void SetPenColor(TColor color) override;
  void SetPenWidth(int32_t width) override;
  int32_t PenWidth() const override;
  void SetBrushColor(TColor color) override;
  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  bool TakesExactPoints() const override;
  void MoveToExact(double x, double y) override;
  void PolylineToExact(const double* xs, const double* ys, const TColor* colors,
                       int32_t count) override;
  void BeginLayer(int32_t number) override;
  void EndLayer() override;
  void AssignFont(const TFont& font) override;
  void SetFontHeight(int32_t height) override;
  void SetFontColor(TColor color) override;
  // On a surface of known size (width and height above 0), left out when the magnified text cannot
  // reach it (its cell lies wholly above, below or left of it, or begins beyond its right edge);
  // and left out when a letter would be taller than kMaxViewFontHeight: at that zoom the view lies
  // within one stroke of a letter.
  void TextOut(int32_t x, int32_t y, const std::string& text) override;

  static constexpr int32_t kMaxViewFontHeight = 1 << 16;

 private:
  int32_t Scaled(int32_t length) const;

  TCanvas& inner_;
  PictureView view_;
  int32_t width_;
  int32_t height_;
  int32_t fontHeight_ = 0;  // the inner surface's, magnified
};
