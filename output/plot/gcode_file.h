// G-code for GRBL-style pen plotters, cutters and lasers: a prepared plot's strokes as G0 travel
// with the pen up and G1 feeds with it down, in millimetres on the sheet, the pen lifted and
// dropped as the machine's pen profile says.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/design/design.h"

struct PreparedPlot;

// Where the machine's zero lies on the sheet. Y points up the sheet whichever it is.
enum class GcodeOrigin { kLowerLeft, kUpperLeft, kCentre };

// How the pen goes up and down: a servo set by M3 S, the Z axis, or a laser that burns while on.
enum class PenLiftKind { kServo, kZ, kLaser };

struct PenLift {
  PenLiftKind kind = PenLiftKind::kZ;
  double up = 5;    // servo: the S value that lifts the pen; z: the height in mm; laser: unused
  double down = 0;  // servo: the S value that drops it; z: the height in mm; laser: the power (S)
};

struct GcodeChoices {
  PenLift penLift;
  GcodeOrigin origin = GcodeOrigin::kLowerLeft;
  double speedMmPerS = 25;          // the feed while drawing; G-code's F is in mm/min
  std::optional<double> penDelayS;  // the dwell after each lift and drop; nullopt: the profile's
};

// The dwell when none is given: a servo needs time to swing, a Z move and a laser do not.
inline constexpr double kDefaultServoPenDelayS = 0.15;
double PenDelaySeconds(const GcodeChoices& choices);

// "servo:UP,DOWN", "z:UP,DOWN" or "laser:POWER", the kind in any case; nullopt for anything else.
// The numbers are plain decimals: S values of 0 or more for a servo, heights in mm (up above
// down) for Z, a power above 0 for a laser.
std::optional<PenLift> ParsePenLift(std::string_view text);
// The form ParsePenLift reads.
std::string FormatPenLift(const PenLift& lift);
// Why a profile cannot be used (z's up not above its down, a servo's negative S or one S for
// both, a laser's power not above 0), in words that follow the profile; nullopt when it can.
std::optional<std::string> PenLiftProblem(const PenLift& lift);

// "lower-left", "upper-left", "centre" (any case).
std::optional<GcodeOrigin> FindGcodeOrigin(std::string_view word);
std::string_view GcodeOriginName(GcodeOrigin origin);

// The file: the design's text in comments at the top, G21 G90, the pen up, then each pen's
// strokes (a pause M0 naming the next pen between pens), the pen up again and M2. No line is
// longer than kGcodeLineLimit.
std::vector<uint8_t> EncodeGcode(const Design& design, const PreparedPlot& plot,
                                 const GcodeChoices& choices);
