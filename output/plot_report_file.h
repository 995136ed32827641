// The plot report as a person reads it (text), as a program reads it (JSON), and its heat map of
// crossings as a PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/plot_report.h"

struct PlotReportSpeeds {
  double down = 25;  // mm/s
  double up = 75;    // mm/s
};

std::string FormatPlotReportText(const PlotReport& report, PageSize page, PlotReportSpeeds speeds,
                                 bool legendPen);
std::string FormatPlotReportJson(const PlotReport& report, PageSize page, PlotReportSpeeds speeds,
                                 bool legendPen);

// Pixels per millimetre of the heat map.
inline constexpr int32_t kHeatMapPixelsPerMm = 4;

// White where no stroke passes, through yellow and red to black at the most crossed square.
std::vector<uint8_t> EncodeHeatMapPng(const CrossingMap& crossings);
