// The plot report as a person reads it (text), as a program reads it (JSON), and its heat map of
// crossings as a PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/plot/plot_report.h"

// `motion`: what report.seconds was reckoned with.
std::string FormatPlotReportText(const PlotReport& report, PageSize page, const PlotMotion& motion,
                                 bool legendPen);
std::string FormatPlotReportJson(const PlotReport& report, PageSize page, const PlotMotion& motion,
                                 bool legendPen);

// Pixels per millimetre of the heat map, on sheets where that keeps within kMaxHeatMapPixels.
inline constexpr int32_t kHeatMapPixelsPerMm = 4;
// The most pixels a heat map has (4096 x 4096: an A0 sheet at 4 a millimetre).
inline constexpr int64_t kMaxHeatMapPixels = int64_t{4096} * 4096;

// How the map's pixels stand for the sheet's square millimetres: 4, 2 or 1 pixels a millimetre,
// the most that keep within kMaxHeatMapPixels; past that, one pixel for each n x n millimetres
// (n the least that keeps within), showing the most crossed of them.
struct HeatMapScale {
  int32_t pixelsPerMm = kHeatMapPixelsPerMm;
  int32_t mmPerPixel = 1;
  int32_t width = 0;  // pixels
  int32_t height = 0;
};
HeatMapScale ChooseHeatMapScale(const CrossingMap& crossings);

// White where no stroke passes, through yellow and red to black at the most crossed square.
std::vector<uint8_t> EncodeHeatMapPng(const CrossingMap& crossings);
