/*
 * Answers --find without rendering anything: the query is parsed, the search run, and each match
 * written as one line. All checks come before the first match, so a refusal leaves `out` empty.
 */
#include "render/find_shapes.h"

#include "engine/design/shape_search.h"
#include "render/options/argument_bytes.h"

int RunFindShapes(const RenderArguments& typed, std::ostream& out, std::ostream& err) {
  // Only --find and --report may be present; the first other option found is refused by name.
  for (const auto& [name, values] : typed.given) {
    if (name != QLatin1String("find") && name != QLatin1String("report")) {
      const CommandLineExit refused =
          RefuseOption("--" + name.toStdString(), "does not go with --find");
      err << refused.text << std::endl;
      return refused.status;
    }
  }
  // Text is the default, and the comparison is case-sensitive: "JSON" is refused.
  bool json = false;
  if (typed.Has("report")) {
    const QString report = typed.Value("report");
    json = report == QLatin1String("json");
    if (!json && report != QLatin1String("text")) {
      const CommandLineExit refused =
          RefuseOption("--report", QuotedArgument(report) + " is not text or json");
      err << refused.text << std::endl;
      return refused.status;
    }
  }
  // The result holds either the reason for a refusal or the query itself.
  const auto query = ParseShapeQuery(ArgumentBytes(typed.Value("find")));
  if (const auto* why = std::get_if<std::string>(&query)) {
    const CommandLineExit refused = RefuseOption("--find", *why);
    err << refused.text << std::endl;
    return refused.status;
  }
  for (const ShapeMatch& m : FindShapes(std::get<ShapeQuery>(query))) {
    if (json) {
      out << "{\"g1\":" << m.g1 << ",\"g2\":" << m.g2 << ",\"side\":\"" << ShapeSideWord(m.side)
          << "\",\"track\":\"" << ShapeTrackWord(m.track) << "\",\"points\":" << m.points
          << ",\"laps\":" << m.laps << "}\n";
    } else {
      out << ShapeMatchLine(m) << '\n';
    }
  }
  out.flush();
  return 0;
}
