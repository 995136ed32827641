// Times PaintFigure on the raster surface against two baselines measured in the same run: a
// plain loop that only computes the curve's points with scalar sin and cos, and the typical Qt
// loop (setPen + drawLine per point on a QImage). Rounds alternate between the three so that
// machine noise hits them alike; the medians are printed, one line per case. Times are the
// thread's CPU time, so other programs on a shared machine do not inflate them.
//
// The design case paints ten layers of the largest figure (the max case), each turned 36 degrees
// further, against ten single figures on one surface and the scalar loop over all their points
// (one figure's loop, ten times over).
//
// The window cases time what the window paints when a layer of the largest figure is added to a
// picture of nine, and when that Add is undone, against one Draw of the same figure, on the
// window's picture with the layers it keeps.
//
// The cost case checks the window's paint cost against the time painting takes: the time per unit
// of LayerPaintCost for several kinds of layer (thin and wide pens, slow and fast curves), as the
// spread between the dearest and the cheapest per unit (1 is a perfect estimate), and the time
// the window's thread takes to plan a step on a design of 1,000 layers (three copies, pen 20, 64
// colours) against a 60 Hz frame: the painting itself then runs on a thread of its own.
//
// The track cases paint the largest figures a track makes (slow 100 and a pair that takes 144 laps
// to close) against the largest ring figure, which has as many points, round by round in the same
// run; the goal is 2.0 times the ring's time or less. The wheel cases do the same for a lobed and
// a polygon wheel against the round wheel's figure of as many points: the goal is 3.0 times.
//
// The play case times one frame of Play at the largest figure, at the player's 60 frames a second:
// the new segments painted onto the kept picture, and the screen update that shows the picture
// with the gears over it, against the 16.7 ms a frame lasts (the goal is 25 % of it or less).
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/geometry/figure_geometry.h"
#include "engine/paint/color_wheel.h"
#include "engine/paint/design_paint.h"
#include "engine/paint/figure.h"
#include "engine/paint/paint_cost.h"
#include "output/animation/gear_overlay.h"
#include "platform/canvas/raster_canvas.h"
#include "platform/fonts.h"
#include "platform/qt_color.h"
#include "ui/play/animation_player.h"
#include "ui/window/design_picture.h"

