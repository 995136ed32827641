// Views of a picture: every curve point at round(zoom x unrounded + offset) (unrounded on a surface
// of real coordinates), the same pixels when what cannot reach the surface is left out, pens as
// wide as without a view, the legend magnified with the picture and left out where it cannot show,
// the whole view being the picture itself; and the view arithmetic that zooms about a point and
// keeps the picture covering the surface.
#include "engine/paint/picture_view.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "engine/geometry/figure_geometry.h"
#include "engine/paint/design_paint.h"
#include "platform/canvas/raster_canvas.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/row_name.h"

namespace {

// The design and the surface share this size, so a view at zoom 1 with no offset shows exactly the
// whole picture. The expected offsets in the zoom and panning tests, such as -632 and -453 at zoom
// 2, follow from these two numbers and must change with them.
constexpr int32_t kWidth = 632;
constexpr int32_t kHeight = 453;

// Everything but the size and the layer keeps its default, the legend included; the legend tests
// count on it being painted.
Design OneLayer(const DesignLayer& layer) {
  Design design;
  design.width = kWidth;
  design.height = kHeight;
  design.layers = {layer};
  return design;
}

DesignLayer Layer(int32_t g1, int32_t g2, int32_t hole) {
  DesignLayer layer;
  layer.g1 = g1;
  layer.g2 = g2;
  layer.hole = hole;
  return layer;
}

struct PointCase {
  std::string name;
  DesignLayer layer;
  PictureView view;
  CurveKernel kernel;
};

// Five layer and view pairs, each under both kernels, make ten cases. The kernel's suffix keeps
// their names apart, as gtest needs unique names within a suite.
std::vector<PointCase> PointCases() {
  DesignLayer turned = Layer(96, 35, 7);
  turned.copies = 3;
  turned.turnCentidegrees = 1500;
  turned.scalePercent = 60;
  DesignLayer slow = Layer(143, 144, 9);
  slow.slow = 3;
  // The zoom is 1.25 cubed, 125/64, which a double holds exactly, as it does both offsets.
  const PictureView notches{1.953125, -123.25, -88.5};
  // About 807.8 times. Dividing the offsets by the zoom puts the surface's top left corner near
  // (433.3, 309.5) in the picture, so the view stays inside the 632 x 453 design.
  const PictureView deep{std::pow(1.25, 30), -350000.5, -250000.25};
  std::vector<PointCase> cases;
  for (const CurveKernel kernel : {CurveKernel::kScalar, CurveKernel::kAvx2}) {
    const std::string k = kernel == CurveKernel::kScalar ? "scalar" : "avx2";
    cases.push_back({"plain three notches " + k, Layer(100, 43, 10), notches, kernel});
    cases.push_back({"turned copies three notches " + k, turned, notches, kernel});
    cases.push_back({"slow zoom 4 " + k, slow, {4, -900, -700}, kernel});
    cases.push_back({"deep " + k, Layer(100, 43, 10), deep, kernel});
    // Even at zoom 1 the offset must be added before rounding. With -0.5, places 10.3 and 10.7
    // become 9.8 and 10.2, both 10, although rounded on their own they are 10 and 11.
    cases.push_back({"zoom 1 moved " + k, Layer(100, 43, 10), {1, -0.5, 0.25}, kernel});
  }
  return cases;
}

// Point i of copy k before the view, from the placement's rule: turned and shrunk about the
// figure's centre.
CurvePoint Placed(const FigureGeometry& f, const DesignLayer& l, int32_t k, int32_t i) {
  const CurvePoint p = ExactCurvePointAt(f.curve, i);
  // The layer's own turn is in hundredths of a degree and the copies share the full circle. For
  // the turned case, 1500 and 3 copies give 15, 135 and 255 degrees.
  const double degrees = l.turnCentidegrees / 100.0 + k * (360.0 / l.copies);
  // An unturned copy at full size keeps its exact coordinates. Taking the centre off and adding it
  // back could change the last bit and tip a near tie to the other pixel.
  if (degrees == 0 && l.scalePercent == 100) return p;
  const double theta = degrees * (std::numbers::pi / 180);
  // The figure's centre has the same coordinate on both axes, so one value serves x and y.
  const double c = f.curve.h, s = l.scalePercent / 100.0;
  const double dx = p.x - c, dy = p.y - c;
  return {c + s * (dx * std::cos(theta) - dy * std::sin(theta)),
          c + s * (dx * std::sin(theta) + dy * std::cos(theta))};
}

// Half to even, as the painter rounds.
int32_t Rounded(double v) {
  // nearbyint follows the current rounding mode, which is half to even by default: 2.5 gives 2 and
  // 3.5 gives 4, where std::round would give 3 for the first.
  return static_cast<int32_t>(std::nearbyint(v));
}

class ViewedPoints : public testing::TestWithParam<PointCase> {};

TEST_P(ViewedPoints, EveryPointIsTheZoomTimesItsUnroundedPlacePlusTheOffsetRounded) {
  const PointCase& c = GetParam();
  // The cases are registered on any machine, so whether the processor can run the kernel is
  // decided here, before any painting.
  if (!CurveKernelSupported(c.kernel)) GTEST_SKIP() << "this CPU lacks the kernel";
  const Design design = OneLayer(c.layer);
  // A surface of no known edge: every point reaches it.
  RecordingCanvas viewed;
  PaintDesignView(viewed, design, c.view, 0, 0, c.kernel);
  const FigureGeometry f =
      MakeFigureGeometry(design.width, design.height, FigureSettingsOf(c.layer));
  const std::vector<CanvasCall> lines = viewed.Only(CanvasCall::kLineTo);
  // lastPoint is itself an index of a point, hence the one more. Each copy draws a line to its
  // point 0 too, so point i of copy k is call k * perCopy + i.
  const size_t perCopy = static_cast<size_t>(f.lastPoint) + 1;
  // This has to stop the test on a wrong count, because the loops below index the calls without
  // checking.
  ASSERT_EQ(lines.size(), perCopy * c.layer.copies);
  for (int32_t k = 0; k < c.layer.copies; ++k) {
    for (int32_t i = 0; i <= f.lastPoint; ++i) {
      const CurvePoint p = Placed(f, c.layer, k, i);
      const CanvasCall& line = lines[k * perCopy + i];
      const int32_t x = Rounded(c.view.zoom * p.x + c.view.offsetX);
      const int32_t y = Rounded(c.view.zoom * p.y + c.view.offsetY);
      if (line.a != x || line.b != y) {
        FAIL() << "copy " << k << " point " << i << " at " << line.a << "," << line.b << ", not "
               << x << "," << y;
      }
    }
  }
  // Lines keep the width they have without a view.
  RecordingCanvas whole;
  PaintDesign(whole, design, c.kernel);
  EXPECT_EQ(viewed.Only(CanvasCall::kPenWidth), whole.Only(CanvasCall::kPenWidth));
}

TEST_P(ViewedPoints, LeavingOutWhatIsBeyondTheSurfaceKeepsEveryPixel) {
  const PointCase& c = GetParam();
  if (!CurveKernelSupported(c.kernel)) GTEST_SKIP() << "this CPU lacks the kernel";
  // A pen's ink spreads to both sides of its line, so a line just beyond the edge can still mark
  // pixels on the surface. The wide pen shows whether the painter allows for that when it leaves
  // lines out.
  for (const int32_t pen : {1, 7}) {
    SCOPED_TRACE(pen);
    DesignLayer layer = c.layer;
    layer.pen = pen;
    const Design design = OneLayer(layer);
    // Both images have the same size, and only the surface size told to the painter differs. Any
    // difference in pixels therefore comes from what the painter left out.
    RasterCanvas clipped(kWidth, kHeight), unbounded(kWidth, kHeight);
    PaintDesignView(clipped, design, c.view, kWidth, kHeight, c.kernel);
    PaintDesignView(unbounded, design, c.view, 0, 0, c.kernel);
    EXPECT_TRUE(clipped.Image() == unbounded.Image());
  }
}

INSTANTIATE_TEST_SUITE_P(Views, ViewedPoints, testing::ValuesIn(PointCases()), RowNamed());

// A surface that keeps real coordinates, as an SVG does: the unrounded points it is handed.
class ExactRecordingCanvas : public RecordingCanvas {
 public:
  // Moves and polylines go into one list in the order they arrive. A start point handed over twice
  // would lengthen the list and shift the points after it.
  std::vector<CurvePoint> points;

