/*
 * Turns the command line into RenderOptions, or into the text and status with which the program
 * ends. Qt's parser splits the arguments, and ParseRenderOptions then passes the values to helpers
 * that fill the shared options object or return a refusal, the first of which ends the parse.
 * Order matters: the sweep lists are read before ParseOutput, which treats the path differently
 * for a sweep, and the count and name checks come last because they need the finished options.
 * Settings taken from a picture go into base, apart from the values typed.
 */
#include "render/render_options.h"

#include <QCommandLineParser>
#include <QThread>
#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>

#include "engine/sample_presets.h"
#include "output/program_version.h"
#include "render/argument_bytes.h"
#include "render/sweep.h"
#include "render/value_list.h"

namespace {

const std::string kProgram = "gyrel-render";
// MakeOptions repeats these limits as text in the help, so a change here needs the same change
// there.
constexpr int32_t kMaxJobs = 256;
constexpr int32_t kMinSide = 16;
constexpr int32_t kMaxSide = 16384;

CommandLineExit Refuse(const std::string& option, const std::string& why) {
  return {kUsageExitStatus, kProgram + ": " + option + ": " + why};
}

std::string Quoted(const QString& text) {
  return ::Quoted(ArgumentBytes(text));
}

// A word option's item index: `words` in item order, in any case, as the settings text reads them.
std::variant<int32_t, CommandLineExit> WordIndex(const std::string& option, const QString& text,
                                                 const std::array<const char*, 2>& words) {
  for (int32_t i = 0; i < 2; ++i) {
    if (text.compare(QLatin1String(words[i]), Qt::CaseInsensitive) == 0) return i;
  }
  return Refuse(option, Quoted(text) + " is not " + words[0] + " or " + words[1]);
}

// One sweep option: its name, the values it allows and where its list goes.
struct SweepOption {
  const char* name;
  ValueDomain domain;
  // A pointer to member lets one loop in ParseRenderOptions fill a different list of RenderOptions
  // for each row.
  std::vector<int32_t> RenderOptions::*values;
};

// A value name does more than fill the help: Qt takes an option without one as a flag, and
// ValueName and IsFlag tell the two kinds apart by it. An option that takes a value must therefore
// have a non-empty name here.
QList<QCommandLineOption> MakeOptions() {
  // The value names are the values allowed, so that help and a missing value show them.
  return {
      {"gear1", "Teeth of the fixed gear (default 100).", "10..144"},
      {"gear2", "Teeth of the moving gear (default 43).", "10..144"},
      {"hole", "Pen hole in tenths of the moving gear's radius (default 10).", "0..10"},
      {"slow", "Points per degree (default 1, as Save).", "1..100"},
      {"step", "Degrees per colour (default 1).", "1|2|3|6|9|18"},
      {"side", "The moving gear rolls inside or outside (default in).", "in|out"},
      {"movement", "Slipping or real rolling (default real).", "slipping|real"},
      {"background", "Background colour (default black).", "black|white"},
      {"size", "Picture size, each side 16..16384 (default 800x600).", "WxH"},
      {"sample", "A sample's gears, hole, step, side and movement.", "0..10"},
      {"like", "Take the settings from a picture Gyrel wrote.", "FILE"},
      {"antialias", "Smooth lines in PNG and strokes in SVG (PDF viewers smooth them anyway)."},
      {{"o", "output"},
       "The file; a folder (ending in / or existing) for Save's name in it, made when missing; "
       "- for standard output (with --format). A sweep's -o is its folder (default: the current "
       "directory).",
       "PATH"},
      {"format", "Picture format (default: the output file's extension; png in a folder).",
       "bmp|png|svg|pdf"},
      {{"j", "jobs"},
       "Renders at once (default: the number of cores); fewer when memory is short.",
       "1..256"},
      {{"q", "quiet"}, "No progress line."},
      {"force", "Write a sweep even when it looks larger than the free disk space."},
  };
}

// The values option `name` takes; empty for a flag or a name that is no option.
QString ValueName(const QList<QCommandLineOption>& options, const QString& name) {
  for (const QCommandLineOption& option : options) {
    if (option.names().contains(name)) return option.valueName();
  }
  return {};
}

// Whether `name` is an option of `options` that takes no value.
bool IsFlag(const QList<QCommandLineOption>& options, const QString& name) {
  return std::any_of(options.begin(), options.end(), [&](const QCommandLineOption& option) {
    return option.names().contains(name) && option.valueName().isEmpty();
  });
}

// `options`: every option the parser knows, help and version included.
CommandLineExit ParseError(const QCommandLineParser& parser,
                           const QList<QCommandLineOption>& options, const QStringList& arguments) {
  const QStringList unknown = parser.unknownOptionNames();
  if (!unknown.isEmpty()) {
    const QString& name = unknown.first();
    return CommandLineExit{kUsageExitStatus, kProgram + ": unknown option " +
                                                 Quoted((name.size() == 1 ? "-" : "--") + name) +
                                                 " (see --help)"};
  }
  // The parser takes whatever follows a value option as its value, so a value can only be
  // missing after the last argument: "--gear1", or "-qj" where every letter before the last is a
  // flag (any other letter would have taken the rest as its value, or be unknown).
  const QString last = arguments.size() > 1 ? arguments.last() : QString();
  // For "-qj", q is a flag, so bare becomes "j" and the refusal reads "-qj: missing value
  // (1..256)". With "-j" there are no letters before the last, and all_of over an empty range is
  // true. The size test keeps out a lone "-", where begin + 1 would pass end - 1.
  QString bare;
  if (last.startsWith("--")) {
    bare = last.mid(2);
  } else if (last.size() > 1 && last.startsWith('-') &&
             std::all_of(last.begin() + 1, last.end() - 1,
                         [&](QChar letter) { return IsFlag(options, letter); })) {
    bare = last.right(1);
  }
  const QString valueName = ValueName(options, bare);
  if (!valueName.isEmpty()) {
    return Refuse(last.toStdString(), "missing value (" + valueName.toStdString() + ")");
  }
  for (const QString& argument : arguments.mid(1)) {
    // What follows "--" is positional, whatever it looks like.
    if (argument == QLatin1String("--")) break;
    // In "--quiet=yes" the sign is at index 7 and mid(2, 5) gives "quiet". Requiring equals > 2
    // leaves out "--=", which has no name, and also the -1 for an argument with no sign.
    const qsizetype equals = argument.indexOf('=');
    if (argument.startsWith("--") && equals > 2 && IsFlag(options, argument.mid(2, equals - 2))) {
      return Refuse(argument.left(equals).toStdString(), "takes no value");
    }
  }
  return CommandLineExit{kUsageExitStatus, kProgram + ": " + parser.errorText().toStdString()};
}

// --like: an existing file that carries settings, inside or in its name.
std::optional<CommandLineExit> ParseLike(const QCommandLineParser& parser,
                                         const PictureSettingsReader& readSettings,
                                         RenderOptions& o) {
  if (!parser.isSet("like")) return std::nullopt;
  const std::string path = ArgumentBytes(parser.value("like"));
  const PictureFileSettings read = readSettings(path);
  // Tested before the settings, so a file that could not be read is reported with the system's
  // reason and not as a picture Gyrel did not write.
  if (read.errorNumber != 0)
    return Refuse("--like", ::Quoted(path) + ": " + std::strerror(read.errorNumber));
  if (!read.settings) {
    return Refuse("--like", ::Quoted(path) + " is neither a picture Gyrel wrote nor a Gyrel name");
  }
  ApplyCarriedSettings(*read.settings, o.base);
  return std::nullopt;
}

std::optional<PictureFormat> FormatFromName(const QString& name) {
  return PictureFormatFromName(name.toLower().toStdString());
}

// The text after the last dot of the path's last part; empty when there is none.
std::string Extension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "set.d/flower" has no extension, while
  // "set.d/flower.svg" gives "svg". A path ending in a dot also gives an empty text.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot + 1);
}