namespace {

struct BenchCase {
  const char* name;
  int32_t width, height, g1, g2, slow;
};

// The curve's geometry as the painter forms it, with the pen width a surface ends up with.
struct Shape {
  FigureGeometry figure;
  int32_t penWidth;
};

Shape ShapeOf(const BenchCase& c, const FigureSettings& s) {
  const FigureGeometry figure = MakeFigureGeometry(c.width, c.height, s);
  return {figure, std::max(1, figure.penWidth)};
}

volatile int64_t g_sink;

double ThreadMs() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double PaintMs(const BenchCase& c, const FigureSettings& s) {
  RasterCanvas canvas(c.width, c.height);
  const double start = ThreadMs();
  PaintFigure(canvas, c.width, c.height, 0, s);
  const double end = ThreadMs();
  g_sink = canvas.Pixel(c.height / 2, c.height / 2);
  return end - start;
}

double ScalarPointsMs(const Shape& p) {
  const double start = ThreadMs();
  int64_t sum = 0;
  for (int32_t i = 0; i <= p.figure.lastPoint; ++i) {
    const CurvePixel point = CurvePointAt(p.figure.curve, i);
    sum += point.x + point.y;
  }
  const double end = ThreadMs();
  g_sink = sum;
  return end - start;
}

double QPainterMs(const BenchCase& c, const Shape& p, const FigureSettings& s) {
  QImage image(c.width, c.height, QImage::Format_RGB32);
  image.fill(Qt::black);
  const double start = ThreadMs();
  {
    QPainter painter(&image);
    QPoint previous;
    for (int32_t i = 0; i <= p.figure.lastPoint; ++i) {
      const TColor color = WheelColor(i / s.colorStep / s.slow);
      painter.setPen(QPen(ToQColor(color), p.penWidth));
      const CurvePixel pixel = CurvePointAt(p.figure.curve, i);
      const QPoint point(pixel.x, pixel.y);
      if (i == 0) previous = point;
      painter.drawLine(previous, point);
      previous = point;
    }
  }
  const double end = ThreadMs();
  g_sink = image.pixel(c.height / 2, c.height / 2);
  return end - start;
}

// Ten single figures one after the other on one surface.
double TenFiguresMs(const BenchCase& c, const FigureSettings& s) {
  RasterCanvas canvas(c.width, c.height);
  const double start = ThreadMs();
  for (int k = 0; k < 10; ++k)
    PaintFigure(canvas, c.width, c.height, 0, s);
  const double end = ThreadMs();
  g_sink = canvas.Pixel(c.height / 2, c.height / 2);
  return end - start;
}

// The same figure as ten layers of one design, each turned 36 degrees further.
Design TenLayers(const BenchCase& c) {
  Design design;
  design.width = c.width;
  design.height = c.height;
  for (int k = 0; k < 10; ++k) {
    DesignLayer layer;
    layer.g1 = c.g1;
    layer.g2 = c.g2;
    layer.slow = c.slow;
    layer.turnCentidegrees = 3600 * k;
    design.layers.push_back(layer);
  }
  return design;
}

double DesignMs(const BenchCase& c, const Design& design) {
  RasterCanvas canvas(c.width, c.height);
  const double start = ThreadMs();
  PaintDesign(canvas, design);
  const double end = ThreadMs();
  g_sink = canvas.Pixel(c.height / 2, c.height / 2);
  return end - start;
}

// The window's times for one round: Draw of one layer on a fresh picture, then Add of the tenth
// layer and the Undo of that Add, with the pictures the window keeps.
struct WindowTimes {
  double draw, add, undo;
};

WindowTimes WindowMs(const BenchCase& c, const Design& tenLayers) {
  RasterCanvas shown(c.width, c.height);
  // Draw paints the very layer that Add adds.
  Design one = tenLayers;
  one.layers = {tenLayers.layers.back()};
  Design nine = tenLayers;
  nine.layers.resize(9);
  WindowTimes t{};
  {
    DesignPicture picture;
    const double start = ThreadMs();
    picture.Paint(shown, one);
    t.draw = ThreadMs() - start;
  }
  DesignPicture picture;
  picture.Paint(shown, nine);
  double start = ThreadMs();
  picture.Paint(shown, tenLayers);
  t.add = ThreadMs() - start;
  start = ThreadMs();
  picture.Paint(shown, nine);
  t.undo = ThreadMs() - start;
  g_sink = shown.Pixel(c.height / 2, c.height / 2);
  return t;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Play's frames at the largest figure: each the segments since the frame before, then the screen
// update (the picture drawn onto a window-sized surface, the gears over it), as the window does.
void PlayFrames(const BenchCase& c, int rounds) {
  Design design;
  design.width = c.width;
  design.height = c.height;
  DesignLayer layer;
  layer.g1 = c.g1;
  layer.g2 = c.g2;
  layer.slow = c.slow;
  design.layers = {layer};
  const AnimationTimeline timeline(design, AnimationPlayer::kSecondsPerLayer,
                                   AnimationPlayer::kFps);
  // Play's own schedule: the layer over its seconds.
  const auto perLayer =
      static_cast<int64_t>(AnimationPlayer::kSecondsPerLayer * AnimationPlayer::kFps);
  RasterCanvas picture(c.width, c.height, 0);
  QImage screen(c.width, c.height, QImage::Format_RGB32);
  std::vector<double> paintMs, screenMs;
  for (int round = 0; round < rounds; ++round) {
    picture = RasterCanvas(c.width, c.height, 0);
    int64_t drawn = 0;
    for (int64_t k = 1; k <= timeline.LayerFrames(perLayer); ++k) {
      const double start = ThreadMs();
      const int64_t reach = timeline.PointsAtFrameLayerByLayer(k, perLayer);
      PaintAnimationPoints(picture, design, timeline, drawn, reach);
      drawn = reach;
      const double painted = ThreadMs();
      QPainter painter(&screen);
      painter.drawImage(0, 0, picture.Image());
      PaintGearOverlay(painter, timeline.PoseAt(drawn - 1), 0xFFFFFF, c.width, c.height);
      painter.end();
      paintMs.push_back(painted - start);
      screenMs.push_back(ThreadMs() - painted);
    }
  }
  const double paint = Median(paintMs), shown = Median(screenMs);
  const double frameMs = 1000.0 / AnimationPlayer::kFps;
  std::printf(
      "play points=%lld frames=%lld points_per_frame=%lld segments_ms=%.2f screen_ms=%.2f "
      "frame_ms=%.2f ratio_to_frame=%.3f (goal <= 0.25 of %.1f ms)\n",
      static_cast<long long>(timeline.PointCount()),
      static_cast<long long>(timeline.LayerFrames(perLayer)),
      static_cast<long long>(timeline.PointCount() / timeline.LayerFrames(perLayer)), paint, shown,
      paint + shown, (paint + shown) / frameMs, frameMs);
}

// One layer of the window's picture size, in 64 colours.
Design CostLayer(int32_t g1, int32_t g2, int32_t slow, int32_t copies, int32_t pen) {
  Design design;
  design.width = 632;
  design.height = 453;
  design.legend = false;
  DesignLayer layer;
  layer.g1 = g1;
  layer.g2 = g2;
  layer.slow = slow;
  layer.copies = copies;
  layer.pen = pen;
  for (int32_t k = 0; k < kMaxLayerColors; ++k)
    layer.colors.push_back(0x102030 + k * 0x030507);
  design.layers = {layer};
  return design;
}

void PaintCostSpread(int rounds) {
  const Design layers[] = {CostLayer(100, 43, 1, 3, 1),    CostLayer(100, 43, 1, 3, 20),
                           CostLayer(143, 144, 100, 1, 1), CostLayer(143, 144, 100, 1, 20),
                           CostLayer(30, 144, 1, 50, 20),  CostLayer(128, 21, 10, 5, 5)};
  double dearest = 0;
  double cheapest = INFINITY;
  for (const Design& design : layers) {
    std::vector<double> ms;
    for (int round = 0; round < rounds; ++round) {
      RasterCanvas canvas(design.width, design.height, 0);
      const double start = ThreadMs();
      PaintDesignLayer(canvas, design, 0);
      ms.push_back(ThreadMs() - start);
      g_sink = canvas.Pixel(design.height / 2, design.height / 2);
    }
    const double perUnit =
        Median(ms) / static_cast<double>(LayerPaintCost(design, design.layers[0]).curveWork);
    dearest = std::max(dearest, perUnit);
    cheapest = std::min(cheapest, perUnit);
  }
  Design large = CostLayer(100, 43, 1, 3, 20);
  large.legend = true;
  for (int32_t k = 1; k < kMaxDesignLayers; ++k) {
    large.layers.push_back(large.layers.front());
    large.layers.back().turnCentidegrees = k % 360 * 100;
  }
  std::vector<double> planMs;
  double cost = 0;
  for (int round = 0; round < rounds; ++round) {
    const DesignPicture picture;
    const double start = ThreadMs();
    cost = picture.Plan(large).Cost();
    planMs.push_back(ThreadMs() - start);
  }
  const double plan = Median(planMs);
  const double frameMs = 1000.0 / AnimationPlayer::kFps;
  std::printf(
      "cost layers=%zu ns_per_unit_dearest=%.3f ns_per_unit_cheapest=%.3f spread=%.2f "
      "large_layers=%zu large_cost=%.3g large_plan_ms=%.2f plan_ratio_to_frame=%.3f "
      "large_at_once=%s\n",
      std::size(layers), dearest * 1e6, cheapest * 1e6, dearest / cheapest, large.layers.size(),
      cost, plan, plan / frameMs, cost <= kPaintAtOnceCost ? "yes" : "no");
}

// The largest figure on a five-sided polygon (wheel inside) and on a three-lobed track (outside),
// each against the ring figure of as many points.
void TrackCases(const BenchCase& ring, int rounds) {
  FigureSettings ringSettings;
  ringSettings.g1 = ring.g1;
  ringSettings.g2 = ring.g2;
  ringSettings.slow = ring.slow;
  FigureSettings polygon = ringSettings;
  polygon.g1 = 433;
  polygon.track = 1;
  polygon.sides = 5;
  polygon.corner = 150;
  FigureSettings lobed = ringSettings;
  lobed.g1 = 433;
  lobed.track = 2;
  lobed.sides = 3;
  lobed.corner = 100;
  lobed.bulge = 900;
  lobed.side = 1;
  const struct {
    const char* name;
    FigureSettings settings;
  } tracks[] = {{"polygon", polygon}, {"lobed", lobed}};
  for (const auto& track : tracks) {
    std::vector<double> trackMs, ringMs;
    for (int round = 0; round < rounds; ++round) {
      trackMs.push_back(PaintMs(ring, track.settings));
      ringMs.push_back(PaintMs(ring, ringSettings));
    }
    const double t = Median(trackMs), r = Median(ringMs);
    std::printf(
        "track %s points=%lld ring_points=%lld track_ms=%.1f ring_ms=%.1f ratio_to_ring=%.3f "
        "(goal <= 2.0)\n",
        track.name, static_cast<long long>(ShapeOf(ring, track.settings).figure.lastPoint) + 1,
        static_cast<long long>(ShapeOf(ring, ringSettings).figure.lastPoint) + 1, t, r, t / r);
  }
}

// The largest figure with a lobed and with a polygon wheel rolling outside the ring, against the
// round wheel's figure of as many points (144 laps of slow 100 either way).
void WheelCases(const BenchCase& ring, int rounds) {
  FigureSettings roundWheel;
  roundWheel.g1 = ring.g1;
  roundWheel.g2 = ring.g2;
  roundWheel.slow = ring.slow;
  roundWheel.side = 1;
  FigureSettings lobed = roundWheel;
  lobed.wheel = 2;
  lobed.wheelSides = 3;
  lobed.wheelCorner = 40;
  lobed.wheelBulge = 300;
  FigureSettings polygon = roundWheel;
  polygon.wheel = 1;
  polygon.wheelSides = 4;
  polygon.wheelCorner = 60;
  const struct {
    const char* name;
    FigureSettings settings;
  } wheels[] = {{"lobed", lobed}, {"polygon", polygon}};
  for (const auto& wheel : wheels) {
    std::vector<double> firstMs, againMs, roundMs;
    for (int round = 0; round < rounds; ++round) {
      // A wheel not painted before walks its points for the scale first; the last few wheels
      // are kept, so painting the same one again does not. The colour step's index is part of
      // the figure and changes nothing painted here.
      FigureSettings fresh = wheel.settings;
      fresh.colorStepIndex = round % 6;
      firstMs.push_back(PaintMs(ring, fresh));
      againMs.push_back(PaintMs(ring, fresh));
      roundMs.push_back(PaintMs(ring, roundWheel));
    }
    const double first = Median(firstMs), again = Median(againMs), r = Median(roundMs);
    std::printf(
        "wheel %s points=%lld round_points=%lld first_ms=%.1f again_ms=%.1f round_ms=%.1f "
        "ratio_to_round=%.3f again_ratio_to_round=%.3f (goal <= 3.0)\n",
        wheel.name, static_cast<long long>(ShapeOf(ring, wheel.settings).figure.lastPoint) + 1,
        static_cast<long long>(ShapeOf(ring, roundWheel).figure.lastPoint) + 1, first, again, r,
        first / r, again / r);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  SetUpFonts();
  int rounds = 5;
  for (int k = 1; k + 1 < argc; ++k) {
    if (std::strcmp(argv[k], "--rounds") == 0) {
      const char* text = argv[k + 1];
      const auto [end, error] = std::from_chars(text, text + std::strlen(text), rounds);
      if (error != std::errc() || *end != '\0' || rounds < 1) {
        std::fprintf(stderr, "--rounds takes a whole number from 1 up\n");
        return 2;
      }
    }
  }

  const BenchCase cases[] = {
      {"typical", 800, 600, 100, 43, 1},
      {"save", 1280, 960, 143, 144, 1},
      {"max", 632, 453, 143, 144, 100},
  };
  constexpr int kCases = sizeof(cases) / sizeof(cases[0]);
  std::vector<double> paint[kCases], scalar[kCases], qpainter[kCases];
  for (int round = 0; round < rounds; ++round) {
    for (int k = 0; k < kCases; ++k) {
      FigureSettings s;
      s.g1 = cases[k].g1;
      s.g2 = cases[k].g2;
      s.slow = cases[k].slow;
      const Shape shape = ShapeOf(cases[k], s);
      paint[k].push_back(PaintMs(cases[k], s));
      scalar[k].push_back(ScalarPointsMs(shape));
      qpainter[k].push_back(QPainterMs(cases[k], shape, s));
    }
  }
  for (int k = 0; k < kCases; ++k) {
    FigureSettings s;
    s.g1 = cases[k].g1;
    s.g2 = cases[k].g2;
    s.slow = cases[k].slow;
    const double paintMs = Median(paint[k]);
    const double scalarMs = Median(scalar[k]);
    const double qpainterMs = Median(qpainter[k]);
    std::printf(
        "%s points=%lld paint_ms=%.1f scalar_points_ms=%.1f qpainter_ms=%.1f "
        "ratio_to_scalar=%.3f speedup_vs_qpainter=%.1f\n",
        cases[k].name, static_cast<long long>(ShapeOf(cases[k], s).figure.lastPoint) + 1, paintMs,
        scalarMs, qpainterMs, paintMs / scalarMs, qpainterMs / paintMs);
  }

  // The largest figure.
  const BenchCase& largest = cases[2];
  FigureSettings s;
  s.g1 = largest.g1;
  s.g2 = largest.g2;
  s.slow = largest.slow;
  const Design design = TenLayers(largest);
  const Shape shape = ShapeOf(largest, s);
  std::vector<double> designMs, tenMs, scalarMs;
  for (int round = 0; round < rounds; ++round) {
    designMs.push_back(DesignMs(largest, design));
    tenMs.push_back(TenFiguresMs(largest, s));
    scalarMs.push_back(10 * ScalarPointsMs(shape));
  }
  const double d = Median(designMs), ten = Median(tenMs), points = Median(scalarMs);
  std::printf(
      "design layers=10 points=%lld design_ms=%.1f ten_figures_ms=%.1f scalar_points_ms=%.1f "
      "ratio_to_ten_figures=%.3f ratio_to_scalar=%.3f\n",
      10 * (static_cast<long long>(shape.figure.lastPoint) + 1), d, ten, points, d / ten,
      d / points);

  // The largest figure of all, on the window's picture.
  const BenchCase& window = cases[2];
  const Design windowLayers = TenLayers(window);
  std::vector<double> drawMs, addMs, undoMs;
  for (int round = 0; round < rounds; ++round) {
    const WindowTimes t = WindowMs(window, windowLayers);
    drawMs.push_back(t.draw);
    addMs.push_back(t.add);
    undoMs.push_back(t.undo);
  }
  const double draw = Median(drawMs), add = Median(addMs), undo = Median(undoMs);
  std::printf(
      "window layers=10 points_per_layer=%lld draw_ms=%.1f add_ms=%.1f undo_ms=%.1f "
      "add_ratio_to_draw=%.3f undo_ratio_to_draw=%.3f\n",
      static_cast<long long>(
          MakeFigureGeometry(window.width, window.height, FigureSettingsOf(windowLayers.layers[0]))
              .lastPoint) +
          1,
      draw, add, undo, add / draw, undo / draw);

  TrackCases(cases[2], rounds);
  WheelCases(cases[2], rounds);
  PaintCostSpread(rounds);
  PlayFrames(cases[2], rounds);
  return 0;
}
