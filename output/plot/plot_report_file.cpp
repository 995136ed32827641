/*
 * Turns a finished plot report into text or JSON, and a map of crossings into a PNG heat map. The
 * two report writers take the figures as given and add up only the pens' pen-up travel; the text
 * rounds them for reading, while the JSON passes the doubles on unrounded. The heat map settles
 * its scale first, then paints its pixels from the squares they cover and encodes the image in
 * memory. Nothing is kept between calls, so they may come in any order.
 */
#include "output/plot/plot_report_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/error.h"

namespace {

// Red sits in the lowest byte of a TColor, so 0x0000FF gives "#ff0000". The buffer holds exactly
// the seven characters and the terminator.
std::string Hex(TColor color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF,
                (color >> 16) & 0xFF);
  return text;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  // Adding 0.0 turns a negative zero into a plain one, which would otherwise print with a minus
  // sign.
  std::snprintf(text, sizeof text, "%.*f", decimals, value + 0.0);
  return text;
}

std::string Duration(double seconds) {
  // Rounded before it is split, so that 59.6 gives "1 min 0 s" and not "60 s". Minutes are shown
  // whenever hours are, even at 0: 3605 gives "1 h 0 min 5 s".
  const int64_t whole = std::llround(seconds);
  const int64_t h = whole / 3600, m = whole / 60 % 60, s = whole % 60;
  std::string out;
  if (h > 0) out += std::to_string(h) + " h ";
  if (h > 0 || m > 0) out += std::to_string(m) + " min ";
  return out + std::to_string(s) + " s";
}

double UpTotal(const PlotReport& report) {
  double up = 0;
  for (const PenReport& pen : report.pens)
    up += pen.upMm;
  return up;
}

// "12.5 mm (20%) less than in", "12.5 mm (20%) more than in" or "the same as in", as the
// figures are shown: a difference that rounds to 0.0 mm is none.
std::string Comparison(const PlotReport& report) {
  const double saved = report.savedUpMm;
  if (Fixed(std::abs(saved), 1) == "0.0") return "the same as in";
  // A share of the curve-order travel: 12.5 mm saved out of 62.5 mm is 20%. With no such travel to
  // divide by, it is 0.
  const double share =
      report.curveOrderUpMm > 0 ? 100 * std::abs(saved) / report.curveOrderUpMm : 0;
  return Fixed(std::abs(saved), 1) + " mm (" + Fixed(share, 0) + "%) " +
         (saved > 0 ? "less" : "more") + " than in";
}