// -o and --format together: where the pictures go and in which format.
std::optional<CommandLineExit> ParseOutput(const QCommandLineParser& parser, RenderOptions& o) {
  if (parser.isSet("format")) {
    const QString text = parser.value("format");
    const std::optional<PictureFormat> format = FormatFromName(text);
    if (!format) return Refuse("--format", Quoted(text) + " is not bmp, png, svg or pdf");
    o.format = *format;
  }
  if (!parser.isSet("output")) return std::nullopt;
  o.output = ArgumentBytes(parser.value("output"));
  const std::string& out = o.output;
  if (out.empty()) return Refuse("--output", "the path is empty");
  // The files written are listed one per line on stdout.
  if (std::any_of(out.begin(), out.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
    return Refuse("--output", ::Quoted(out) +
                                  " holds a control character; name the file without one (the "
                                  "files written are listed one per line)");
  }
  const std::string extension = Extension(out);
  const std::optional<PictureFormat> named = FormatFromName(QString::fromStdString(extension));
  std::error_code error;
  // The form with an error code makes a missing path count as no folder instead of throwing, so
  // for a single picture a new folder needs the final slash.
  const bool folder = out.back() == '/' || std::filesystem::is_directory(out, error);
  if (o.sweep) {
    if (out == "-") {
      return Refuse("--output", "a sweep cannot write to standard output; name a folder");
    }
    // An existing folder called "set.png" is accepted, but a missing one is taken for a picture's
    // name. A sweep takes no format from -o, so it stays at --format or png.
    if (named && !folder) {
      return Refuse("--output", "a sweep writes into a folder, and " + ::Quoted(out) +
                                    " is named like a picture; name the folder without ." +
                                    extension);
    }
    return std::nullopt;
  }
  // Tested ahead of the folder case, so "-" means standard output even where a folder has that
  // name; "./-" reaches the folder. There is no extension to take a format from, hence the demand
  // for --format.
  if (out == "-") {
    if (!parser.isSet("format")) {
      return Refuse("--output", "'-' writes to standard output; give --format as well");
    }
    o.toStdout = true;
    return std::nullopt;
  }
  // With an existing folder "set.svg" and no --format the picture is a png, since the ending of a
  // folder's name is not read as a format.
  if (folder) {
    o.intoFolder = true;
    return std::nullopt;
  }
  if (parser.isSet("format")) {
    // An ending that names no format is no clash: "--format svg" accepts "a.txt" and "a.svg" but
    // refuses "a.png".
    if (named && *named != o.format) {
      return Refuse("--format", Quoted(parser.value("format")) + " clashes with the extension of " +
                                    ::Quoted(out) + "; drop --format or change the extension");
    }
    return std::nullopt;
  }
  if (extension.empty()) {
    return Refuse("--output", ::Quoted(out) +
                                  " has no extension; end it in .bmp, .png, .svg or .pdf, or "
                                  "give --format");
  }
  if (!named) {
    return Refuse("--output", ::Quoted(out) +
                                  " does not end in .bmp, .png, .svg or .pdf (--format writes it "
                                  "all the same)");
  }
  o.format = *named;
  return std::nullopt;
}

}  // namespace

