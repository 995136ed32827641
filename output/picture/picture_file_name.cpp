/*
 * Builds the name a picture is saved under by walking one constant table of figure fields in
 * order. For each row, the row's condition decides whether the figure's name has the field; if so,
 * its lead-in text is added and then its value, as a word or a padded number. PictureNameFields
 * hands out the same table, so other code can follow the layout that MakePictureFileName writes.
 */
#include "output/picture/picture_file_name.h"

#include <algorithm>

#include "engine/geometry/track.h"
#include "output/design/settings_table.h"

namespace {

using When = PictureNameWhen;

// Row order is the order in the name. With a ring track and a round wheel, values 96, 36, 5, 0, 1,
// 2 give "Gyrel096036_05012.bmp".
constexpr PictureNameField kNameFields[] = {
    {&Figure::g1, "", 3},
    {&Figure::g2, "", 3},
    {&Figure::hole, "_", 2},
    {&Figure::colorStepIndex, "", 1},
    {&Figure::side, "", 1},
    {&Figure::movement, "", 1},
    {&Figure::track, "_", 0, When::kTrack, true},
    {&Figure::sides, "", 0, When::kTrack},
    {&Figure::corner, "c", 0, When::kTrack},
    {&Figure::bulge, "b", 0, When::kLobed},
    {&Figure::wheel, "_w", 0, When::kWheel, true},
    {&Figure::wheelSides, "", 0, When::kWheel},
    {&Figure::wheelCorner, "c", 0, When::kWheel},
    {&Figure::wheelBulge, "b", 0, When::kLobedWheel},
};

}  // namespace

std::string ZeroPad(int32_t number, int32_t width) {
  const std::string digits = std::to_string(number);
  // 64 bits: width may be anything down to INT32_MIN.
  const int64_t missing = int64_t{width} - static_cast<int64_t>(digits.size());
  // The lower bound keeps a negative count from becoming a huge size_t; width 9 with number 5
  // lacks 8 characters but gets 6 zeros.
  const int64_t zeros = std::clamp<int64_t>(missing, 0, 6);
  return std::string(static_cast<size_t>(zeros), '0') + digits;
}

std::span<const PictureNameField> PictureNameFields() {
  return kNameFields;
}

bool InPictureName(int32_t Figure::*field) {
  return std::any_of(std::begin(kNameFields), std::end(kNameFields),
                     [&](const PictureNameField& f) { return f.field == field; });
}

bool ShownInPictureName(const PictureNameField& field, const Figure& figure) {
  switch (field.when) {
    case When::kAlways:
      return true;
    case When::kTrack:
      // A value outside the known kinds also counts as not a ring, so its shape fields are still
      // written.
      return figure.track != static_cast<int32_t>(TrackKind::kRing);
    case When::kLobed:
      return figure.track == static_cast<int32_t>(TrackKind::kLobed);
    case When::kWheel:
      return figure.wheel != static_cast<int32_t>(TrackKind::kRing);
    case When::kLobedWheel:
      return figure.wheel == static_cast<int32_t>(TrackKind::kLobed);
  }
  return true;
}

std::string MakePictureFileName(const Figure& figure) {
  std::string name(kPictureNamePrefix);
  for (const PictureNameField& f : kNameFields) {
    if (!ShownInPictureName(f, figure)) continue;
    name += f.before;
    const int32_t value = figure.*f.field;
    // The design text's word; a value that is no item is written as its number, which no reader
    // takes for a word.
    const std::span<const std::string_view> words =
        f.word ? FindFigureSetting(f.field)->words : std::span<const std::string_view>();
    // Rows without a word have an empty span here, so they always take the number branch.
    const bool isItem = value >= 0 && static_cast<size_t>(value) < words.size();
    name += isItem ? std::string(words[static_cast<size_t>(value)]) : ZeroPad(value, f.digits);
  }
  return name + ".bmp";
}
