/*
 * Turns a text query about a figure's shape into a list of gear pairs, and each match back into
 * text. Parsing cuts the text at semicolons and makes each piece either a condition or a one-line
 * refusal, the first refusal ending it. The search then tries every pair of tooth counts on the
 * allowed tracks and sides, works out points and laps from the teeth alone, and keeps what passes
 * the conditions and the track check. Side and track travel as small numbers throughout, so the
 * word lists used in parsing and the functions that turn numbers into words must agree.
 */
#include "engine/design/shape_search.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <numeric>

#include "engine/geometry/track.h"

namespace {

// Both gears are searched over this range, the one the figure's g1 and g2 fields give. A lower
// bound above 0 also keeps the gcd divisor from being zero.
constexpr int32_t kMinTeeth = 10;
constexpr int32_t kMaxTeeth = 144;

struct FieldName {
  std::string_view name;
  ShapeField field;
  std::vector<std::string_view> words;  // empty for a number
};

// A word's place in its list becomes the condition's value, so "lobed" gives 2. Reordering the
// words would change what a query means.
const std::array<FieldName, 6>& FieldNames() {
  static const std::array<FieldName, 6> names = {{
      {"points", ShapeField::kPoints, {}},
      {"laps", ShapeField::kLaps, {}},
      {"g1", ShapeField::kG1, {}},
      {"g2", ShapeField::kG2, {}},
      {"side", ShapeField::kSide, {"in", "out"}},
      {"track", ShapeField::kTrack, {"ring", "polygon", "lobed"}},
  }};
  return names;
}

// Strips spaces and tabs only; the result is a view into the caller's text.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

bool Holds(const ShapeCondition& c, int32_t value) {
  switch (c.compare) {
    case ShapeCompare::kEqual:
      return value == c.value;
    case ShapeCompare::kLess:
      return value < c.value;
    case ShapeCompare::kLessOrEqual:
      return value <= c.value;
    case ShapeCompare::kGreater:
      return value > c.value;
    case ShapeCompare::kGreaterOrEqual:
      return value >= c.value;
  }
  return false;
}

int32_t FieldOf(const ShapeMatch& m, ShapeField field) {
  switch (field) {
    case ShapeField::kPoints:
      return m.points;
    case ShapeField::kLaps:
      return m.laps;
    case ShapeField::kG1:
      return m.g1;
    case ShapeField::kG2:
      return m.g2;
    case ShapeField::kSide:
      return m.side;
    case ShapeField::kTrack:
      return m.track;
  }
  return 0;
}

std::variant<ShapeCondition, std::string> ParseCondition(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append(1, '\'').append(text).append(1, '\'');
  const size_t op = text.find_first_of("=<>");
  if (op == std::string_view::npos) return quoted + " has no =, <, <=, > or >=";
  // The match is exact and case-sensitive: "G1=32" is refused, and so is "=8", whose name is
  // empty.
  const std::string_view name = Trimmed(text.substr(0, op));
  const FieldName* field = nullptr;
  for (const FieldName& known : FieldNames()) {
    if (known.name == name) field = &known;
  }
  if (field == nullptr) {
    return quoted + ": '" + std::string(name) + "' is not points, laps, g1, g2, side or track";
  }
  ShapeCompare compare = ShapeCompare::kEqual;
  size_t valueAt = op + 1;
  if (text[op] != '=') {
    // The '=' must follow at once: "laps<=3" reads as less-or-equal with value "3", while "laps<
    // =3" leaves "=3" as the value and is refused below.
    const bool orEqual = valueAt < text.size() && text[valueAt] == '=';
    if (text[op] == '<') compare = orEqual ? ShapeCompare::kLessOrEqual : ShapeCompare::kLess;
    if (text[op] == '>') {
      compare = orEqual ? ShapeCompare::kGreaterOrEqual : ShapeCompare::kGreater;
    }
    if (orEqual) ++valueAt;
  }
  const std::string_view value = Trimmed(text.substr(valueAt));
  if (value.find_first_of("=<>") != std::string_view::npos) {
    return quoted + " has more than one comparison";
  }
  if (!field->words.empty()) {
    if (compare != ShapeCompare::kEqual) {
      return quoted + ": " + std::string(name) + " takes = alone";
    }
    for (size_t n = 0; n < field->words.size(); ++n) {
      if (field->words[n] == value) {
        return ShapeCondition{field->field, compare, static_cast<int32_t>(n)};
      }
    }
    // Joins the choices for the message: "in or out" for two, "ring, polygon or lobed" for three.
    std::string words;
    for (size_t n = 0; n < field->words.size(); ++n) {
      words += (n == 0                         ? ""
                : n + 1 == field->words.size() ? " or "
                                               : ", ") +
               std::string(field->words[n]);
    }
    return quoted + ": " + std::string(name) + " is " + words;
  }
  int32_t number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  // from_chars stops at the first character it can't use, so the end check is what refuses "8x". A
  // number too large for 32 bits sets the error.
  if (value.empty() || error != std::errc() || end != value.data() + value.size() || number < 0) {
    return quoted + ": " + std::string(name) + " needs a whole number from 0";
  }
  return ShapeCondition{field->field, compare, number};
}

}  // namespace

