// Times PaintFigure on the raster surface against two baselines measured in the same run: a
// plain loop that only computes the curve's points with scalar sin and cos, and the typical Qt
// loop (setPen + drawLine per point on a QImage). Rounds alternate between the three so that
// machine noise hits them alike; the medians are printed, one line per case. Times are the
// thread's CPU time, so other programs on a shared machine do not inflate them.
#include <QColor>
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
#include <numbers>
#include <string>
#include <vector>

#include "engine/color_wheel.h"
#include "engine/figure.h"
#include "engine/gear.h"
#include "platform/fonts.h"
#include "platform/raster_canvas.h"

namespace {

struct BenchCase {
  const char* name;
  int32_t width, height, g1, g2, slow;
};

// What every point of the curve shares, formed as the painter forms it.
struct Shape {
  int32_t last;  // index of the last point
  double h, d, r2, f, sigma, g1, g2, movement, slow;
  int32_t penWidth;
};

Shape ShapeOf(const BenchCase& c, const FigureSettings& s) {
  const int32_t n = CycleCount(s.g1, s.g2);
  const int32_t m = static_cast<int32_t>(std::nearbyint(c.height * (1.0 / 21)));
  const int32_t h = c.height / 2;
  const int32_t g = s.side == 0 ? (s.g1 < s.g2 ? 2 * s.g2 - s.g1 : s.g1) : s.g1 + 2 * s.g2;
  const double outer = h - m;
  const double r1 = (s.g1 * outer) / g;
  const double r2 = (s.g2 * outer) / g;
  const int32_t sigma = 2 * s.side - 1;
  return {s.slow * 360 * n,
          static_cast<double>(h),
          sigma * r2 + r1,
          r2,
          s.hole / 10.0,
          static_cast<double>(sigma),
          static_cast<double>(s.g1),
          static_cast<double>(s.g2),
          static_cast<double>(s.movement),
          static_cast<double>(s.slow),
          std::max(1, c.width / 1200)};
}

inline void PointOf(const Shape& p, int32_t i, int32_t& x, int32_t& y) {
  const double t = (i * (std::numbers::pi / 180)) / p.slow;
  const double phi = ((p.sigma * t) * p.g1) / p.g2 + p.movement * t;
  const double xc = std::cos(t) * p.d + p.h;
  const double yc = std::sin(t) * p.d + p.h;
  x = static_cast<int32_t>(std::nearbyint((std::cos(phi) * p.r2) * p.f + xc));
  y = static_cast<int32_t>(std::nearbyint((std::sin(phi) * p.r2) * p.f + yc));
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
  for (int32_t i = 0; i <= p.last; ++i) {
    int32_t x, y;
    PointOf(p, i, x, y);
    sum += x + y;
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
    for (int32_t i = 0; i <= p.last; ++i) {
      const TColor color = WheelColor(i / s.colorStep / s.slow);
      painter.setPen(QPen(QColor(color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF), p.penWidth));
      int32_t x, y;
      PointOf(p, i, x, y);
      const QPoint point(x, y);
      if (i == 0) previous = point;
      painter.drawLine(previous, point);
      previous = point;
    }
  }
  const double end = ThreadMs();
  g_sink = image.pixel(c.height / 2, c.height / 2);
  return end - start;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  InstallFontSubstitutes();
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
        cases[k].name, static_cast<long long>(ShapeOf(cases[k], s).last) + 1, paintMs, scalarMs,
        qpainterMs, paintMs / scalarMs, qpainterMs / paintMs);
  }
  return 0;
}
