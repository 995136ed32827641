// A design: several figures in one picture, each turned, repeated, scaled and coloured its own
// way, drawn bottom layer first over one background. A design of one plain layer is exactly the
// single figure the program has always drawn.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/design/figure_model.h"
#include "engine/paint/canvas.h"

// One figure of a design: the figure plus how it is placed and coloured.
struct DesignLayer : Figure {
  // Angles are kept in hundredths of a degree so that the text form round-trips exactly.
  int32_t turnCentidegrees = 0;  // -36000..36000: the whole figure turned about its centre
  int32_t copies = 1;            // 1..360
  // -36000..36000: each copy turned this much further than the one before; empty means
  // 360 / copies, which hundredths cannot always hold exactly.
  std::optional<int32_t> everyCentidegrees;
  int32_t scalePercent = 100;  // 5..100: shrunk about the centre of its square
  int32_t pen = 1;             // 1..20: multiplies the painter's pen width
  bool hidden = false;         // kept in the design, left out of every picture
  // Empty: the 20-colour wheel. Otherwise 1..64 colours walked as the wheel is.
  std::vector<TColor> colors;

  bool operator==(const DesignLayer&) const = default;
};

enum class BackgroundKind { kBlack, kWhite, kColor, kNone };

struct DesignBackground {
  BackgroundKind kind = BackgroundKind::kBlack;
  TColor color = 0;  // used with kColor only, 0x00BBGGRR

  bool operator==(const DesignBackground&) const = default;
};

struct Design {
  DesignBackground background;
  int32_t width = 800;   // 16..16384
  int32_t height = 600;  // 16..16384
  bool legend = true;
  std::vector<DesignLayer> layers;  // bottom first
  // The seed a surprise design was chosen with, kept in its text so that it can be made again.
  std::optional<uint64_t> surpriseSeed;

  bool operator==(const Design&) const = default;
};

inline constexpr int32_t kMaxDesignLayers = 1000;
inline constexpr int64_t kMaxDesignPoints = 50'000'000;
inline constexpr int32_t kMaxLayerColors = 64;
