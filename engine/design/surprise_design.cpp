#include "engine/design/surprise_design.h"

#include <array>
#include <numeric>

#include "engine/geometry/track.h"

namespace {

constexpr TColor Rgb(uint32_t rgb) {
  // TColor is 0x00BBGGRR.
  return ((rgb & 0xff) << 16) | (rgb & 0xff00) | ((rgb >> 16) & 0xff);
}

// Palettes whose colours go together on the black background: neighbours on the colour wheel, or
// a colour and its opposite. Empty: the program's own 20-colour wheel.
const std::array<std::vector<TColor>, 8>& Palettes() {
  static const std::array<std::vector<TColor>, 8> palettes = {{
      {},
      {Rgb(0xff7a00), Rgb(0xffc200), Rgb(0xff3d3d)},
      {Rgb(0x00c2ff), Rgb(0x3d7aff), Rgb(0x7a3dff)},
      {Rgb(0x3dff7a), Rgb(0x00ffc2), Rgb(0xc2ff3d)},
      {Rgb(0xff3dc2), Rgb(0xc23dff), Rgb(0xff7ad9)},
      {Rgb(0xffc200), Rgb(0x3d7aff)},
      {Rgb(0x00ffc2), Rgb(0xff3d7a)},
      {Rgb(0xffffff), Rgb(0x9ad9ff), Rgb(0x3d9aff)},
  }};
  return palettes;
}

// A ring's pair: G1 ≠ G2 and 2..24 laps, so the figure neither closes at once nor takes so long
// that its lines fill the picture.
void ChooseGears(SurpriseRandom& random, DesignLayer& layer) {
  for (;;) {
    layer.g1 = random.Between(40, 144);
    layer.g2 = random.Between(10, 120);
    const int32_t laps = layer.g2 / std::gcd(layer.g1, layer.g2);
    if (layer.g1 != layer.g2 && laps >= 2 && laps <= 24) return;
  }
}

DesignLayer ChooseLayer(SurpriseRandom& random, int32_t index) {
  DesignLayer layer;
  ChooseGears(random, layer);
  layer.side = random.Between(0, 3) == 0 ? 1 : 0;  // mostly inside, as the toy is used
  layer.hole = random.Between(4, 10);
  layer.colorStepIndex = random.Between(0, 5);
  // One time in five a track of another shape, kept only where it can take the wheel.
  if (random.Between(0, 4) == 0) {
    DesignLayer track = layer;
    track.track = random.Between(1, 2);
    track.sides = random.Between(3, 6);
    track.corner =
        random.Between(track.g2 + 1, track.g1 - 1 > track.g2 + 1 ? track.g1 - 1 : track.g2 + 1);
    track.bulge = track.g1 + random.Between(20, 200);
    if (TrackRefusal(track).empty()) layer = track;
  }
  layer.colors = Palettes()[random.Between(0, static_cast<int32_t>(Palettes().size()) - 1)];
  // Copies now and then, evenly round; the upper layers a little smaller so the lower show.
  constexpr int32_t kCopies[] = {1, 1, 1, 2, 3, 4, 6};
  layer.copies = kCopies[random.Between(0, 6)];
  layer.turnCentidegrees = random.Between(0, 23) * 1500;
  layer.scalePercent = 100 - index * random.Between(15, 30);
  return layer;
}

}  // namespace

uint64_t SurpriseRandom::Next() {
  uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

int32_t SurpriseRandom::Between(int32_t lo, int32_t hi) {
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
  return static_cast<int32_t>(lo + static_cast<int64_t>(Next() % span));
}

Design SurpriseDesign(uint64_t seed) {
  SurpriseRandom random(seed);
  Design design;
  const int32_t layers = random.Between(1, 3);
  for (int32_t n = 0; n < layers; ++n)
    design.layers.push_back(ChooseLayer(random, n));
  return design;
}
