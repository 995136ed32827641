/*
 * Looks up sheets by name or by a written custom size, and works out the scale and offset that put
 * a picture on one. A PageSize from FindPageSize goes into FitBoxOnPage, which turns the sheet,
 * asks FitScale how large the box can be drawn and centres it; FitOnPage is the same step for a
 * picture whose corner is at 0, 0. ExtendBox gathers points into the box beforehand. Refusals come
 * back as nullopt, and the only shared data is the constant sheet table.
 */
#include "engine/plot/plot_page.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// ISO 216 and the North American sheets (8.5 x 11, 8.5 x 14 and 11 x 17 inches).
constexpr std::array<NamedPageSize, 7> kPages = {{
    {"A5", {148, 210}},
    {"A4", {210, 297}},
    {"A3", {297, 420}},
    {"A2", {420, 594}},
    {"Letter", {215.9, 279.4}},
    {"Legal", {215.9, 355.6}},
    {"Tabloid", {279.4, 431.8}},
}};

// The largest side a custom page takes: 10 m, far beyond any plotter, small enough that the
// plotter units (0.025 mm) fit in 32 bits.
constexpr double kMaxPageSide = 10'000;

// The sizes are compared first because std::equal reads as many characters of b as a has.
// std::tolower is undefined for negative values, hence the casts to unsigned char.
bool SameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// A plain decimal: digits with at most one point, no sign, no exponent.
std::optional<double> ReadLength(std::string_view text) {
  // std::from_chars alone would also take a minus sign, an exponent, "inf" and "nan"; this filter
  // keeps them out.
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos) {
    return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing must reach the end of the text: "1.2.3" stops at the second point and is refused, and
  // a lone "." is an error.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (!(value > 0) || value > kMaxPageSide) return std::nullopt;
  return value;
}

// How large w x h can be drawn inside the margins: 0 when they leave no room, infinite for a
// point. A side of 0 does not bind.
double FitScale(PageSize page, double margin, double w, double h) {
  // The margin comes off both ends of each side: A4 with a margin of 10 leaves 190 x 277, so a 100
  // x 100 picture gets min(1.9, 2.77) = 1.9.
  const double roomWidth = page.width - 2 * margin, roomHeight = page.height - 2 * margin;
  if (!(roomWidth > 0) || !(roomHeight > 0)) return 0;
  double scale = std::numeric_limits<double>::infinity();
  if (w > 0) scale = std::min(scale, roomWidth / w);
  if (h > 0) scale = std::min(scale, roomHeight / h);
  return scale;
}

}  // namespace

std::span<const NamedPageSize> NamedPageSizes() {
  return kPages;
}

std::string PageSizeChoices() {
  std::string text;
  for (const NamedPageSize& page : kPages) {
    text += page.name;
    text += ", ";
  }
  // Drops the ", " after the last name; the table is never empty, so there are always two
  // characters to drop.
  text.resize(text.size() - 2);
  return text + " or " + std::string(kCustomPageSizeForm);
}

std::optional<PageSize> FindPageSize(std::string_view name) {
  for (const NamedPageSize& page : kPages) {
    if (SameWord(page.name, name)) return page.size;
  }
  // The size test comes first, since size() - 2 would wrap round on a shorter name.
  if (name.size() < 2 || !SameWord(name.substr(name.size() - 2), "mm")) return std::nullopt;
  const std::string_view sides = name.substr(0, name.size() - 2);
  // Splits at the first x, so a second one ends up in the height, where ReadLength refuses it, as
  // it does spaces and empty sides.
  const size_t x = sides.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  const std::optional<double> width = ReadLength(sides.substr(0, x));
  const std::optional<double> height = ReadLength(sides.substr(x + 1));
  if (!width || !height) return std::nullopt;
  return PageSize{*width, *height};
}

std::optional<PageOrientation> FindPageOrientation(std::string_view name) {
  if (SameWord(name, "portrait")) return PageOrientation::kPortrait;
  if (SameWord(name, "landscape")) return PageOrientation::kLandscape;
  if (SameWord(name, "auto")) return PageOrientation::kAuto;
  return std::nullopt;
}

std::optional<PageFit> FitOnPage(PageSize page, PageOrientation orientation, double marginMm,
                                 double pictureWidth, double pictureHeight) {
  // Stricter than FitBoxOnPage, which takes a box with one side of 0. Written as negations so that
  // NaN is refused too.
  if (!(pictureWidth > 0) || !(pictureHeight > 0)) return std::nullopt;
  return FitBoxOnPage(page, orientation, marginMm, {0, 0, pictureWidth, pictureHeight});
}

void ExtendBox(std::optional<PictureBox>& box, double x, double y) {
  if (!box) {
    box = PictureBox{x, y, x, y};
    return;
  }
  box->left = std::min(box->left, x);
  box->top = std::min(box->top, y);
  box->right = std::max(box->right, x);
  box->bottom = std::max(box->bottom, y);
}

std::optional<PageFit> FitBoxOnPage(PageSize page, PageOrientation orientation, double marginMm,
                                    const PictureBox& box) {
  const double width = box.right - box.left, height = box.bottom - box.top;
  if (!(width >= 0) || !(height >= 0) || !(marginMm >= 0)) return std::nullopt;
  // Sorting the sides makes the result independent of how the sheet was written: 300 x 200 becomes
  // 200 x 300 here.
  const PageSize portrait{std::min(page.width, page.height), std::max(page.width, page.height)};
  const PageSize landscape{portrait.height, portrait.width};
  PageSize chosen = page;
  switch (orientation) {
    case PageOrientation::kPortrait:
      chosen = portrait;
      break;
    case PageOrientation::kLandscape:
      chosen = landscape;
      break;
    case PageOrientation::kAuto:
      // A 200 x 100 picture on A4 with a margin of 10 gets 0.95 upright and 1.385 sideways, so the
      // sheet is turned.
      chosen =
          FitScale(landscape, marginMm, width, height) > FitScale(portrait, marginMm, width, height)
              ? landscape
              : portrait;
      break;
  }
  const double scale = FitScale(chosen, marginMm, width, height);
  // A scale of 0 means the margins left no room, an infinite one that the box is a point.
  if (!(scale > 0) || !std::isfinite(scale)) return std::nullopt;
  PageFit fit;
  fit.page = chosen;
  fit.scale = scale;
  // Half the leftover paper, less where the scaled box begins. For a width of 297, a scale of
  // 1.385 and a box from 50 to 250, that is 10 - 69.25 = -59.25, which puts the box's left edge at
  // 10 mm.
  fit.offsetX = (chosen.width - scale * width) / 2 - scale * box.left;
  fit.offsetY = (chosen.height - scale * height) / 2 - scale * box.top;
  return fit;
}
