// What the window's picture should hold: the engine's own painting of a design, and the check
// that the window shows a design, layers and pixels alike.
#pragma once

#include <gtest/gtest.h>
#include <QImage>

#include "engine/paint/design_paint.h"
#include "output/design/design_text.h"
#include "platform/canvas/raster_canvas.h"
#include "tests/support/qt_test_support.h"
#include "ui/window/Unit1.h"

// What the engine paints for `design` on a w x h picture cleared to its background.
inline QImage EnginePicture(Design design, int w, int h) {
  design.width = w;
  design.height = h;
  RasterCanvas canvas(w, h, DesignBackgroundColor(design.background));
  PaintDesign(canvas, design);
  return canvas.Image().convertToFormat(QImage::Format_RGB32);
}

// The window's design has the expected layers and its picture is the engine's painting of them.
inline testing::AssertionResult WindowShows(const TForm1& form, const Design& expected) {
  if (!form.CurrentDesign()) return testing::AssertionFailure() << "no design";
  if (form.CurrentDesign()->layers != expected.layers)
    return testing::AssertionFailure() << "layers differ:\n"
                                       << FormatDesign(*form.CurrentDesign()) << "\nvs\n"
                                       << FormatDesign(expected);
  const QImage& picture = form.Picture();
  return SameImage(picture, EnginePicture(expected, picture.width(), picture.height()));
}
