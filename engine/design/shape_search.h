// Finding figures by their shape: how many points (lobes) a figure has and after how many laps
// of the moving gear it closes, both from the teeth alone. A query is a few conditions, such as
// "points=8; laps<=3; side=in", and every figure that meets all of them is listed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A figure's points: the track's teeth all round (G1 for every track) over gcd(teeth, G2).
int32_t FigurePoints(int32_t g1, int32_t g2);
// The laps of the moving gear before the figure closes: G2 over gcd(G1, G2).
int32_t FigureLaps(int32_t g1, int32_t g2);

enum class ShapeField { kPoints, kLaps, kG1, kG2, kSide, kTrack };
enum class ShapeCompare { kEqual, kLess, kLessOrEqual, kGreater, kGreaterOrEqual };

struct ShapeCondition {
  ShapeField field;
  ShapeCompare compare;
  int32_t value;  // side: 0 in, 1 out; track: 0 ring, 1 polygon, 2 lobed
};

struct ShapeQuery {
  std::vector<ShapeCondition> conditions;
};

// Reads "field op value" conditions separated by ';'. Fields: points, laps, g1, g2 (whole
// numbers, with =, <, <=, > or >=), side (in or out) and track (ring, polygon or lobed), both
// with = alone. Every condition on a number must hold; side and track named more than once
// list the choices allowed. Anything else is
// refused with one line saying what is wrong.
std::variant<ShapeQuery, std::string> ParseShapeQuery(std::string_view text);

struct ShapeMatch {
  int32_t g1 = 0;
  int32_t g2 = 0;
  int32_t side = 0;   // 0 in, 1 out
  int32_t track = 0;  // 0 ring, 1 polygon, 2 lobed (with the default sides, corner and bulge)
  int32_t points = 0;
  int32_t laps = 0;

  bool operator==(const ShapeMatch&) const = default;
};

// Every figure the query allows, over G1 and G2 in 10..144, both sides, and the tracks the
// query names (the ring alone when it names none), in a stable order: track, side, G1, G2.
// A polygon or lobed track is listed only where it can take its wheel.
std::vector<ShapeMatch> FindShapes(const ShapeQuery& query);

// A match in gyrel-render's options, its points and laps after them:
// "--gear1 32 --gear2 12 --side in (points 8, laps 3)"; the track only when it is not the ring.
std::string ShapeMatchLine(const ShapeMatch& match);
// "in" or "out"; "ring", "polygon" or "lobed".
std::string_view ShapeSideWord(int32_t side);
std::string_view ShapeTrackWord(int32_t track);
