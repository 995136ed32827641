// The item texts of the window's colour-step, side and movement choices, as plain data that both
// front ends share: the texts reach the legend, and an item's index names it in a file name.
#pragma once

#include <array>
#include <string_view>

// Degrees of arm travel per wheel colour; the legend shows the text, the painter its number.
inline constexpr std::array<std::string_view, 6> kColorStepTexts = {"1", "2", "3", "6", "9", "18"};
// Where the moving gear rolls: index 0 inside the fixed gear, 1 outside.
inline constexpr std::array<std::string_view, 2> kSideTexts = {"in", "out"};
// Index 0 slips, 1 rolls on its teeth.
inline constexpr std::array<std::string_view, 2> kMovementTexts = {"Slipping", "Real"};