// A figure as the report shows it: up to `decimals` places, no trailing zeros ("0.15", "1000").
std::string Short(double value, int decimals) {
  std::string text = Fixed(value, decimals);
  // Only zeros after a point may go: without this check "1000" would shrink to "1". "2.000" is cut
  // to "2." and then loses the point.
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace

std::string FormatPlotReportText(const PlotReport& report, PageSize page, const PlotMotion& motion,
                                 bool legendPen) {
  std::string out =
      "Plot on a " + Fixed(page.width, 1) + " x " + Fixed(page.height, 1) + " mm page\n";
  char line[160];
  // The column widths repeat those of the rows below, so change both together.
  std::snprintf(line, sizeof line, "%4s  %-8s %8s %12s %12s\n", "pen", "colour", "strokes",
                "pen-down mm", "pen-up mm");
  out += line;
  for (size_t n = 0; n < report.pens.size(); ++n) {
    const PenReport& pen = report.pens[n];
    std::snprintf(line, sizeof line, "%4zu  %-8s %8lld %12.1f %12.1f%s\n", n + 1,
                  Hex(pen.color).c_str(), static_cast<long long>(pen.strokes), pen.downMm, pen.upMm,
                  legendPen && n + 1 == report.pens.size() ? "  (legend)" : "");
    out += line;
  }
  const double up = UpTotal(report);
  out += "Pen changes: " + std::to_string(report.penChanges) + "\n";
  out += "Pen lifts: " + std::to_string(report.lifts) + "\n";
  // An infinite acceleration stands for none and is put in words, as the number would print as
  // "inf".
  out += "Time at " + Fixed(motion.downSpeed, 0) + " mm/s down and " + Fixed(motion.upSpeed, 0) +
         " mm/s up, " +
         (std::isinf(motion.accel) ? std::string("no acceleration")
                                   : Short(motion.accel, 0) + " mm/s² acceleration") +
         " and " + Short(motion.penDelay, 3) + " s a lift or drop: " + Duration(report.seconds) +
         "\n";
  out += "Pen-up travel: " + Fixed(up, 1) + " mm, " + Comparison(report) + " curve order (" +
         Fixed(report.curveOrderUpMm, 1) + " mm)\n";
  out += "Most crossings of any 1 mm square: " + std::to_string(report.maxCrossings) + "\n";
  const PlotCleanup& c = report.cleanup;
  out += "Short runs drawn with the pen before them: " + std::to_string(c.mergedRuns) + " (" +
         Fixed(c.mergedMm, 1) + " mm)\n";
  out += "Segments over others left out: " + std::to_string(c.droppedSegments) + " (" +
         Fixed(c.droppedMm, 1) + " mm)\n";
  return out;
}

std::string FormatPlotReportJson(const PlotReport& report, PageSize page, const PlotMotion& motion,
                                 bool legendPen) {
  QJsonArray pens;
  for (size_t n = 0; n < report.pens.size(); ++n) {
    const PenReport& pen = report.pens[n];
    // The cast is needed because a size_t converts equally well to several of QJsonValue's number
    // types, which is ambiguous.
    pens.append(QJsonObject{
        {"pen", static_cast<qint64>(n + 1)},
        {"colour", QString::fromStdString(Hex(pen.color))},
        {"legend", legendPen && n + 1 == report.pens.size()},
        {"strokes", static_cast<qint64>(pen.strokes)},
        {"pen_down_mm", pen.downMm},
        {"pen_up_mm", pen.upMm},
    });
  }
  const QJsonObject root{
      {"page_mm", QJsonArray{page.width, page.height}},
      {"pens", pens},
      {"pen_changes", static_cast<qint64>(report.penChanges)},
      {"pen_lifts", static_cast<qint64>(report.lifts)},
      {"speed_mm_per_s", QJsonObject{{"down", motion.downSpeed}, {"up", motion.upSpeed}}},
      // JSON has no infinity: no acceleration is null.
      {"accel_mm_per_s2", std::isinf(motion.accel) ? QJsonValue() : QJsonValue(motion.accel)},
      {"pen_delay_s", motion.penDelay},
      {"seconds", report.seconds},
      {"pen_up_mm", UpTotal(report)},
      {"curve_order_pen_up_mm", report.curveOrderUpMm},
      {"pen_up_saved_mm", report.savedUpMm},
      {"max_crossings_per_mm2", report.maxCrossings},
      {"merged_runs", static_cast<qint64>(report.cleanup.mergedRuns)},
      {"merged_mm", report.cleanup.mergedMm},
      {"dropped_segments", static_cast<qint64>(report.cleanup.droppedSegments)},
      {"dropped_mm", report.cleanup.droppedMm},
  };
  return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

HeatMapScale ChooseHeatMapScale(const CrossingMap& crossings) {
  HeatMapScale scale;
  const int64_t columns = crossings.columns, rows = crossings.rows;
  // Tries 4, 2, then 1. A sheet of 2000 x 3000 mm needs 96 million pixels at 4 and 24 million at
  // 2, both over the limit, and settles at 1 with 6 million. If even 1 is too many, the loop still
  // ends with 1 and the step below coarsens it.
  for (int32_t k = kHeatMapPixelsPerMm; k >= 1; k /= 2) {
    scale.pixelsPerMm = k;
    if (columns * rows * k * k <= kMaxHeatMapPixels) break;
  }
  // Divides rounding up, so that a partly filled last block still gets its pixel: 10 mm at 4 mm a
  // pixel makes 3.
  auto pixels = [&](int32_t n) { return ((columns + n - 1) / n) * ((rows + n - 1) / n); };
  if (scale.pixelsPerMm == 1) {
    // For 6000 x 6000 mm, n = 1 gives 36 million pixels and n = 2 gives 9 million, which fits.
    while (pixels(scale.mmPerPixel) > kMaxHeatMapPixels)
      ++scale.mmPerPixel;
  }
  const int32_t n = scale.mmPerPixel;
  // One of the two factors is always 1, since n grows only at one pixel a millimetre.
  scale.width = static_cast<int32_t>((columns + n - 1) / n) * scale.pixelsPerMm;
  scale.height = static_cast<int32_t>((rows + n - 1) / n) * scale.pixelsPerMm;
  return scale;
}

std::vector<uint8_t> EncodeHeatMapPng(const CrossingMap& crossings) {
  const HeatMapScale scale = ChooseHeatMapScale(crossings);
  const int32_t k = scale.pixelsPerMm, n = scale.mmPerPixel;
  QImage image(scale.width, scale.height, QImage::Format_RGB32);
  // QImage is null when its memory cannot be had, and also when a side is 0.
  if (image.isNull()) throw GyrelError(kOutOfResourcesMessage);
  const double most = std::max(1, crossings.Largest());
  for (int32_t row = 0; row * n < crossings.rows; ++row) {
    for (int32_t column = 0; column * n < crossings.columns; ++column) {
      // The most crossed square millimetre the pixel stands for.
      int32_t crossed = 0;
      // The upper bounds are clipped to the map, because the last block may reach past its edge.
      for (int32_t y = row * n; y < std::min(crossings.rows, (row + 1) * n); ++y) {
        for (int32_t x = column * n; x < std::min(crossings.columns, (column + 1) * n); ++x)
          crossed = std::max(crossed, crossings.At(x, y));
      }
      QRgb colour = qRgb(255, 255, 255);
      if (crossed > 0) {
        // 0..1 on a square root, so that the few hot squares do not wash out the rest.
        const double t = std::sqrt(crossed / most);
        // Pale yellow to red over the first two thirds, red to black after.
        if (t < 2.0 / 3) {
          // With 4 crossings where the most is 16, t is 0.5 and u is 0.75, giving the colour (255,
          // 60, 40).
          const double u = t * 1.5;
          colour = qRgb(255, static_cast<int>(240 * (1 - u)), static_cast<int>(160 * (1 - u)));
        } else {
          // At t = 2/3 u is 0 and the colour is pure red, where the first ramp ends too, so there
          // is no visible jump between them.
          const double u = (t - 2.0 / 3) * 3;
          colour = qRgb(static_cast<int>(255 * (1 - u)), 0, 0);
        }
      }
      for (int32_t y = 0; y < k; ++y) {
        // Format_RGB32 stores one QRgb a pixel, which is what allows the cast. The row is fetched
        // through scanLine since its address is Qt's to decide.
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(row * k + y));
        std::fill(line + column * k, line + column * k + k, colour);
      }
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  // The writer reports failure only through its result, so an unchecked one would pass on an empty
  // or broken PNG.
  if (!writer.write(image)) throw GyrelError(kOutOfResourcesMessage);
  return {bytes.begin(), bytes.end()};
}
