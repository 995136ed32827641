// How the plot files write their millimetres: to a micrometre, without trailing zeros.
#pragma once

#include <string>

// `value` to three decimals, trailing zeros and a bare point left out; never "-0".
void AppendPlotNumber(std::string& out, double value);
std::string PlotNumber(double value);
