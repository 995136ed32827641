// The name a saved picture (and a print job) gets: the settings that shape the curve spelled out
// as Gyrel<G1><G2>_<Hole><step><side><movement>.bmp, and for a track other than the ring its
// shape after that: _polygon<sides>c<corner>, _lobed<sides>c<corner>b<bulge>; then for a wheel
// other than the round one its shape the same way after "_w": _wpolygon<sides>c<corner>.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/design/figure_model.h"

// The decimal text of `number` with zeros in front up to `width` characters, but never more than
// six zeros; the number itself is never cut, and a minus sign stays behind the zeros ("0-5").
std::string ZeroPad(int32_t number, int32_t width);

// Which figures the name carries a field for.
enum class PictureNameWhen {
  kAlways,
  kTrack,  // a polygon or lobed track: any track but the ring
  kLobed,
  kWheel,  // a polygon or lobed wheel: any wheel but the round one
  kLobedWheel,
};

// One figure field of the name, in the name's order. The writer, the reader of a name and a
// sweep's check for clashing names all go through this table, so a field the name comes to carry
// is one more row.
struct PictureNameField {
  int32_t Figure::*field;
  std::string_view before;  // what the name has just before the field
  int32_t
      digits;  // padded with zeros to this; an item's index is one digit; 0: the number as it is
  PictureNameWhen when = PictureNameWhen::kAlways;
  bool word = false;  // the item's word ("polygon") in place of its index
};
inline constexpr std::string_view kPictureNamePrefix = "Gyrel";
std::span<const PictureNameField> PictureNameFields();
// Whether the name carries the field, for some figure at least.
bool InPictureName(int32_t Figure::*field);
// Whether the name of `figure` carries the field.
bool ShownInPictureName(const PictureNameField& field, const Figure& figure);

// Joins the pieces of the name from the values the controls report; no range checks, so values
// outside the controls' ranges still give a defined name.
std::string MakePictureFileName(const Figure& figure);
