/*
 * Turns a prepared plot into G-code text and converts pen profiles and origin names to and from
 * the words a user types. EncodeGcode writes the header comments, then hands every stroke to a
 * GcodeWriter as travel, pen down, draws, pen up. The writer holds the growing text, maps page
 * points to machine coordinates and remembers whether the feed rate has been given. The parsers
 * and formatters share two word tables, so a new kind or origin needs its entry there as well as
 * in the switches and coordinate code.
 */
#include "output/plot/gcode_file.h"

#include <charconv>
#include <cmath>

#include "output/design/design_text.h"
#include "output/design/setting_values.h"
#include "output/picture/picture_export.h"
#include "output/plot/plot_export.h"
#include "output/plot/plot_number.h"
#include "output/read/gcode_comments.h"

namespace {

constexpr struct {
  PenLiftKind kind;
  std::string_view word;
} kPenLiftWords[] = {
    {PenLiftKind::kServo, "servo"},
    {PenLiftKind::kZ, "z"},
    {PenLiftKind::kLaser, "laser"},
};

constexpr struct {
  GcodeOrigin origin;
  std::string_view word;
} kOriginWords[] = {
    {GcodeOrigin::kLowerLeft, "lower-left"},
    {GcodeOrigin::kUpperLeft, "upper-left"},
    {GcodeOrigin::kCentre, "centre"},
};

// A plain decimal as typed: digits, a sign and a point, nothing else.
std::optional<double> ReadDecimal(std::string_view text) {
  // Keeping letters out also rules out forms from_chars would accept, such as "1e3", "inf" and
  // "nan".
  if (text.empty() || text.find_first_not_of("-+0123456789.") != std::string_view::npos) {
    return std::nullopt;
  }
  // from_chars takes a leading minus but not a plus.
  if (text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed: "1.2.3" stops after 1.2 and is refused.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// A comment line, cut to the line limit: the words around the commands are for a person, and a
// controller refuses a longer line. Parentheses would end it early, so they become brackets.
void AppendComment(std::string& out, std::string_view text) {
  std::string line = "(";
  // Two characters of the limit are kept for the enclosing parentheses.
  for (const char c : text.substr(0, kGcodeLineLimit - 2))
    line += c == '(' ? '[' : c == ')' ? ']' : c;
  out += line + ")\n";
}

// The strokes' page millimetres (y down from the top edge) as the machine's coordinates.
class GcodeWriter {
 public:
  // Only a reference to the choices is kept, so they must outlive the writer.
  GcodeWriter(const PreparedPlot& plot, const GcodeChoices& choices)
      : choices_(choices),
        lift_(choices.penLift),
        delay_(PenDelaySeconds(choices)),
        width_(plot.fit.page.width),
        height_(plot.fit.page.height) {}

  // The same string the writer's own lines go to, so text appended here lands in order between
  // them.
  std::string& Out() { return out_; }

  void Up() {
    switch (lift_.kind) {
      case PenLiftKind::kServo:
        Line("M3 S" + PlotNumber(lift_.up));
        break;
      case PenLiftKind::kZ:
        Line("G0 Z" + PlotNumber(lift_.up));
        break;
      case PenLiftKind::kLaser:
        Line("M5");
        break;
    }
    Dwell();
  }

  void Down() {
    switch (lift_.kind) {
      case PenLiftKind::kServo:
        Line("M3 S" + PlotNumber(lift_.down));
        break;
      case PenLiftKind::kZ:
        // A Z drop is a feed, so for a Z pen the first F goes on the first plunge; for a servo or
        // laser it goes on the first drawn segment.
        Feed("G1 Z" + PlotNumber(lift_.down));
        break;
      case PenLiftKind::kLaser:
        // M4 is GRBL's dynamic laser mode, which scales the power with the actual speed.
        Line("M4 S" + PlotNumber(lift_.down));
        break;
    }
    Dwell();
  }

  void Travel(PlotPoint p) { Line("G0" + Coordinates(p)); }
  void Draw(PlotPoint p) { Feed("G1" + Coordinates(p)); }

  void Line(const std::string& line) { out_ += line + '\n'; }

 private:
  std::string Coordinates(PlotPoint p) const {
    // On a 210 x 297 page the point (10, 20) becomes X10 Y277 from the lower left, X10 Y-20 from
    // the upper left and X-95 Y128.5 from the centre.
    double x = p.x, y = height_ - p.y;
    if (choices_.origin == GcodeOrigin::kUpperLeft) y = -p.y;
    if (choices_.origin == GcodeOrigin::kCentre) {
      x -= width_ / 2;
      y -= height_ / 2;
    }
    return " X" + PlotNumber(x) + " Y" + PlotNumber(y);
  }

  // The feed rate is modal: said once, on the first feed.
  void Feed(std::string line) {
    if (!feedSaid_) {
      // F is per minute: 25 mm/s gives F1500.
      line += " F" + PlotNumber(choices_.speedMmPerS * 60);
      feedSaid_ = true;
    }
    Line(line);
  }

  void Dwell() {
    // G4 P is in seconds on GRBL. A delay of 0 writes no dwell line at all.
    if (delay_ > 0) Line("G4 P" + PlotNumber(delay_));
  }

  const GcodeChoices& choices_;
  PenLift lift_;
  double delay_;
  double width_, height_;
  bool feedSaid_ = false;
  std::string out_;
};

std::string PenComment(size_t index, size_t count, TColor color, bool legend) {
  return "pen " + std::to_string(index + 1) + " of " + std::to_string(count) + ": " +
         FormatHexColor(color) + (legend ? ", the legend" : "");
}

}  // namespace

double PenDelaySeconds(const GcodeChoices& choices) {
  // A delay given as 0 counts as given, and so turns off the servo's default dwell.
  if (choices.penDelayS) return *choices.penDelayS;
  return choices.penLift.kind == PenLiftKind::kServo ? kDefaultServoPenDelayS : 0;
}

// Checks the form only: "z:0,5" parses, and it is PenLiftProblem that refuses it.
std::optional<PenLift> ParsePenLift(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view word = text.substr(0, colon), values = text.substr(colon + 1);
  for (const auto& entry : kPenLiftWords) {
    if (!EqualsIgnoringCase(entry.word, word)) continue;
    PenLift lift;
    lift.kind = entry.kind;
    if (entry.kind == PenLiftKind::kLaser) {
      const std::optional<double> power = ReadDecimal(values);
      if (!power) return std::nullopt;
      lift.up = 0;
      lift.down = *power;
      return lift;
    }
    const size_t comma = values.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const std::optional<double> up = ReadDecimal(values.substr(0, comma));
    // A third value ends up in this part, and its comma makes ReadDecimal refuse it.
    const std::optional<double> down = ReadDecimal(values.substr(comma + 1));
    if (!up || !down) return std::nullopt;
    lift.up = *up;
    lift.down = *down;
    return lift;
  }
  return std::nullopt;
}

std::string FormatPenLift(const PenLift& lift) {
  std::string text;
  for (const auto& entry : kPenLiftWords) {
    if (entry.kind == lift.kind) text = std::string(entry.word) + ":";
  }
  // The laser's up value is left out, as ParsePenLift reads a single number there and sets up to
  // 0.
  if (lift.kind == PenLiftKind::kLaser) return text + PlotNumber(lift.down);
  return text + PlotNumber(lift.up) + "," + PlotNumber(lift.down);
}

std::optional<std::string> PenLiftProblem(const PenLift& lift) {
  switch (lift.kind) {
    case PenLiftKind::kServo:
      if (lift.up < 0 || lift.down < 0) return "sets a servo's S below 0";
      if (lift.up == lift.down) return "lifts and drops the pen to the same S (UP != DOWN)";
      break;
    case PenLiftKind::kZ:
      // Written as a negated comparison so that a NaN is refused too.
      if (!(lift.up > lift.down)) return "lifts the pen no higher than it drops it (UP > DOWN)";
      break;
    case PenLiftKind::kLaser:
      if (!(lift.down > 0)) return "burns with no power (POWER > 0)";
      break;
  }
  return std::nullopt;
}

std::optional<GcodeOrigin> FindGcodeOrigin(std::string_view word) {
  for (const auto& entry : kOriginWords) {
    if (EqualsIgnoringCase(entry.word, word)) return entry.origin;
  }
  return std::nullopt;
}

std::string_view GcodeOriginName(GcodeOrigin origin) {
  for (const auto& entry : kOriginWords) {
    if (entry.origin == origin) return entry.word;
  }
  return {};
}

std::vector<uint8_t> EncodeGcode(const Design& design, const PreparedPlot& plot,
                                 const GcodeChoices& choices) {
  GcodeWriter gcode(plot, choices);
  std::string& out = gcode.Out();
  AppendComment(out, DesignPictureTitle(design) + ", " + std::to_string(plot.pens.size()) +
                         " pens on a " + PlotNumber(plot.fit.page.width) + " x " +
                         PlotNumber(plot.fit.page.height) + " mm sheet");
  AppendComment(out, "origin " + std::string(GcodeOriginName(choices.origin)) + ", Y up; pen " +
                         FormatPenLift(choices.penLift) + "; feed " +
                         PlotNumber(choices.speedMmPerS * 60) + " mm/min");
  out += GcodeDesignComments(FormatDesign(design));
  gcode.Line("G21 G90");
  // Lifts the pen before the first travel, which would otherwise draw if the pen started down.
  gcode.Up();
  bool first = true;
  for (size_t n = 0; n < plot.pens.size(); ++n) {
    const PlotPen& pen = plot.pens[n];
    // A pen without strokes gets no pause but still counts in the numbering: with the second of
    // three empty, the file names pen 1 of 3 and then pen 3 of 3.
    if (pen.strokes.empty()) continue;
    const std::string name =
        PenComment(n, plot.pens.size(), pen.color, plot.legendPen && n + 1 == plot.pens.size());
    if (first) {
      AppendComment(out, name);
    } else {
      // The pen is up already: the last stroke lifted it.
      gcode.Line("M0 (" + name + ")");
    }
    first = false;
    for (const PlotStroke& stroke : pen.strokes) {
      // Each stroke needs at least one point. A stroke of exactly one is just dropped and lifted,
      // with no draw between.
      gcode.Travel(stroke.points.front());
      gcode.Down();
      for (size_t i = 1; i < stroke.points.size(); ++i)
        gcode.Draw(stroke.points[i]);
      gcode.Up();
    }
  }
  gcode.Line("M2");
  return {out.begin(), out.end()};
}