  bool TakesExactPoints() const override { return true; }
  void MoveToExact(double x, double y) override { points.push_back({x, y}); }
  void PolylineToExact(const double* xs, const double* ys, const TColor*, int32_t count) override {
    for (int32_t k = 0; k < count; ++k)
      points.push_back({xs[k], ys[k]});
  }
};

TEST(PictureView, ASurfaceOfRealCoordinatesGetsTheViewsUnroundedPoints) {
  const DesignLayer layer = Layer(96, 35, 7);
  const Design design = OneLayer(layer);
  const PictureView view{1.953125, -123.25, -88.5};
  ExactRecordingCanvas canvas;
  PaintDesignView(canvas, design, view, kWidth, kHeight);
  const FigureGeometry f = MakeFigureGeometry(kWidth, kHeight, FigureSettingsOf(layer));
  // The surface's size is given here, yet the whole curve is expected, wherever its points fall.
  ASSERT_EQ(canvas.points.size(), static_cast<size_t>(f.lastPoint) + 1);
  for (int32_t i = 0; i <= f.lastPoint; ++i) {
    const CurvePoint p = ExactCurvePointAt(f.curve, i);
    const CurvePoint& got = canvas.points[i];
    // The comparison is exact, with no tolerance. A painter that worked out the same place by
    // another order of operations could differ in the last bit and fail.
    if (got.x != view.zoom * p.x + view.offsetX || got.y != view.zoom * p.y + view.offsetY) {
      FAIL() << "point " << i << " at " << got.x << "," << got.y;
    }
  }
}

TEST(PictureView, TheWholeViewIsThePictureToThePixel) {
  DesignLayer layer = Layer(96, 35, 7);
  layer.copies = 2;
  Design design = OneLayer(layer);
  design.layers.push_back(Layer(72, 30, 6));
  RasterCanvas whole(kWidth, kHeight), viewed(kWidth, kHeight);
  PaintDesign(whole, design);
  PaintDesignView(viewed, design, PictureView{}, kWidth, kHeight);
  EXPECT_EQ(viewed.Image(), whole.Image());
}

TEST(PictureView, TheLegendIsMagnifiedWithThePicture) {
  const Design design = OneLayer(Layer(100, 43, 10));
  // This view shows the picture from x 80 to 585.6 and y 48 to 410.4. The legend's lines must lie
  // within reach of it, or some would be left out and the counts would differ.
  const PictureView view{1.25, -100, -60};
  RecordingCanvas whole, viewed;
  PaintDesign(whole, design);
  PaintDesignView(viewed, design, view, kWidth, kHeight);
  const std::vector<CanvasCall> texts = whole.Only(CanvasCall::kTextOut);
  const std::vector<CanvasCall> shown = viewed.Only(CanvasCall::kTextOut);
  // Without this check a picture with no legend would pass, as the loops would have nothing to
  // compare.
  ASSERT_FALSE(texts.empty());
  ASSERT_EQ(shown.size(), texts.size());
  for (size_t n = 0; n < texts.size(); ++n) {
    SCOPED_TRACE(texts[n].text);
    EXPECT_EQ(shown[n].text, texts[n].text);
    EXPECT_EQ(shown[n].a, Rounded(1.25 * texts[n].a - 100));
    EXPECT_EQ(shown[n].b, Rounded(1.25 * texts[n].b - 60));
  }
  const std::vector<CanvasCall> heights = whole.Only(CanvasCall::kFontHeight);
  // A font height is a size and not a place, so it takes the zoom but no offset.
  const std::vector<CanvasCall> scaled = viewed.Only(CanvasCall::kFontHeight);
  ASSERT_EQ(scaled.size(), heights.size());
  for (size_t n = 0; n < heights.size(); ++n)
    EXPECT_EQ(scaled[n].a, Rounded(1.25 * heights[n].a));
  // The background is the picture's rectangle seen through the view.
  const std::vector<CanvasCall> rectangles = viewed.Only(CanvasCall::kRectangle);
  ASSERT_EQ(rectangles.size(), 1u);
  EXPECT_EQ(rectangles[0],
            (CanvasCall{CanvasCall::kRectangle, -100, -60, Rounded(1.25 * kWidth - 100),
                        Rounded(1.25 * kHeight - 60)}));
}

TEST(PictureView, TextTheViewCannotShowIsLeftOut) {
  const Design design = OneLayer(Layer(100, 43, 10));
  // Deep in the figure's middle, far left of and above the legend.
  const PictureView deep = ZoomViewAbout({}, 1000, 200, 200, kWidth, kHeight);
  RecordingCanvas viewed;
  PaintDesignView(viewed, design, deep, kWidth, kHeight);
  // The lines checked next show that the text is missing by choice, not because nothing was
  // painted.
  EXPECT_TRUE(viewed.Only(CanvasCall::kTextOut).empty());
  EXPECT_FALSE(viewed.Only(CanvasCall::kLineTo).empty());
}

TEST(PictureView, TheDeepestViewStillShowsTheCurve) {
  const DesignLayer layer = Layer(100, 43, 10);
  const Design design = OneLayer(layer);
  const FigureGeometry f = MakeFigureGeometry(kWidth, kHeight, FigureSettingsOf(layer));
  // Centred on a point of the curve, between two pixels' centres so no rounding tie decides it.
  const CurvePoint p = ExactCurvePointAt(f.curve, 1000);
  // Solved from zoom * p + offset = half the surface, so the chosen point lands in the middle.
  PictureView view{kMaxViewZoom, kWidth / 2.0 - kMaxViewZoom * p.x,
                   kHeight / 2.0 - kMaxViewZoom * p.y};
  // The canvas starts white, so a black corner can only come from the painted background.
  RasterCanvas canvas(kWidth, kHeight, 0xFFFFFF);
  PaintDesignView(canvas, design, view, kWidth, kHeight);
  // The black background fills the view and the curve's colour crosses its middle.
  EXPECT_EQ(canvas.Pixel(0, 0), 0);
  EXPECT_NE(canvas.Pixel(kWidth / 2, kHeight / 2), 0);
}

// The factor multiplies the zoom of the starting view, and x and y are the surface point to zoom
// about.
struct ZoomCase {
  std::string name;
  PictureView from;
  double factor;
  double x, y;
  PictureView expected;
};

// The new offset is point - factor * (point - old offset). The second row gives 100 - 1.25 * 125 =
// -56.25 and 80 - 1.25 * 100 = -45. In the corner row the rule gives -700 and 50, which the limits
// bring to -632 and 0.
const ZoomCase kZoomCases[] = {
    {"in about a point keeps it", {}, 1.25, 100, 80, {1.25, -25, -20}},
    {"in twice compounds", {1.25, -25, -20}, 1.25, 100, 80, {1.5625, -56.25, -45}},
    {"out to 1 is the whole picture", {1.25, -25, -20}, 0.8, 300, 300, {}},
    {"out below 1 stops at 1", {}, 0.8, 10, 10, {}},
    {"about a corner beyond the picture is kept on it", {}, 2, 700, -50, {2, -632, 0}},
    {"in past the largest zoom stops there",
     {kMaxViewZoom, 0, 0},
     1.25,
     0,
     0,
     {kMaxViewZoom, 0, 0}},
};

class ZoomAbout : public testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomAbout, ZoomsAboutThePointWithinTheLimits) {
  const ZoomCase& c = GetParam();
  EXPECT_EQ(ZoomViewAbout(c.from, c.factor, c.x, c.y, kWidth, kHeight), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Zooms, ZoomAbout, testing::ValuesIn(kZoomCases), RowNamed());

// The offset may run from size * (1 - zoom) to 0 on each axis: -632 to 0 and -453 to 0 at zoom 2.
// At zoom 1 both ends are 0, so a drag changes nothing.
TEST(PictureView, PanningMovesByTheDragAndStopsAtThePicturesEdges) {
  const PictureView view{2, -300, -200};
  EXPECT_EQ(PanView(view, 40, -30, kWidth, kHeight), (PictureView{2, -260, -230}));
  EXPECT_EQ(PanView(view, 1000, 1000, kWidth, kHeight), (PictureView{2, 0, 0}));
  EXPECT_EQ(PanView(view, -1000, -1000, kWidth, kHeight), (PictureView{2, -632, -453}));
  // The whole picture has nowhere to move.
  EXPECT_EQ(PanView({}, 15, 15, kWidth, kHeight), PictureView{});
}

}  // namespace
