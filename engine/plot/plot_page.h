// Paper for plotters: the named sheet sizes, and how a picture is scaled and centred on a sheet
// less its margins. Everything is in millimetres, y pointing down the page.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

struct PageSize {
  double width = 0;   // mm, portrait: width <= height for the named sizes
  double height = 0;  // mm
};

enum class PageOrientation { kPortrait, kLandscape, kAuto };

struct NamedPageSize {
  std::string_view name;
  PageSize size;
};

// Every named sheet, in the order the front ends offer them: the one list the options, the
// dialog and the completion read.
std::span<const NamedPageSize> NamedPageSizes();
// How a custom size is written, after the named ones.
inline constexpr std::string_view kCustomPageSizeForm = "WxHmm";
// The sizes a page takes, for messages: "A5, A4, ..., Tabloid or WxHmm".
std::string PageSizeChoices();

// A4, a4, Letter, ... or WxHmm ("300x200mm", decimals allowed); nullopt for anything else.
std::optional<PageSize> FindPageSize(std::string_view name);
// portrait, landscape or auto (any case); nullopt for anything else.
std::optional<PageOrientation> FindPageOrientation(std::string_view name);

// A picture of pictureWidth x pictureHeight units placed on a page: page mm = offset + scale *
// unit.
struct PageFit {
  PageSize page;  // turned as chosen
  double scale = 1;
  double offsetX = 0;
  double offsetY = 0;
};

// The page turned as asked (auto: the way that draws the picture larger, portrait on a tie), the
// picture scaled to fit inside the margins on every side and centred. nullopt when the margins
// leave no room or a size is not positive.
std::optional<PageFit> FitOnPage(PageSize page, PageOrientation orientation, double marginMm,
                                 double pictureWidth, double pictureHeight);

// A part of a picture, in its units (y down): what holds the ink.
struct PictureBox {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// The box grown to hold (x, y); a first point makes it.
void ExtendBox(std::optional<PictureBox>& box, double x, double y);

// The same for a box within the picture: the box fills the margins and is centred on the page,
// whatever of the picture lies outside it. A box without width or without height (a straight
// line) is scaled by its other side. nullopt when the margins leave no room or the box is a
// point.
std::optional<PageFit> FitBoxOnPage(PageSize page, PageOrientation orientation, double marginMm,
                                    const PictureBox& box);
