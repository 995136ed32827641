// Turns the engine's plain font description into a QFont sized in device pixels, for every
// surface that draws text through Qt (the raster canvas and the printer page).
#pragma once

#include <QFont>
#include <QPaintDevice>

#include "engine/paint/canvas.h"

// Text cell height used for a font height of 0.
inline constexpr int kDefaultFontCellHeight = 12;
// Larger sizes are clamped: no surface shows more of a glyph than this, and font engines are
// not built for millions of pixels.
inline constexpr int kMaxFontPixelSize = 8192;

// A positive height is the cell height (ascent + descent, internal leading included) in device
// pixels: the largest pixel size whose metrics height does not exceed it is chosen, or the
// smallest size when none fits. Metrics heights are whole pixels and some are skipped (a font may
// go from 11 to 13), so the font's cell can be a pixel short of the asked height. A negative height
// is the character (em) height in pixels; 0 asks for the default cell height.
QFont ToQFont(const TFont& font, const QPaintDevice* device);