std::variant<RenderOptions, CommandLineExit> ParseRenderOptions(
    const QStringList& arguments, const PictureSettingsReader& readSettings) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Draws Gyrel's gear curves into picture files. The --gear1, --gear2, --hole, --slow, "
      "--step and --sample options also take lists and ranges (30,40,50  30-60  30-60/5) and "
      "then write every combination into the -o directory.");
  // Not addHelpOption: its --help-all lists Qt's own options, which gyrel-render does not take.
  const QCommandLineOption help({"h", "help"}, "Displays help on commandline options.");
  parser.addOption(help);
  const QCommandLineOption version = parser.addVersionOption();
  const QList<QCommandLineOption> options = MakeOptions();
  parser.addOptions(options);

  // parse() hands a failure back, where process() would print it and end the program itself. A
  // failure is reported even when --help is present, since help is looked at afterwards.
  if (!parser.parse(arguments))
    return ParseError(parser, options + QList{help, version}, arguments);
  if (parser.isSet(help)) return CommandLineExit{0, parser.helpText().trimmed().toStdString()};
  if (parser.isSet(version)) return CommandLineExit{0, kProgram + " " + ProgramVersion()};
  if (!parser.positionalArguments().isEmpty()) {
    return CommandLineExit{kUsageExitStatus, kProgram + ": unexpected argument " +
                                                 Quoted(parser.positionalArguments().first()) +
                                                 " (see --help)"};
  }

  RenderOptions o;
  o.jobs = std::clamp(QThread::idealThreadCount(), 1, kMaxJobs);

  if (auto refused = ParseLike(parser, readSettings, o)) return *refused;

  const SweepOption sweeps[] = {
      {"sample", {0, kSampleCount - 1, {}}, &RenderOptions::samples},
      {"gear1", {10, 144, {}}, &RenderOptions::gear1},
      {"gear2", {10, 144, {}}, &RenderOptions::gear2},
      {"hole", {0, 10, {}}, &RenderOptions::holes},
      {"slow", {1, 100, {}}, &RenderOptions::slows},
      {"step",
       {1, 18, {std::begin(kStepDegrees), std::end(kStepDegrees)}},
       &RenderOptions::stepIndexes},
  };
  for (const SweepOption& sweep : sweeps) {
    if (!parser.isSet(sweep.name)) continue;
    const std::string text = parser.value(sweep.name).toStdString();
    auto values = ParseValueList(text, sweep.domain);
    if (const auto* error = std::get_if<ValueListError>(&values)) {
      return Refuse(std::string("--") + sweep.name, error->message);
    }
    o.*sweep.values = std::move(std::get<std::vector<int32_t>>(values));
    // One list or range is enough to make a sweep, and a later single value does not undo it.
    // "--gear1 30" fills a list of one and leaves sweep as it was.
    o.sweep = o.sweep || IsListOrRange(text);
  }
  // Overwrites degrees with item indexes in place: with the steps in the help's order, 1, 2, 3, 6,
  // 9, 18, the value 6 becomes 3. This relies on the domain above having let through just the
  // table's values; another value would give an index one past the end.
  for (int32_t& degrees : o.stepIndexes) {
    degrees =
        static_cast<int32_t>(std::find(std::begin(kStepDegrees), std::end(kStepDegrees), degrees) -
                             std::begin(kStepDegrees));
  }

  const std::pair<const char*, std::array<const char*, 2>> words[] = {
      {"side", {"in", "out"}},
      {"movement", {"slipping", "real"}},
      {"background", {"black", "white"}}};
  // Runs parallel to `words`, so the two must keep the same order and length. An option not given
  // leaves its target empty, which differs from index 0.
  std::optional<int32_t>* targets[] = {&o.side, &o.movement, &o.background};
  for (size_t i = 0; i < std::size(words); ++i) {
    if (!parser.isSet(words[i].first)) continue;
    auto index = WordIndex(std::string("--") + words[i].first, parser.value(words[i].first),
                           words[i].second);
    if (const auto* exit = std::get_if<CommandLineExit>(&index)) return *exit;
    *targets[i] = std::get<int32_t>(index);
  }

  if (parser.isSet("size")) {
    const QString text = parser.value("size");
    const QStringList sides = text.split('x');
    const ValueDomain domain{kMinSide, kMaxSide, {}};
    WholeNumber w{}, h{};
    // The order of these tests matters: sides[0] and sides[1] exist once the count is 2, and a
    // value is compared with the range after its kind says it is a number. The first test turns
    // away "800" and "800x600x2"; a capital X does not split, so "800X600" fails it too.
    if (sides.size() != 2 ||
        (w = ParseWholeNumber(sides[0].toStdString())).kind != WholeNumber::Kind::kValue ||
        (h = ParseWholeNumber(sides[1].toStdString())).kind != WholeNumber::Kind::kValue ||
        !domain.Allows(w.value) || !domain.Allows(h.value)) {
      return Refuse("--size", Quoted(text) + " is not WxH with each side in " + domain.Describe());
    }
    o.width = w.value;
    o.height = h.value;
  }

  if (parser.isSet("jobs")) {
    const QString text = parser.value("jobs");
    const WholeNumber jobs = ParseWholeNumber(text.toStdString());
    if (jobs.kind != WholeNumber::Kind::kValue || jobs.value < 1 || jobs.value > kMaxJobs) {
      return Refuse("--jobs", Quoted(text) + " is not in 1.." + std::to_string(kMaxJobs));
    }
    o.jobs = jobs.value;
    // Keeps 8 typed with -j apart from 8 found as the core count, which jobs alone cannot show.
    o.jobsGiven = true;
  }

  o.antialias = parser.isSet("antialias");
  o.quiet = parser.isSet("quiet");
  o.force = parser.isSet("force");
  // Must follow the sweep loop, because ParseOutput reads o.sweep to decide what the path may be.
  if (auto refused = ParseOutput(parser, o)) return *refused;

  // The count comes before the collision search, which is thus not started for a sweep over
  // kMaxRenders. 135 values for each gear and 11 holes make 200475 combinations; with 6 steps as
  // well they are 1202850, over the limit.
  const int64_t count = RenderCount(o);
  if (count > kMaxRenders) {
    return CommandLineExit{kUsageExitStatus, kProgram + ": the sweep would write " +
                                                 std::to_string(count) + " pictures, more than " +
                                                 std::to_string(kMaxRenders)};
  }
  if (const std::optional<std::string> collision = FindNameCollision(o)) {
    return CommandLineExit{kUsageExitStatus, kProgram + ": " + *collision};
  }
  return o;
}