// For 32 and 12 teeth the gcd is 4, giving 8 points and, below, 3 laps. The two counts must not
// both be zero.
int32_t FigurePoints(int32_t g1, int32_t g2) {
  return g1 / std::gcd(g1, g2);
}

int32_t FigureLaps(int32_t g1, int32_t g2) {
  return g2 / std::gcd(g1, g2);
}

std::variant<ShapeQuery, std::string> ParseShapeQuery(std::string_view text) {
  ShapeQuery query;
  size_t start = 0;
  // The <= lets a last, empty part be read: "points=8;" has 9 characters, so start becomes 9, then
  // 10, and the loop ends. Empty text takes one pass and is refused below.
  while (start <= text.size()) {
    const size_t end = std::min(text.find(';', start), text.size());
    const std::string_view part = Trimmed(text.substr(start, end - start));
    // An empty part is allowed between conditions and at the end ("points=8;"), not alone.
    if (!part.empty()) {
      auto condition = ParseCondition(part);
      if (auto* why = std::get_if<std::string>(&condition)) return *why;
      query.conditions.push_back(std::get<ShapeCondition>(condition));
    }
    start = end + 1;
  }
  if (query.conditions.empty()) {
    return std::string("no condition given, such as points=8; laps<=3");
  }
  return query;
}

std::vector<ShapeMatch> FindShapes(const ShapeQuery& query) {
  // A word field named more than once lists its choices ("track=ring; track=lobed"): a figure
  // has one track, so requiring both would find nothing.
  std::vector<int32_t> tracks, sides;
  for (const ShapeCondition& c : query.conditions) {
    if (c.field == ShapeField::kTrack) tracks.push_back(c.value);
    if (c.field == ShapeField::kSide) sides.push_back(c.value);
  }
  if (tracks.empty()) tracks.push_back(static_cast<int32_t>(TrackKind::kRing));
  // Naming no side allows both, whereas naming no track allows the ring alone.
  if (sides.empty()) sides = {0, 1};
  const auto named = [](const std::vector<int32_t>& list, int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
  };
  std::vector<ShapeMatch> found;
  // The loops fix the order of the results, and the lists are only tested for membership, so
  // repeating or reordering words in a query changes nothing.
  for (int32_t track = 0; track <= static_cast<int32_t>(TrackKind::kLobed); ++track) {
    if (!named(tracks, track)) continue;
    for (int32_t side = 0; side <= 1; ++side) {
      if (!named(sides, side)) continue;
      for (int32_t g1 = kMinTeeth; g1 <= kMaxTeeth; ++g1) {
        for (int32_t g2 = kMinTeeth; g2 <= kMaxTeeth; ++g2) {
          const ShapeMatch m{g1, g2, side, track, FigurePoints(g1, g2), FigureLaps(g1, g2)};
          bool all = true;
          for (const ShapeCondition& c : query.conditions) {
            // Word conditions were already settled by the loops. Testing them here would demand
            // that "side=in; side=out" hold both at once, and nothing would match.
            const bool word = c.field == ShapeField::kTrack || c.field == ShapeField::kSide;
            all = all && (word || Holds(c, FieldOf(m, c.field)));
          }
          if (!all) continue;
          // Fields not set here keep their defaults, such as 3 sides and a round wheel, so the
          // track check judges the pair with those. An empty refusal means the figure is accepted.
          Figure figure;
          figure.g1 = g1;
          figure.g2 = g2;
          figure.side = side;
          figure.track = track;
          if (TrackRefusal(figure).empty()) found.push_back(m);
        }
      }
    }
  }
  return found;
}

std::string_view ShapeSideWord(int32_t side) {
  return side == 1 ? "out" : "in";
}

// The inverse of the parser's track words; any number other than 1 or 2 reads as the ring.
std::string_view ShapeTrackWord(int32_t track) {
  switch (track) {
    case 1:
      return "polygon";
    case 2:
      return "lobed";
    default:
      return "ring";
  }
}

std::string ShapeMatchLine(const ShapeMatch& m) {
  std::string line = "--gear1 " + std::to_string(m.g1) + " --gear2 " + std::to_string(m.g2) +
                     " --side " + std::string(ShapeSideWord(m.side));
  if (m.track != 0) line += " --track " + std::string(ShapeTrackWord(m.track));
  return line + " (points " + std::to_string(m.points) + ", laps " + std::to_string(m.laps) + ")";
}
