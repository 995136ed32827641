// Test support for suites that use Qt's types: readable QStrings in failure messages, comparing
// images pixel by pixel, and the picture Draw leaves.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QStringList>
#include <ostream>

#include "engine/paint/color_wheel.h"
#include "engine/paint/figure.h"
#include "platform/canvas/raster_canvas.h"

inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* out) {
  *out << '[' << texts.join(QStringLiteral(", ")).toStdString() << ']';
}

// Same size and the same colour in every pixel, whatever the two formats; names the first
// difference.
inline testing::AssertionResult SameImage(const QImage& actual, const QImage& expected) {
  const QImage a = actual.convertToFormat(QImage::Format_RGB32);
  const QImage e = expected.convertToFormat(QImage::Format_RGB32);
  if (a.size() != e.size()) {
    return testing::AssertionFailure()
           << "size " << a.width() << "x" << a.height() << " vs " << e.width() << "x" << e.height();
  }
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != e.pixel(x, y)) {
        return testing::AssertionFailure()
               << "first difference at (" << x << ", " << y << "): " << std::hex << a.pixel(x, y)
               << " vs " << e.pixel(x, y);
      }
    }
  }
  return testing::AssertionSuccess();
}

// What Draw leaves on a w x h picture: the whole surface cleared to the background, then the
// figure.
inline QImage DrawnPicture(int w, int h, int32_t background, const FigureSettings& settings) {
  RasterCanvas canvas(w, h);
  const TColor color = BackgroundColor(background);
  canvas.SetPenColor(color);
  canvas.SetBrushColor(color);
  canvas.Rectangle(0, 0, w, h);
  PaintFigure(canvas, w, h, background, settings);
  return canvas.Image().convertToFormat(QImage::Format_RGB32);
}
