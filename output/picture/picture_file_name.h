// The name a saved picture (and a print job) gets: the settings that shape the curve spelled out
// as Gyrel<G1><G2>_<Hole><step><side><movement>.bmp.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/design/figure_model.h"

// The decimal text of `number` with zeros in front up to `width` characters, but never more than
// six zeros; the number itself is never cut, and a minus sign stays behind the zeros ("0-5").
std::string ZeroPad(int32_t number, int32_t width);

// One figure field of the name, in the name's order. The writer, the reader of a name and a
// sweep's check for clashing names all go through this table, so a field the name comes to carry
// is one more row.
struct PictureNameField {
  int32_t Figure::*field;
  std::string_view before;  // what the name has just before the field
  int32_t digits;           // padded with zeros to this; an item's index is one digit
};
inline constexpr std::string_view kPictureNamePrefix = "Gyrel";
std::span<const PictureNameField> PictureNameFields();
// Whether the name carries the field.
bool InPictureName(int32_t Figure::*field);
// How long the name is, without its extension, for values in the controls' ranges.
size_t PictureNameLength();

// Joins the pieces of the name from the values the controls report; no range checks, so values
// outside the controls' ranges still give a defined name.
std::string MakePictureFileName(const Figure& figure);
