/*
 * Turns the command line into a RenderOptions, or into a CommandLineExit with the status and text
 * to end with. ReadRenderArguments runs Qt's parser and gathers the typed values by option name;
 * CheckRenderRequest then runs a fixed list of steps over them, which fill one shared
 * RenderOptions, and the first refusal ends the parse. Order matters, because later steps read
 * what earlier ones left: the tracks decide which ranges hold, the sweep flag decides what -o may
 * be, and the output kind decides which plot and page options apply. Checks on the whole request
 * come last, once the options are in place.
 */
#include "render/options/render_options.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "engine/design/sample_presets.h"
#include "engine/geometry/track.h"
#include "engine/plot/plot_budget.h"
#include "output/design/setting_values.h"
#include "output/design/settings_table.h"
#include "output/program_version.h"
#include "render/contact_sheet.h"
#include "render/options/animation_options.h"
#include "render/options/argument_bytes.h"
#include "render/options/surprise_option.h"
#include "render/options/value_list.h"
#include "render/sweep.h"

namespace {

// Refusals built here and the --version line begin with this name.
const std::string kProgram = "gyrel-render";
// Bounds both a typed --jobs and the default taken from the core count.
constexpr int32_t kMaxJobs = 256;

// A length as the messages write it: "10", "0.5".
std::string Number(double value) {
  // to_string writes six decimals, so 10 arrives as "10.000000". The zeros go first and then the
  // bare point, which leaves "10"; 0.5 arrives as "0.500000" and ends as "0.5".
  std::string text = std::to_string(value);
  // The decimal point stops the search, so zeros before it stay: 100 becomes "100." here, not "1".
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

// A word option's item index: `words` in item order, in any case, as the settings text reads them.
std::variant<int32_t, CommandLineExit> WordIndex(const std::string& option, const QString& text,
                                                 const std::array<const char*, 2>& words) {
  // The index is the position in `words`, not in the settings table, so a caller that reorders the
  // words must map the result back.
  for (int32_t i = 0; i < 2; ++i) {
    if (text.compare(QLatin1String(words[i]), Qt::CaseInsensitive) == 0) return i;
  }
  return RefuseOption(option, QuotedArgument(text) + " is not " + words[0] + " or " + words[1]);
}

// An entry with an empty defaultText has a default that is worked out, so help shows the formula
// instead: with 6 copies it gives 60.
std::string OptionHelp(const SettingEntry& entry) {
  return std::string(entry.help) + " (default " +
         (entry.defaultText.empty() ? std::string("360 / copies")
                                    : std::string(entry.defaultText)) +
         ").";
}

// A table's string as Qt takes it.
QString Text(std::string_view text) {
  // Size and pointer go together, since a string_view need not end in a null.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// --page's value name, "A5|A4|...|WxHmm": help shows it and the completion offers its sheets.
QString PageSizeValueName() {
  // The names come from the page table, so a sheet added there shows up in help and in the
  // missing-value message by itself.
  QStringList names;
  for (const NamedPageSize& page : NamedPageSizes())
    names << Text(page.name);
  return names.join('|') + '|' + Text(kCustomPageSizeForm);
}

// The values option `name` takes; empty for a flag or a name that is no option.
QString ValueName(const QList<QCommandLineOption>& options, const QString& name) {
  // An empty result cannot tell a flag from an unknown name; where that matters, IsFlag is the one
  // to ask.
  for (const QCommandLineOption& option : options) {
    if (option.names().contains(name)) return option.valueName();
  }
  return {};
}

// Whether `name` is an option of `options` that takes no value.
bool IsFlag(const QList<QCommandLineOption>& options, const QString& name) {
  // An unknown name gives false, just as an option with a value does.
  return std::any_of(options.begin(), options.end(), [&](const QCommandLineOption& option) {
    return option.names().contains(name) && option.valueName().isEmpty();
  });
}

// Whether `argument` is an option whose value is the next argument: "--gear1", or "-qo" where
// the first letter that takes a value is the last.
bool ValueFollows(const QList<QCommandLineOption>& options, const QString& argument) {
  // A long option with '=' carries its value in the same argument, so the next one is not skipped:
  // "--gear1=96" gives false, "--gear1" true.
  if (argument.startsWith("--")) {
    return !argument.contains('=') && !ValueName(options, argument.mid(2)).isEmpty();
  }
  // A lone "-" is no option here; it is what -o takes for standard output.
  if (argument.size() < 2 || !argument.startsWith('-')) return false;
  // Walks a cluster of letters to the first that takes a value; the rest of the argument is then
  // that value. "-qo" stops at n = 2, and 3 equals its size, so the value follows. "-oq" stops at
  // n = 1, and 2 is less than 3, so "q" is the value already.
  for (qsizetype n = 1; n < argument.size(); ++n) {
    if (!ValueName(options, argument.mid(n, 1)).isEmpty()) return n + 1 == argument.size();
  }
  return false;
}

// `options`: every option the parser knows, help and version included.
CommandLineExit ParseError(const QCommandLineParser& parser,
                           const QList<QCommandLineOption>& options, const QStringList& arguments) {
  // The causes are tried from the most telling to the parser's own words. Unknown names come
  // first, as the later tests look names up among the known options.
  const QStringList unknown = parser.unknownOptionNames();
  if (!unknown.isEmpty()) {
    // The parser reports a name without its dashes; its length decides how many are put back, one
    // for "x" and two for "colour".
    const QString& name = unknown.first();
    return CommandLineExit{kUsageExitStatus,
                           kProgram + ": unknown option " +
                               QuotedArgument((name.size() == 1 ? "-" : "--") + name) +
                               " (see --help)"};
  }
  // The parser takes whatever follows a value option as its value, so a value can only be
  // missing after the last argument: "--gear1", or "-qj" where every letter before the last is a
  // flag (any other letter would have taken the rest as its value, or be unknown).
  const QString last = arguments.size() > 1 ? arguments.last() : QString();
  // The name of the option that ends the line, without dashes. It stays empty when the last
  // argument is no such option, and then ValueName finds nothing and the missing-value test is
  // passed over.
  QString bare;
  if (last.startsWith("--")) {
    bare = last.mid(2);
  } else if (last.size() > 1 && last.startsWith('-') &&
             std::all_of(last.begin() + 1, last.end() - 1,
                         [&](QChar letter) { return IsFlag(options, letter); })) {
    // For "-qj" this leaves "j", whose value name is then shown as what is missing.
    bare = last.right(1);
  }
  const QString valueName = ValueName(options, bare);
  if (!valueName.isEmpty()) {
    return RefuseOption(last.toStdString(), "missing value (" + valueName.toStdString() + ")");
  }
  // Looks for a flag that was handed a value; mid(1) leaves out the program's name.
  for (const QString& argument : arguments.mid(1)) {
    // What follows "--" is positional, whatever it looks like.
    if (argument == QLatin1String("--")) break;
    const qsizetype equals = argument.indexOf('=');
    // equals > 2 asks for at least one letter between the dashes and the '='. In "--quiet=1" the
    // sign is at 7, so mid(2, 5) is "quiet" and the message names "--quiet" without the value.
    if (argument.startsWith("--") && equals > 2 && IsFlag(options, argument.mid(2, equals - 2))) {
      return RefuseOption(argument.left(equals).toStdString(), "takes no value");
    }
  }
  // Whatever is left is told in Qt's own words.
  return CommandLineExit{kUsageExitStatus, kProgram + ": " + parser.errorText().toStdString()};
}

// --like: the whole design a .gyrel file or a picture carries; an existing file, named byte for
// byte as given.
std::optional<CommandLineExit> ParseLike(const RenderArguments& typed,
                                         const DesignReader& readDesign, RenderOptions& o) {
  if (!typed.Has("like")) return std::nullopt;
  const std::string path = ArgumentBytes(typed.Value("like"));
  auto read = readDesign(path);
  if (const auto* error = std::get_if<DesignTextError>(&read)) {
    // A nonzero number is a system error and strerror words it. Otherwise the reader's message
    // continues the sentence that the quoted path begins, which is why no colon stands between
    // them.
    if (error->errorNumber != 0) {
      return RefuseOption("--like", ::Quoted(path) + ": " + std::strerror(error->errorNumber));
    }
    return RefuseOption("--like", ::Quoted(path) + " " + error->message);
  }
  // Replaces the whole design, so this must run before layers are added to it; any put there
  // earlier would be lost.
  o.design = std::move(std::get<Design>(read));
  return std::nullopt;
}

// The text after the last dot of the path's last part; empty when there is none.
std::string Extension(const std::string& path) {
  // A dot counts only after the last slash: "a.d/plot" gives nothing, "a/plot.svg" gives "svg". A
  // name that is all extension, as ".svg", gives "svg" too, and one that ends in a dot gives an
  // empty text like a name without any.
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot + 1);
}

// Whether two paths name one file: the same file where one is there (links followed), else the
// same place once both are made absolute and resolved as far as they exist. A dangling link
// counts as the file it leads to, which writing through it would make.
bool SamePlace(const std::string& a, const std::string& b) {
  std::error_code error;
  // With a file missing this cannot settle the question, and the paths are compared by place
  // instead.
  if (std::filesystem::equivalent(a, b, error) && !error) return true;
  // The lambda writes to the same `error` the code around it tests. absolute() clears what
  // equivalent() left there, so a failed first test does not spoil the second.
  const auto resolved = [&error](const std::string& path) {
    std::filesystem::path at = std::filesystem::absolute(path, error);
    // Links are followed as far as the system would (ELOOP); a missing file is simply no link.
    std::error_code missing;
    // weakly_canonical resolves only the part of a path that exists, so a dangling link would keep
    // its own name; the links are therefore followed by hand first. The count also ends a ring of
    // links that lead to one another.
    for (int links = 0; !error && links < 40 && std::filesystem::is_symlink(at, missing); ++links) {
      const std::filesystem::path target = std::filesystem::read_symlink(at, error);
      // A relative target is meant from the folder that holds the link: /a/link to b.png leads to
      // /a/b.png.
      at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return error ? std::filesystem::path() : std::filesystem::weakly_canonical(at, error);
  };
  const std::filesystem::path first = resolved(a);
  // Tested before the second call, which would overwrite it. Places that cannot be worked out
  // count as different.
  if (error) return false;
  const std::filesystem::path second = resolved(b);
  return !error && first == second;
}

// --layer, each a layer above the bottom one and any --like gives, in the order given.
std::optional<CommandLineExit> ParseLayers(const RenderArguments& typed, RenderOptions& o) {
  // A bottom layer has to be there first, or the first --layer would become the bottom one instead
  // of lying above it.
  if (o.design.layers.empty()) o.design.layers.emplace_back();
  for (const QString& text : typed.Values("layer")) {
    // One line each: the reader would split a longer text into fields that are no layer's.
    if (text.contains('\n') || text.contains('\r')) {
      return RefuseOption(
          "--layer", QuotedArgument(text) + " holds a line break; give each layer its own --layer");
    }
    // Taking out a leading plus sign, the semicolons and the white space leaves nothing when no
    // field was written: "+ ;" is refused, "+g1=96" goes on to the reader.
    if (text.trimmed().remove(QRegularExpression("^\\+|[;\\s]")).isEmpty()) {
      return RefuseOption("--layer",
                          QuotedArgument(text) + " holds no field; give at least one, as 'g1=96'");
    }
    // A fresh layer each time, so that a field one --layer leaves out has its default and not the
    // value of the --layer before.
    DesignLayer layer;
    if (const std::optional<DesignTextError> error = ReadLayerText(text.toStdString(), layer)) {
      return RefuseOption("--layer", error->message);
    }
    // Appended, so the last --layer typed ends up on top.
    o.design.layers.push_back(std::move(layer));
  }
  return std::nullopt;
}

// Whether an item's words are numbers (the step's degrees), swept as numbers.
bool NumberedItems(const SettingEntry& entry) {
  // The first word speaks for them all, so a table entry must not mix numbers with names:
  // SweepDomain reads every word as a number. The kind is tested first, so front() is reached only
  // for items, which must have at least one word.
  return entry.kind == SettingKind::kItem &&
         ParseWholeNumber(entry.words.front()).kind == WholeNumber::Kind::kValue;
}

// The values a sweeping setting's option takes on a layer of that track, as its text form writes
// them.
ValueDomain SweepDomain(const SettingEntry& entry, int32_t track) {
  // Settings other than items take a plain range. Its top depends on the track, and the last field
  // marks angles.
  if (entry.kind != SettingKind::kItem) {
    return {entry.lo, SettingHigh(entry, track), {}, entry.kind == SettingKind::kAngle};
  }
  // Items that are numbers (the step's degrees) are swept as numbers.
  ValueDomain domain{INT32_MAX, INT32_MIN, {}};
  // lo and hi start crossed, so that the first word sets both. Words 1, 3 and 5 would give lo 1
  // and hi 5, with `only` holding the three, so that the gaps between them are known.
  for (const std::string_view word : entry.words) {
    const int32_t value = ParseWholeNumber(word).value;
    domain.only.push_back(value);
    domain.lo = std::min(domain.lo, value);
    domain.hi = std::max(domain.hi, value);
  }
  return domain;
}

// An option that sweeps, and --sample: its list into `into`.
std::optional<CommandLineExit> ParseSweepOption(const RenderArguments& typed,
                                                std::string_view option, const ValueDomain& domain,
                                                std::vector<int32_t>& into, RenderOptions& o) {
  const std::string text = typed.Value(Text(option)).toStdString();
  // The list is read whole before anything is stored, so a refusal leaves `into` as it was.
  auto values = ParseValueList(text, domain);
  if (const auto* error = std::get_if<ValueListError>(&values)) {
    return RefuseOption("--" + std::string(option), error->message);
  }
  into = std::move(std::get<std::vector<int32_t>>(values));
  // The flag is raised here but not lowered: a single value read after another option's list must
  // not end the sweep. The form of the text decides, not how many values it gave.
  o.sweep = o.sweep || IsListOrRange(text);
  return std::nullopt;
}

// A sweeping item whose words are no numbers (--track): one word, or a list of them separated by
// commas, in any case, each once.
std::optional<CommandLineExit> ParseWordSweep(const RenderArguments& typed,
                                              const SettingEntry& entry, RenderOptions& o) {
  const std::string option = "--" + std::string(entry.option);
  const std::string text = typed.Value(Text(entry.option)).toStdString();
  std::vector<int32_t>& into = o.Sweep(entry.option);
  // The search for duplicates below goes through this list, so it must begin empty.
  into.clear();
  // Scratch targets: ReadSetting writes the word into them and entry.get reads its value back, so
  // the design in `o` is not touched.
  Design design;
  DesignLayer layer;
  // `at` may equal the size, so that an empty text or a trailing comma still yields a word to
  // check: in "ring," the comma is at 4, `at` becomes 5, which is the size, and the empty word
  // goes to ReadSetting. After the last word `at` is one past the size, which ends the loop.
  for (size_t at = 0; at <= text.size();) {
    const size_t comma = std::min(text.find(',', at), text.size());
    const std::string_view word = std::string_view(text).substr(at, comma - at);
    if (!ReadSetting(entry, word, design, layer)) {
      return RefuseOption(
          option, ::Quoted(word) + " is not " + Listed({entry.words.begin(), entry.words.end()}));
    }
    // Duplicates are found by value and not by spelling, so "ring,RING" counts as given twice.
    const int32_t value = *entry.get(design, layer);
    if (std::find(into.begin(), into.end(), value) != into.end()) {
      return RefuseOption(option, ::Quoted(word) + " is given twice in " + ::Quoted(text));
    }
    into.push_back(value);
    at = comma + 1;
  }
  // One word is a plain setting; two or more make the run a sweep.
  o.sweep = o.sweep || into.size() > 1;
  return std::nullopt;
}

// --background: black, white, a colour or none.
std::optional<CommandLineExit> ParseBackground(const QString& text, RenderOptions& o) {
  Design design;
  DesignLayer layer;
  // The reader of the design text does the parsing, into a scratch design. The name must be one
  // the table has, since the pointer is used at once.
  if (!ReadSetting(*FindSetting("background"), text.toStdString(), design, layer)) {
    return RefuseOption("--background",
                        QuotedArgument(text) + " is not black, white, #rrggbb or none");
  }
  // Kept as an override, apart from the design that --like or the default gives.
  o.overrides.background = design.background;
  return std::nullopt;
}

// --size: splits at a small 'x' and asks for exactly two whole numbers, each within the one range
// the table holds for a side. "800x600" is read as width 800 and height 600; "800" and "1x2x3"
// fail on the number of parts.
std::optional<CommandLineExit> ParseSize(const QString& text, RenderOptions& o) {
  const QStringList sides = text.split('x');
  const SettingEntry& size = *FindSetting("size");
  const ValueDomain domain{size.lo, size.hi, {}};
  WholeNumber w{}, h{};
  // The order of the tests matters: the count comes before sides[0] and sides[1] are touched, and
  // both kinds before the values are looked at.
  if (sides.size() != 2 ||
      (w = ParseWholeNumber(sides[0].toStdString())).kind != WholeNumber::Kind::kValue ||
      (h = ParseWholeNumber(sides[1].toStdString())).kind != WholeNumber::Kind::kValue ||
      !domain.Allows(w.value) || !domain.Allows(h.value)) {
    return RefuseOption(
        "--size", QuotedArgument(text) + " is not WxH with each side in " + domain.Describe());
  }
  // Width and height are set together, after both have passed.
  o.overrides.width = w.value;
  o.overrides.height = h.value;
  return std::nullopt;
}

// --colours: the wheel, or up to kMaxLayerColors colours.
std::optional<CommandLineExit> ParseColours(const QString& text, RenderOptions& o) {
  const std::string colours = text.toStdString();
  // One more than the commas: "#ff0000,#00ff00" counts as 2. Counting before reading lets a list
  // that is too long be refused with its number instead of as a misspelling.
  const auto count = std::count(colours.begin(), colours.end(), ',') + 1;
  if (count > kMaxLayerColors) {
    return RefuseOption("--colours", std::to_string(count) + " colours, more than " +
                                         std::to_string(kMaxLayerColors));
  }
  // An empty list is a valid answer here, unlike for --pens, so only an absent one is refused.
  std::optional<std::vector<TColor>> read = ParseColorList(colours, kMaxLayerColors);
  if (!read) {
    return RefuseOption(
        "--colours", QuotedArgument(text) + " is not wheel or colours #rrggbb separated by commas");
  }
  o.overrides.colors = std::move(*read);
  return std::nullopt;
}

// --side, --movement and --legend: one of two words.
std::optional<CommandLineExit> ParseWordOption(const SettingEntry& entry, const QString& text,
                                               RenderOptions& o) {
  // Help and messages name the legend's words on first.
  const bool legend = entry.option == "legend";
  // The words are passed on as C text by data() alone, so those in the table must end in a null,
  // as string literals do.
  const std::array<const char*, 2> words = {entry.words[legend ? 1 : 0].data(),
                                            entry.words[legend ? 0 : 1].data()};
  auto index = WordIndex("--" + std::string(entry.option), text, words);
  if (const auto* exit = std::get_if<CommandLineExit>(&index)) return *exit;
  const int32_t value = std::get<int32_t>(index);
  // Because of the swap above, index 0 means on for the legend. For the other options the index is
  // the table's own and is stored as it stands.
  if (legend) {
    o.overrides.legend = value == 0;
  } else if (std::optional<int32_t>* field = OverrideOf(o.overrides.figure, entry.figureField)) {
    *field = value;
  }
  return std::nullopt;
}

// The options of the settings table: a sweep's list, or one value.
std::optional<CommandLineExit> ParseSettingOptions(const RenderArguments& typed, RenderOptions& o) {
  // --sample is read apart from the table's loop and fills a list of its own. Samples go by index
  // from 0, so the last one allowed is kSampleCount - 1.
  if (typed.Has("sample")) {
    if (auto refused = ParseSweepOption(typed, "sample", {0, kSampleCount - 1, {}}, o.samples, o))
      return refused;
  }
  // The track first: g1 takes more on a polygon or lobed track than on a ring.
  const SettingEntry& trackEntry = *FindFigureSetting(&Figure::track);
  if (typed.Has(Text(trackEntry.option))) {
    if (auto refused = ParseWordSweep(typed, trackEntry, o)) return refused;
  }
  // Empty when --track was not given; the bottom layer's own track then decides.
  const std::vector<int32_t>& tracks = o.Sweep(trackEntry.option);
  // One track that is no ring is enough to widen the ranges. With "ring,polygon" a g1 above the
  // ring's top is read without complaint, and TrackRefused later turns away the render that pairs
  // it with the ring.
  const bool ringOnly =
      tracks.empty() ? o.design.layers.empty() || o.design.layers.front().track == 0
                     : std::all_of(tracks.begin(), tracks.end(), [](int32_t t) { return t == 0; });
  // The polygon's ranges serve for any track that is not a ring.
  const int32_t track = ringOnly ? 0 : static_cast<int32_t>(TrackKind::kPolygon);
  // The entry's kind picks the reader. Sweeping entries are tested first, so a sweeping item does
  // not reach ParseWordOption, which can tell just two words apart.
  for (const SettingEntry& entry : SettingsTable()) {
    // Read above, ahead of the ranges that depend on it.
    if (&entry == &trackEntry) continue;
    // An entry without an option name cannot be typed, so there is nothing to look up for it.
    if (entry.option.empty() || !typed.Has(Text(entry.option))) continue;
    const QString text = typed.Value(Text(entry.option));
    std::optional<CommandLineExit> refused;
    if (entry.sweeps && entry.kind == SettingKind::kItem && !NumberedItems(entry)) {
      refused = ParseWordSweep(typed, entry, o);
    } else if (entry.sweeps) {
      refused = ParseSweepOption(typed, entry.option, SweepDomain(entry, track),
                                 o.Sweep(entry.option), o);
    } else if (entry.kind == SettingKind::kItem) {
      refused = ParseWordOption(entry, text, o);
    } else if (entry.kind == SettingKind::kBackground) {
      refused = ParseBackground(text, o);
    } else if (entry.kind == SettingKind::kSize) {
      refused = ParseSize(text, o);
    } else if (entry.kind == SettingKind::kColors) {
      refused = ParseColours(text, o);
    } else if (entry.kind == SettingKind::kAngle) {
      // An angle that does not sweep, kept in hundredths of a degree: "1.25" becomes 125, and the
      // entry's lo and hi are compared in the same unit.
      std::optional<int32_t>& every = o.overrides.every;
      // Stored before its range is tested; on a refusal the caller gives back the refusal and
      // drops all of `o`.
      every = ParseHundredths(text.toStdString());
      if (!every || *every < entry.lo || *every > entry.hi) {
        refused =
            RefuseOption("--" + std::string(entry.option),
                         QuotedArgument(text) + " is not a number with up to two decimals in " +
                             SettingValues(entry));
      }
    }
    if (refused) return refused;
  }
  // An item (the step) is kept as its index, not the number its word is.
  for (SweepList& list : o.sweeps) {
    // This has to wait until the lists are read, because they were checked as numbers. From here
    // on they hold positions: with words 1, 3 and 5, the number 3 becomes 1.
    if (!NumberedItems(*list.setting)) continue;
    const std::span<const std::string_view> words = list.setting->words;
    for (int32_t& number : list.values) {
      // The number is written out again to be matched with the words, so the table must write its
      // numbers plainly, without leading zeros; a miss would give an index one past the last word.
      const std::string shown = std::to_string(number);
      number = static_cast<int32_t>(std::find(words.begin(), words.end(), shown) - words.begin());
    }
  }
  return std::nullopt;
}

// --jobs, or one render a core when it is not given. The default is clamped, so a machine with 384
// cores starts from 256, but a typed value out of range is refused: 0 and 257 are both turned
// away.
std::optional<CommandLineExit> ParseJobs(const RenderArguments& typed, RenderOptions& o) {
  o.jobs = std::clamp(QThread::idealThreadCount(), 1, kMaxJobs);
  if (!typed.Has("jobs")) return std::nullopt;
  const QString text = typed.Value("jobs");
  const WholeNumber jobs = ParseWholeNumber(text.toStdString());
  if (jobs.kind != WholeNumber::Kind::kValue || jobs.value < 1 || jobs.value > kMaxJobs) {
    return RefuseOption("--jobs",
                        QuotedArgument(text) + " is not in 1.." + std::to_string(kMaxJobs));
  }
  o.jobs = jobs.value;
  // Tells a typed number from the default, which may be the same number.
  o.jobsGiven = true;
  return std::nullopt;
}

// The extensions of the kinds --format and -o name, in table order, with `dot` before each;
// `plots` takes the plots' too, else only the pictures' and the design text's.
std::vector<std::string> KindExtensions(bool plots, const std::string& dot) {
  std::vector<std::string> words;
  const std::vector<std::string_view> extensions =
      plots ? OutputKindExtensions(
                  {OutputFamily::kPicture, OutputFamily::kDesignText, OutputFamily::kPlot})
            : OutputKindExtensions({OutputFamily::kPicture, OutputFamily::kDesignText});
  for (const std::string_view extension : extensions) {
    words.push_back(dot + std::string(extension));
  }
  return words;
}

// A length in mm: a plain decimal number, as written ("10", "0.25").
std::optional<double> ReadMillimetres(const QString& text) {
  // The same reader serves speeds, seconds and rho, which are plain decimals too.
  const std::string t = text.trimmed().toStdString();
  // The characters are checked first because from_chars would also take "1e3", "inf" and "nan". A
  // plus sign is refused as well.
  if (t.empty() || t.find_first_not_of("-0123456789.") != std::string::npos) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  // The number must use up the whole text: "1.2.3" is read as far as the second dot and refused. A
  // minus sign is let through, so "-5" gives -5 and the callers must test the range themselves.
  if (error != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Worded to follow "is not" in a refusal.
const char* const kLength = "a length in mm of 0 or more";

// Option `name`'s decimal value into `into`, when given: 0 or more, or above 0 when `positive`;
// `what` says what it is for the refusal ("a length in mm of 0 or more").
std::optional<CommandLineExit> ReadDecimalOption(const RenderArguments& typed, const char* name,
                                                 bool positive, const std::string& what,
                                                 double& into) {
  // An option not typed leaves `into` alone, so the default the caller holds there stands.
  if (!typed.Has(QLatin1String(name))) return std::nullopt;
  const QString text = typed.Value(QLatin1String(name));
  const std::optional<double> value = ReadMillimetres(text);
  // 0 passes unless `positive` is set; a negative number fails either way.
  if (!value || *value < 0 || (positive && !(*value > 0))) {
    return RefuseOption(std::string("--") + name, QuotedArgument(text) + " is not " + what);
  }
  into = *value;
  return std::nullopt;
}

// An animation is pictures, not pen strokes: the plot options have nothing to act on there.
std::optional<CommandLineExit> RefusePlotOptions(const RenderArguments& typed) {
  for (const char* name : {"plot", "page", "orientation", "margin", "min-step", "speed", "report",
                           "report-map", "thr-start", "thr-end", "rho-max", "pens", "min-length",
                           "pause", "pen-delay", "accel", "pen-lift", "origin"}) {
    if (typed.Has(QLatin1String(name)))
      return RefuseOption(std::string("--") + name, "does not go with --animate");
  }
  return std::nullopt;
}

// The carousel, the short runs' length, the pause, and how the pen moves for the report's time.
std::optional<CommandLineExit> ParsePenOptions(const RenderArguments& typed, RenderOptions& o) {
  PlotChoices& c = o.plotChoices;
  if (typed.Has("pens")) {
    const QString text = typed.Value("pens");
    const std::optional<std::vector<TColor>> pens =
        ParseColorList(text.toStdString(), kMaxPlotPens);
    // An empty list, which --colours takes for the wheel, is no carousel: there would be no pen to
    // draw with.
    if (!pens || pens->empty()) {
      return RefuseOption("--pens", QuotedArgument(text) + " is not 1 to " +
                                        std::to_string(kMaxPlotPens) +
                                        " colours #rrggbb separated by commas");
    }
    c.pens = *pens;
  }
  if (auto refused = ReadDecimalOption(typed, "min-length", false, kLength, c.minLengthMm))
    return refused;
  // Whether the output can carry a pause is not asked here; ParsePlotOptions tests that once the
  // values are read.
  c.pause = typed.Has("pause");
  if (auto refused =
          ReadDecimalOption(typed, "pen-delay", false, "seconds of 0 or more", c.penDelaySeconds))
    return refused;
  // This one must be above 0: with no acceleration a pen that starts at rest would not move.
  if (auto refused =
          ReadDecimalOption(typed, "accel", true, "an acceleration in mm/s² above 0", o.accel))
    return refused;
  return std::nullopt;
}

// The machine G-code is written for: how its pen goes up and down, where its zero is, how long
// the pen takes, and the feed from --speed's pen-down speed.
std::optional<CommandLineExit> ParseGcodeOptions(const RenderArguments& typed, RenderOptions& o) {
  GcodeChoices& g = o.plotChoices.gcode;
  // Copied from what --speed set, so this function has to run after --speed and the pen options
  // are read; any earlier, it would copy the defaults.
  g.speedMmPerS = o.speedDown;
  const bool gcode = o.kind->plot == PlotFormat::kGcode;
  // Tested before the values are read, so that someone with the wrong format hears about the
  // format and not about the spelling of the value.
  for (const char* option : {"pen-lift", "origin"}) {
    if (typed.Has(option) && !gcode) {
      return RefuseOption(std::string("--") + option,
                          "applies to G-code only (give --format gcode or an -o ending in .gcode, "
                          ".nc or .ngc)");
    }
  }
  if (typed.Has("pen-lift")) {
    const QString text = typed.Value("pen-lift");
    const std::optional<PenLift> lift = ParsePenLift(text.trimmed().toStdString());
    if (!lift) {
      return RefuseOption("--pen-lift",
                          QuotedArgument(text) + " is not servo:UP,DOWN, z:UP,DOWN or laser:POWER");
    }
    // The form is right by now; this asks whether the values themselves can be used, and its text
    // continues the sentence after the quoted argument.
    if (const std::optional<std::string> problem = PenLiftProblem(*lift))
      return RefuseOption("--pen-lift", QuotedArgument(text) + " " + *problem);
    g.penLift = *lift;
  }
  // The same lifts and drops the report's time counts (read with the pen options), as dwells.
  if (typed.Has("pen-delay")) g.penDelayS = o.plotChoices.penDelaySeconds;
  if (typed.Has("origin")) {
    const QString text = typed.Value("origin");
    const std::optional<GcodeOrigin> origin = FindGcodeOrigin(text.trimmed().toStdString());
    if (!origin) {
      return RefuseOption("--origin",
                          QuotedArgument(text) + " is not lower-left, upper-left or centre");
    }
    g.origin = *origin;
  }
  return std::nullopt;
}

// The plot and page options: what kind of plot, on which page, how thin, and its report.
std::optional<CommandLineExit> ParsePlotOptions(const RenderArguments& typed, RenderOptions& o) {
  const bool plotFlag = typed.Has("plot");
  // --plot trades a picture format for its plot counterpart. A format that is a plot already needs
  // no change, and the design text has no counterpart, so it gets its own refusal.
  if (plotFlag && o.kind->family != OutputFamily::kPlot) {
    if (o.kind->family == OutputFamily::kDesignText)
      return RefuseOption("--plot", "a plot is svg, pdf, hpgl, gcode or thr, not gyrel text");
    // Null means that the format has no plot form to switch to.
    const OutputKind* plot = PlotKindOf(*o.kind);
    if (!plot) {
      return RefuseOption("--plot", "a plot is svg, pdf, hpgl, gcode or thr, not " +
                                        std::string(o.kind->name) +
                                        " (give --format or an -o ending in one of those)");
    }
    o.kind = plot;
  }
  // Worked out only now, because --plot may just have changed o.kind; the tests below that use
  // isPlot rely on that.
  const bool isPlot = o.kind->family == OutputFamily::kPlot;
  PlotChoices& c = o.plotChoices;
  if (typed.Has("page")) {
    const QString text = typed.Value("page");
    const std::optional<PageSize> page = FindPageSize(text.toStdString());
    if (!page) {
      return RefuseOption("--page", QuotedArgument(text) + " is not " + PageSizeChoices());
    }
    c.page = *page;
  }
  if (typed.Has("orientation")) {
    const QString text = typed.Value("orientation");
    const std::optional<PageOrientation> orientation = FindPageOrientation(text.toStdString());
    if (!orientation)
      return RefuseOption("--orientation",
                          QuotedArgument(text) + " is not portrait, landscape or auto");
    c.orientation = *orientation;
  }
  // Values are read whatever the format is, and whether the option fits the format is judged
  // further down. A misspelt margin is therefore reported before a misplaced one.
  if (auto refused = ReadDecimalOption(typed, "margin", false, kLength, c.marginMm)) return refused;
  if (auto refused = ReadDecimalOption(typed, "min-step", false, kLength, c.minStepMm))
    return refused;
  if (typed.Has("fit")) {
    const QString text = typed.Value("fit");
    if (text.compare(QLatin1String("ink"), Qt::CaseInsensitive) == 0) {
      c.fit = PlotFit::kInk;
    } else if (text.compare(QLatin1String("picture"), Qt::CaseInsensitive) == 0) {
      c.fit = PlotFit::kPicture;
    } else {
      return RefuseOption("--fit", QuotedArgument(text) + " is not ink or picture");
    }
  }
  if (typed.Has("speed")) {
    const QString text = typed.Value("speed");
    const QStringList parts = text.split(',');
    std::optional<double> down, up;
    // "25,75" gives 25 down and 75 up. With one part or three, both stay empty and the refusal
    // below catches them.
    if (parts.size() == 2) {
      down = ReadMillimetres(parts[0]);
      up = ReadMillimetres(parts[1]);
    }
    if (!down || !up || !(*down > 0) || !(*up > 0)) {
      return RefuseOption("--speed",
                          QuotedArgument(text) + " is not DOWN,UP: two speeds in mm/s above 0");
    }
    o.speedDown = *down;
    o.speedUp = *up;
  }
  // Must come before ParseGcodeOptions, which copies the pen delay read here.
  if (std::optional<CommandLineExit> refused = ParsePenOptions(typed, o)) return refused;
  if (typed.Has("report")) {
    const QString text = typed.Value("report");
    if (text.compare(QLatin1String("text"), Qt::CaseInsensitive) == 0) {
      o.report = RenderOptions::Report::kText;
    } else if (text.compare(QLatin1String("json"), Qt::CaseInsensitive) == 0) {
      o.report = RenderOptions::Report::kJson;
    } else {
      return RefuseOption("--report", QuotedArgument(text) + " is not text or json");
    }
  }
  if (typed.Has("report-map")) {
    o.reportMap = ArgumentBytes(typed.Value("report-map"));
    if (o.reportMap.empty()) return RefuseOption("--report-map", "the path is empty");
    // The map is always a PNG; another extension would name it as something it is not.
    const std::string extension = Extension(o.reportMap);
    if (QString::fromStdString(extension).compare(QLatin1String("png"), Qt::CaseInsensitive) != 0) {
      return RefuseOption("--report-map",
                          ::Quoted(o.reportMap) + " does not end in .png; the heat map is a PNG");
    }
  }

  for (const char* option : {"thr-start", "thr-end"}) {
    if (!typed.Has(option)) continue;
    const QString text = typed.Value(option);
    // The character at index 4 tells the two names apart: 's' in "thr-start", 'e' in "thr-end". A
    // name added to this loop would need a test of its own.
    ThetaRhoEnd& end = option[4] == 's' ? c.thetaRho.start : c.thetaRho.end;
    if (text.compare(QLatin1String("centre"), Qt::CaseInsensitive) == 0) {
      end = ThetaRhoEnd::kCentre;
    } else if (text.compare(QLatin1String("rim"), Qt::CaseInsensitive) == 0) {
      end = ThetaRhoEnd::kRim;
    } else {
      return RefuseOption(std::string("--") + option,
                          QuotedArgument(text) + " is not centre or rim");
    }
  }
  if (typed.Has("rho-max")) {
    const QString text = typed.Value("rho-max");
    const std::optional<double> rho = ReadMillimetres(text);
    // 1 is allowed, as it is the default rim; 0 would draw the whole curve in to the centre.
    if (!rho || !(*rho > 0) || *rho > 1) {
      return RefuseOption("--rho-max",
                          QuotedArgument(text) + " is not a number above 0, at most 1");
    }
    c.thetaRho.rhoMax = *rho;
  }
  if (std::optional<CommandLineExit> refused = ParseGcodeOptions(typed, o)) return refused;

  // What only a plot takes.
  const bool thetaRho = o.kind->plot == PlotFormat::kThetaRho;
  // The values were read above all the same, so a bad value is reported ahead of a wrong format.
  for (const char* option : {"thr-start", "thr-end", "rho-max"}) {
    if (typed.Has(option) && !thetaRho) {
      return RefuseOption(std::string("--") + option,
                          "applies to theta-rho files only (-o FILE.thr or --format thr)");
    }
  }
  for (const char* option : {"min-step", "report", "report-map", "speed", "pens", "min-length",
                             "pause", "pen-delay", "accel"}) {
    // Theta-rho counts as a plot in isPlot, so it is ruled out by name. The two cases have their
    // own words, since advice to give --plot would not help someone who writes a .thr file.
    if (typed.Has(option) && (!isPlot || thetaRho)) {
      return RefuseOption(std::string("--") + option,
                          thetaRho ? "theta-rho files have no pens to report on or thin"
                                   : "applies to plots only (give --plot)");
    }
  }
  // Kept out of the loop above for the sake of its wording: what a theta-rho file lacks here is
  // the page.
  if (typed.Has("fit") && (!isPlot || thetaRho)) {
    return RefuseOption(
        "--fit", thetaRho ? "a sand table has no page" : "applies to plots only (give --plot)");
  }
  // Pictures and theta-rho files were refused --pause by the loop above, so this sorts out the
  // plots that are left.
  if (typed.Has("pause") && isPlot && o.kind->plot != PlotFormat::kSvg) {
    return RefuseOption("--pause",
                        "the pause is an SVG layer's mark for AxiDraw; write an svg plot");
  }
  // True as soon as one of the three is typed, even with its default value.
  const bool pageOptions = typed.Has("page") || typed.Has("orientation") || typed.Has("margin");
  // A plot without a page is answered here, the pictures and the design text by the next test.
  // When several of the three options are typed, the message names the first in the order page,
  // orientation, margin.
  if (pageOptions && isPlot && !o.kind->onPage) {
    return RefuseOption(typed.Has("page")          ? "--page"
                        : typed.Has("orientation") ? "--orientation"
                                                   : "--margin",
                        "a sand table has no page");
  }
  if (pageOptions && !o.kind->onPage) {
    return RefuseOption(
        typed.Has("page")          ? "--page"
        : typed.Has("orientation") ? "--orientation"
                                   : "--margin",
        "a page is for svg, pdf and plots, not " + (o.kind->family == OutputFamily::kDesignText
                                                        ? std::string("gyrel text")
                                                        : std::string(o.kind->name)));
  }
  // For a picture it is --page that asks for a page at all, so --margin 20 alone has nothing to
  // act on. A plot that goes on a page has one without asking, so there the margin may stand
  // alone.
  if (!isPlot && !typed.Has("page") && pageOptions) {
    return RefuseOption(typed.Has("orientation") ? "--orientation" : "--margin",
                        "places the picture on a page: give --page or --plot");
  }
  // After the refusals above, pageOptions means a format that goes on a page and, for a picture, a
  // typed --page. So o.page is set for plots on paper and for pictures placed on a page.
  if ((isPlot && o.kind->onPage) || pageOptions) {
    // The page must hold the picture at every size the renders have.
    const Design design = RenderDesign(o, 0);
    const std::optional<PageFit> fit =
        FitOnPage(c.page, c.orientation, c.marginMm, design.width, design.height);
    // A4 is 210 mm wide, so a margin of 105 mm on both sides would use it up: 210 - 2 × 105 = 0.
    if (!fit) {
      return RefuseOption("--margin", Number(c.marginMm) + " mm leaves no room on a " +
                                          Number(c.page.width) + " x " + Number(c.page.height) +
                                          " mm page");
    }
    // CheckContactSheet later takes a page here as the sign that an atlas is wanted.
    o.page = fit;
  }
  // Left to the end because the plot's own path depends on -o, the format and the settings, which
  // are all settled by now.
  if (!o.reportMap.empty()) {
    if (o.sweep) {
      return RefuseOption("--report-map", "a sweep writes many plots; map one plot at a time");
    }
    // Writing the map must not replace the design read or the plot just written.
    if (typed.Has("like") && SamePlace(o.reportMap, ArgumentBytes(typed.Value("like")))) {
      return RefuseOption("--report-map", ::Quoted(o.reportMap) +
                                              " is the --like file; name the map apart from it");
    }
    // Standard output has no path to compare. Render 0 is the whole run, since a sweep was refused
    // just above.
    if (!o.toStdout && SamePlace(o.reportMap, RenderPath(o, 0))) {
      return RefuseOption(
          "--report-map",
          ::Quoted(o.reportMap) + " is the plot's own file; name the map apart from it");
    }
  }
  return std::nullopt;
}

// --contact-sheet COLSxROWS: read before -o, which then names the sheet's file.
std::optional<CommandLineExit> ParseContactSheet(const RenderArguments& typed, RenderOptions& o) {
  if (!typed.Has("contact-sheet")) return std::nullopt;
  const QString text = typed.Value("contact-sheet");
  // Four digits a side at most, so toInt cannot overflow, and the largest grid is 9999 × 9999 =
  // 99980001 cells. Being static, the pattern is built once.
  static const QRegularExpression form(QStringLiteral("^([0-9]{1,4})x([0-9]{1,4})$"));
  const QRegularExpressionMatch match = form.match(text);
  const int32_t columns = match.hasMatch() ? match.captured(1).toInt() : 0;
  const int32_t rows = match.hasMatch() ? match.captured(2).toInt() : 0;
  // A text that does not match left both at 0 and is refused together with a typed 0: "6x5"
  // passes, "0x5" and "6 x 5" do not.
  if (columns < 1 || rows < 1) {
    return RefuseOption(
        "--contact-sheet",
        QuotedArgument(text) + " is not COLSxROWS (two whole numbers from 1, as 6x5)");
  }
  // o.sweep is raised while the settings are read, so this step must come after them.
  if (!o.sweep) {
    return RefuseOption("--contact-sheet",
                        "a contact sheet shows a sweep; give some option a list or a range");
  }
  if (!typed.Has("output")) {
    return RefuseOption("--contact-sheet", "name the sheet's file with -o");
  }
  // ParseOutput reads this and then takes -o as one file, although the run is a sweep.
  o.contactSheet = RenderOptions::ContactSheet{columns, rows};
  return std::nullopt;
}

// What a contact sheet can be: a PNG, SVG or PDF picture whose cells all fit on it, within a
// picture's sides; or a PDF atlas on --page, its cells on as many pages as they need.
std::optional<CommandLineExit> CheckContactSheet(const RenderOptions& o) {
  if (!o.contactSheet) return std::nullopt;
  // Formats are compared by address, so PictureKind has to return the same table entries that
  // o.kind points to.
  const bool picture = o.kind == &PictureKind(PictureFormat::kPng) ||
                       o.kind == &PictureKind(PictureFormat::kSvg) ||
                       o.kind == &PictureKind(PictureFormat::kPdf);
  // Tested before `picture`, which is false for plots too, so that the message can say to leave
  // out --plot.
  if (o.kind->family == OutputFamily::kPlot) {
    return RefuseOption("--contact-sheet",
                        "a contact sheet shows pictures, not plots; leave out "
                        "--plot and write png, svg or pdf");
  }
  if (!picture) {
    return RefuseOption("--contact-sheet", "a contact sheet is written as PNG, SVG or PDF, not " +
                                               (o.kind->family == OutputFamily::kDesignText
                                                    ? std::string("gyrel text")
                                                    : std::string(o.kind->name)) +
                                               "; end -o in .png, .svg or .pdf or give --format");
  }
  // ParseOutput accepts a folder for a single picture, and it does not ask whether a contact sheet
  // is wanted.
  if (o.intoFolder) {
    return RefuseOption("--contact-sheet", ::Quoted(o.output) +
                                               " is a folder; name the sheet's file, ending in ." +
                                               std::string(o.kind->name));
  }
  // An SVG document is one sheet with no pages to turn; the atlas on paper is a PDF.
  if (o.page && o.kind->picture == PictureFormat::kSvg) {
    return RefuseOption("--page",
                        "an SVG contact sheet has no pages; write the atlas as PDF, or leave out "
                        "--page for one SVG sheet");
  }
  const RenderOptions::ContactSheet& sheet = *o.contactSheet;
  const int64_t cells = int64_t{sheet.columns} * sheet.rows;
  const int64_t count = RenderCount(o);
  const Design first = RenderDesign(o, 0);
  const std::string grid = std::to_string(sheet.columns) + "x" + std::to_string(sheet.rows);
  // On paper the sweep may run over to further pages, so its count is not held against the cells.
  // What must fit is one page's grid, and the limits in pixels below do not apply.
  if (o.page) {
    if (!FitAtlas(o.plotChoices, sheet.columns, sheet.rows, first.width, first.height)) {
      return RefuseOption("--contact-sheet",
                          grid + " cells and their names leave no room for the pictures on a " +
                              Number(o.plotChoices.page.width) + " x " +
                              Number(o.plotChoices.page.height) +
                              " mm page; take fewer cells or a larger --page");
    }
    return std::nullopt;
  }
  // A 6x5 sheet holds 30 cells: a sweep of 31 pictures is refused, one of 7 is taken and leaves
  // cells empty.
  if (count > cells) {
    return RefuseOption(
        "--contact-sheet",
        grid + " holds " + std::to_string(cells) + " cells, and the sweep has " +
            std::to_string(count) + " pictures" +
            (o.kind->picture == PictureFormat::kPdf ? "; give --page for an atlas of many pages"
                                                    : ""));
  }
  // Only the rows the sweep fills are written.
  const int64_t largest = FindSetting("size")->hi;
  // The full number of columns sets the width, even when the sweep does not fill the first row.
  // The products are taken in 64 bits, so a sheet far over the limit is still compared rightly.
  const int64_t width = int64_t{sheet.columns} * first.width;
  // Rounds the number of rows up: 7 pictures in 6 columns make (7 + 5) / 6 = 2 rows. The division
  // comes before the product, and the label's height counts once a row, for the names beneath the
  // cells.
  const int64_t height =
      (count + sheet.columns - 1) / sheet.columns * (first.height + kContactSheetLabelHeight);
  if (width > largest || height > largest) {
    return RefuseOption("--contact-sheet", "the sheet would be " + std::to_string(width) + "x" +
                                               std::to_string(height) + " pixels, more than " +
                                               std::to_string(largest) +
                                               " a side; take fewer cells or a smaller --size");
  }
  return std::nullopt;
}

// -o and --format together: where the pictures go and in which format.
std::optional<CommandLineExit> ParseOutput(const RenderArguments& typed, RenderOptions& o) {
  // ParseAnimationOptions has read both options by then, under rules of its own.
  if (o.animation) return std::nullopt;
  // Read before -o, because --format counts without -o too, and because the test for a clash below
  // needs the kind it names.
  if (typed.Has("format")) {
    const QString text = typed.Value("format");
    const OutputKind* kind = FindOutputKind(text.toStdString());
    if (!kind)
      return RefuseOption("--format",
                          QuotedArgument(text) + " is not " + Listed(KindExtensions(true, "")));
    o.kind = kind;
  }
  if (!typed.Has("output")) return std::nullopt;
  o.output = ArgumentBytes(typed.Value("output"));
  const std::string& out = o.output;
  // Refusing an empty path here also keeps the call of back() below valid.
  if (out.empty()) return RefuseOption("--output", "the path is empty");
  // The files written are listed one per line on stdout.
  if (std::any_of(out.begin(), out.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
    return RefuseOption("--output",
                        ::Quoted(out) +
                            " holds a control character; name the file without one (the "
                            "files written are listed one per line)");
  }
  // The extension is looked up before the cases are told apart, since sweeps, contact sheets and
  // single files all judge by it.
  const std::string extension = Extension(out);
  const OutputKind* named = extension.empty() ? nullptr : FindOutputKind(extension);
  const bool known = named != nullptr;
  std::error_code error;
  // A trailing slash names a folder that need not be there yet; without one, the folder must
  // exist. An error while asking counts as no folder.
  const bool folder = out.back() == '/' || std::filesystem::is_directory(out, error);
  // A sweep's own rules end in this block. A contact sheet is a sweep too, but is written as one
  // file, so it goes on to the rules for a single file.
  if (o.sweep && !o.contactSheet) {
    if (out == "-") {
      return RefuseOption("--output", "a sweep cannot write to standard output; name a folder");
    }
    // "out.png" is refused for a sweep unless a folder of that name exists or the path is written
    // "out.png/". A dot followed by no known extension does not matter.
    if (known && !folder) {
      return RefuseOption("--output", "a sweep writes into a folder, and " + ::Quoted(out) +
                                          " is named like a picture; name the folder without ." +
                                          extension);
    }
    return std::nullopt;
  }
  // '-' has no extension to tell the format by, and the default should not be taken for it in
  // silence.
  if (out == "-") {
    if (!typed.Has("format")) {
      return RefuseOption("--output", "'-' writes to standard output; give --format as well");
    }
    o.toStdout = true;
    return std::nullopt;
  }
  // Comes before the tests on the extension, or an existing folder called shots.old would be
  // judged by its ending.
  if (folder) {
    o.intoFolder = true;
    return std::nullopt;
  }
  if (typed.Has("format")) {
    // Kinds are compared, not words, so two extensions of one kind agree. --format svg clashes
    // with "a.png", but "a.out" has no known extension and is written as SVG under that name.
    if (known && named != o.kind) {
      return RefuseOption("--format", QuotedArgument(typed.Value("format")) +
                                          " clashes with the extension of " + ::Quoted(out) +
                                          "; drop --format or change the extension");
    }
    return std::nullopt;
  }
  // Without --format the extension is all there is to go by, so a missing one and an unknown one
  // are both refused, each with its own advice.
  if (extension.empty()) {
    return RefuseOption("--output", ::Quoted(out) + " has no extension; end it in " +
                                        Listed(KindExtensions(false, ".")) + ", or give --format");
  }
  if (!known) {
    return RefuseOption("--output", ::Quoted(out) + " does not end in " +
                                        Listed(KindExtensions(false, ".")) +
                                        " (--format writes it all the same)");
  }
  // Settled here because the next steps, the plot options and the contact sheet's check, ask
  // o.kind what they may do.
  o.kind = named;
  return std::nullopt;
}

// Why a render's bottom layer cannot be drawn: a ring's g1 past what a ring takes (given with a
// track of another shape in the same sweep), or a track that cannot be or cannot take its wheel;
// the option named is the field's.
std::optional<CommandLineExit> TrackRefused(const DesignLayer& bottom) {
  const SettingEntry& g1 = *FindFigureSetting(&Figure::g1);
  // The list for g1 was read against the wider range as soon as one track in the sweep is no ring.
  // Here a render on the ring is held to the ring's own top.
  if (bottom.track == 0 && bottom.g1 > g1.hi) {
    return RefuseOption("--" + std::string(g1.option),
                        std::to_string(bottom.g1) + " is not in " + SettingValues(g1) +
                            " for a ring (a polygon or lobed track takes up to " +
                            std::to_string(g1.trackHi) + ")");
  }
  const std::string refusal = TrackRefusal(bottom);
  if (refusal.empty()) return std::nullopt;
  // The refusal begins with the field's name.
  const SettingEntry* field = FindSetting(refusal.substr(0, refusal.find(' ')));
  // A refusal whose first word is no setting, or a setting without an option, still gets out, just
  // with no option to point to.
  if (field == nullptr || field->option.empty()) {
    return CommandLineExit{kUsageExitStatus, kProgram + ": " + refusal};
  }
  return RefuseOption("--" + std::string(field->option), refusal);
}

// What every render must keep to: a count, a track it can be drawn on, the design's limits, a
// format that holds the background, names that differ.
std::optional<CommandLineExit> CheckRenders(const RenderOptions& o) {
  const int64_t count = RenderCount(o);
  // Tested before the loop below, which visits every render, so the limit also bounds that work.
  if (count > kMaxRenders) {
    return CommandLineExit{kUsageExitStatus, kProgram + ": the sweep would write " +
                                                 std::to_string(count) + " pictures, more than " +
                                                 std::to_string(kMaxRenders)};
  }
  // Every render before any is drawn, so that a sweep writes all its pictures or none.
  Design scratch;
  // One scratch design serves for all the renders, its bottom layer set anew for each, as
  // TrackRefused looks at nothing else.
  for (int64_t i = 0; i < count; ++i) {
    SetRenderBottom(o, i, scratch);
    if (std::optional<CommandLineExit> refused = TrackRefused(scratch.layers.front()))
      return refused;
  }
  // Counts the bottom layer, those that --like gave and those from --layer together.
  if (o.design.layers.size() > static_cast<size_t>(kMaxDesignLayers)) {
    return RefuseOption("--layer", "the design would have " +
                                       std::to_string(o.design.layers.size()) +
                                       " layers, more than " + std::to_string(kMaxDesignLayers));
  }
  // The largest render speaks for the whole sweep, so the limit needs one comparison.
  const int64_t points = LargestRenderPoints(o);
  if (points > kMaxDesignPoints) {
    return CommandLineExit{kUsageExitStatus,
                           kProgram + ": the design would have " + std::to_string(points) +
                               " points, more than " + std::to_string(kMaxDesignPoints) +
                               " (give fewer --copies, a lower --slow or fewer layers)"};
  }
  // A stroke has a segment at least: only designs with more points than the plot's budget of
  // strokes need their strokes counted. Theta-rho lines are not strokes to order.
  if (o.kind->plot && *o.kind->plot != PlotFormat::kThetaRho && points > kMaxPlotStrokes) {
    // Strokes depend on the render, so each one is built and counted until one is refused. With
    // the 1000000 strokes --help states as the limit, a design of 900000 points cannot go over it
    // and skips this loop.
    for (int64_t i = 0; i < std::min(RenderCount(o), kMaxRenders); ++i) {
      if (const std::optional<std::string> refused = PlotStrokeRefusal(RenderDesign(o, i))) {
        return CommandLineExit{kUsageExitStatus, kProgram + ": " + *refused};
      }
    }
  }
  // Asked of a render and not of the typed option, because the background may also come from
  // --like.
  if (!o.kind->withoutBackground && RenderDesign(o, 0).background.kind == BackgroundKind::kNone) {
    return RefuseOption(
        "--background",
        "'none' cannot be written as BMP, which has no transparency (write png, svg or "
        "pdf)");
  }
  // Two renders under one name would leave one file where two were asked for. The names depend on
  // the other options, so this comes after them.
  if (const std::optional<std::string> collision = FindNameCollision(o)) {
    return CommandLineExit{kUsageExitStatus, kProgram + ": " + *collision};
  }
  return std::nullopt;
}

// --format's value name, "bmp|png|...|thr".
QString FormatValueName() {
  // Built from the same list as the refusal of a bad --format, so that help and the message agree.
  QStringList names;
  for (const std::string& name : KindExtensions(true, ""))
    names << QString::fromStdString(name);
  return names.join('|');
}

}  // namespace

// The options the parser knows: one for each settings entry with an option name, then those
// written out here, with the animation's put in before help and version. ReadRenderArguments gives
// this same list to the parser and to helpers such as ValueFollows, so an option added here is
// known to both. An option that takes a value must have a value name, because ValueName and IsFlag
// take an empty one to mean a flag.
QList<QCommandLineOption> RenderCommandLineOptions() {
  QList<QCommandLineOption> options;
  // The value names are the values allowed, so that help and a missing value show them.
  for (const SettingEntry& entry : SettingsTable()) {
    if (entry.option.empty()) continue;
    options.append(
        {Text(entry.option), QString::fromStdString(OptionHelp(entry)), Text(entry.valueName)});
  }
  // Help and version must stay the last two entries: the animation's options are placed by
  // counting back from the end.
  options.append({
      {"sample", "A sample's gears, hole, step, side and movement.", "0..10"},
      {"like", "Take the design from a design text (.gyrel) or a picture or animation Gyrel wrote.",
       "FILE"},
      {"surprise",
       "A design of one to three layers chosen from SEED, worth looking at, the seed kept in its "
       "text (surprise=SEED): the same seed gives the same design. Setting options change it as "
       "they change --like's.",
       "SEED"},
      {"layer", "A layer above the others, in the design text's form (repeatable).", "TEXT"},
      {"antialias", "Smooth lines in PNG and strokes in SVG (PDF viewers smooth them anyway)."},
      {{"o", "output"},
       "The file; a folder (ending in / or existing) for Save's name in it, made when missing; "
       "- for standard output (with --format). A sweep's -o is its folder (default: the current "
       "directory).",
       "PATH"},
      {"format",
       "Picture format, gyrel for the design text, or a plot's plt, hpgl, thr or gcode (default: "
       "the output file's extension; png in a folder).",
       FormatValueName()},
      {"plot",
       "Write for a pen plotter: one layer (SVG), optional content group (PDF) or pen (HPGL) per "
       "colour, strokes ordered to cut pen-up travel, no fills, no background; the legend in "
       "single strokes on its own last pen (--legend off leaves it out). At most 1000000 "
       "strokes (one per run of a colour in each copy). .plt, .hpgl, .thr and G-code's .gcode, .nc "
       "and .ngc are always plots."},
      {"page",
       "The page for plots, and for SVG and PDF pictures: the picture scaled to fit inside the "
       "margins and centred (default for plots: A4). With --contact-sheet, a PDF atlas's pages.",
       PageSizeValueName()},
      {"orientation", "Which way the page is turned; auto draws the picture larger (default auto).",
       "portrait|landscape|auto"},
      {"margin", "Room left on every side of the page, in mm (default 10).", "MM"},
      {"fit",
       "What a plot fits to the margins and centres: the ink its pens draw, or the whole "
       "picture as a picture is placed (default: the ink when no legend is drawn, else the "
       "picture).",
       "ink|picture"},
      {"min-step",
       "Drop plot points closer than this to the last kept one, in mm; a stroke's last point is "
       "always kept (default 0.1).",
       "MM"},
      {"report",
       "Print the plot's report on stdout: strokes, pen-down and pen-up mm per pen, pen changes, "
       "lifts, time, travel saved and the most crossings of any 1 mm square (--report alone "
       "means text). json prints JSON alone: one object a line for each plot, with its path and "
       "map.",
       "text|json"},
      {"report-map",
       "Draw where the plot's crossings pile up as a heat map PNG, named apart from the plot and "
       "the --like file: 4 pixels a mm, at most 4096 x 4096 (larger sheets get fewer pixels a mm).",
       "FILE.png"},
      {"speed",
       "Pen-down and pen-up speeds for the report's time, in mm/s (default 25,75); G-code feeds "
       "at the pen-down speed.",
       "DOWN,UP"},
      {"thr-start",
       "Where a theta-rho track begins: at the centre (rho 0, the default) or the rim (rho "
       "--rho-max), with a spiral from there to the curve.",
       "centre|rim"},
      {"thr-end",
       "Where a theta-rho track ends, by a spiral from the curve's last point: the rim (the "
       "default) or the centre.",
       "centre|rim"},
      {"rho-max",
       "The theta-rho track's largest rho: the curve's farthest point and the rim (default 1).",
       "RHO"},
      {"pens",
       "The pens in the plotter's carousel, pen 1 first: each colour is drawn with the pen "
       "nearest it (CIE Lab difference) and the legend with the one nearest black; HPGL selects "
       "only these pens (default: one pen per colour, the legend on its own).",
       "#RRGGBB,..."},
      {"min-length",
       "A run of a colour shorter than this, in mm, is drawn with the pen of the run before it, "
       "so that no pen is taken up for a dot (default 0.2; 0 keeps every run's own pen).",
       "MM"},
      {"pause",
       "Mark each SVG pen layer after the first for a forced pause (AxiDraw's '!'), to change "
       "pens."},
      {"pen-delay",
       "Seconds each lift and each drop of the pen take, for the report's time (default 0.15), "
       "and G-code's G4 dwell after each (default 0.15 for a servo, else 0).",
       "SECONDS"},
      {"accel",
       "Acceleration for the report's time, in mm/s²: every move starts and stops at rest and "
       "slows at corners (default 1000).",
       "MM/S²"},
      {"pen-lift",
       "G-code: how the pen goes up and down: a servo's M3 S values, Z heights in mm, or a "
       "laser's M4 S power, switched off with M5 (default z:5,0).",
       "servo:UP,DOWN|z:UP,DOWN|laser:POWER"},
      {"origin",
       "G-code: where X 0 Y 0 lies on the sheet; Y always runs up the sheet (default "
       "lower-left).",
       "lower-left|upper-left|centre"},
      {"find",
       "List the gear pairs whose figure has this shape, one a line as options with its points "
       "and laps, in place of any picture: conditions separated by ';', each points, laps, g1 "
       "or g2 with =, <, <=, > or >= and a whole number, or side=in|out, track=ring|polygon|lobed "
       "(default: the ring alone). --report=json gives one JSON object a line.",
       "QUERY"},
      {{"j", "jobs"},
       "Renders at once (default: the number of cores); fewer when memory is short.",
       "1..256"},
      {{"q", "quiet"}, "No progress line."},
      {"contact-sheet",
       "Write the whole sweep as one PNG, SVG or PDF (-o names it): COLS cells across, ROWS "
       "down, in sweep order, each the picture the sweep would write with its file name beneath. "
       "A PDF with --page is an atlas: COLSxROWS cells a page, as many pages as the sweep needs.",
       "COLSxROWS"},
      {"force", "Write a sweep even when it looks larger than the free disk space."},
      // Not QCommandLineParser's own: its help option adds --help-all, which would list Qt's
      // options, none of which gyrel-render takes.
      {{"h", "help"}, "Displays help on commandline options."},
      {{"v", "version"}, "Displays version information."},
  });
  // The animation's options before help and version.
  const QList<QCommandLineOption> animation = AnimationCommandLineOptions();
  // The list grows with each insertion, so size() - 2 moves on and the options keep their order:
  // with 40 entries the first goes to index 38, the next, with 41, to 39.
  for (qsizetype n = 0; n < animation.size(); ++n)
    options.insert(options.size() - 2, animation[n]);
  return options;
}

// Wraps a reader of picture settings as a reader of designs and hands over to the other overload.
// The lambda holds readSettings by reference, which works because it is called while this function
// still runs.
std::variant<RenderOptions, CommandLineExit> ParseRenderOptions(
    const QStringList& arguments, const PictureSettingsReader& readSettings) {
  return ParseRenderOptions(
      arguments, [&readSettings](const std::string& path) -> std::variant<Design, DesignTextError> {
        const PictureFileSettings read = readSettings(path);
        // Just the number is passed on, with no message; ParseLike turns it into words.
        if (read.errorNumber != 0) return DesignTextError{"", false, false, read.errorNumber};
        if (!read.settings) {
          return DesignTextError{"is neither a picture Gyrel wrote nor a Gyrel name"};
        }
        // Begins as a default design, so what the file does not carry keeps its default.
        Design design;
        ApplyCarriedSettings(*read.settings, design);
        return design;
      });
}

// True for an option typed at all, flags and empty values included. Ask by the option's last name,
// "output" and not "o", because ReadRenderArguments files it under that.
bool RenderArguments::Has(const QString& name) const {
  return given.contains(name);
}

// The last value wins when an option is repeated. An option not typed gives an empty text, the
// same as an empty value, so ask Has when the difference matters.
QString RenderArguments::Value(const QString& name) const {
  const auto found = given.find(name);
  return found == given.end() || found->second.isEmpty() ? QString() : found->second.last();
}

// All the values in the order typed, for an option that may be repeated, as --layer; empty when it
// was not given.
QStringList RenderArguments::Values(const QString& name) const {
  const auto found = given.find(name);
  return found == given.end() ? QStringList() : found->second;
}

// The first half of the parse, which deals with the words alone: it opens no file and judges no
// value. arguments[0] must be the program's name. --help and --version also come back as a
// CommandLineExit, with status 0.
std::variant<RenderArguments, CommandLineExit> ReadRenderArguments(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Draws Gyrel's gear curves into picture files. The --gear1, --gear2, --hole, --slow, "
      "--step, --track, --sides, --corner, --bulge, --wheel, --wheel-sides, --wheel-corner, "
      "--wheel-bulge, --hole-angle, --turn, --copies, --scale, --pen and --sample options also "
      "take lists and ranges (30,40,50  30-60  30-60/5; --track and --wheel a list of their "
      "words: ring,polygon) and then write every combination into the -o directory, "
      "under Save's name; a sweep of --slow, --hole-angle, --turn, --copies, --scale or --pen "
      "adds each value to it (Gyrel100043_10001_turn30.png).");
  const QList<QCommandLineOption> options = RenderCommandLineOptions();
  parser.addOptions(options);

  // --report alone is --report=text: the parser has no options with optional values. It takes
  // the next argument as its value unless that is another option (no value starts with '-').
  QStringList given = arguments;
  // Begins past the program's name and steps over values, so that in "-o --report" the second word
  // stays a path and is not rewritten.
  for (qsizetype i = 1; i < given.size(); ++i) {
    if (given[i] == QLatin1String("--")) break;
    if (given[i] == QLatin1String("--report")) {
      // "--report --quiet" becomes "--report=text --quiet", while "--report json" stays as it is.
      // The test for the end comes first, so given[i + 1] exists when it is read.
      if (i + 1 == given.size() || given[i + 1].startsWith('-')) {
        given[i] = QStringLiteral("--report=text");
      } else {
        ++i;
      }
    } else if (ValueFollows(options, given[i])) {
      ++i;  // what follows is that option's value, whatever it looks like
    }
  }
  // The error is worked out from `given`, the arguments as the parser saw them, with --report
  // already rewritten.
  if (!parser.parse(given)) return ParseError(parser, options, given);
  // Help and version win over a stray argument, but not over a line the parser could not read.
  if (parser.isSet("help")) return CommandLineExit{0, parser.helpText().trimmed().toStdString()};
  if (parser.isSet("version")) return CommandLineExit{0, kProgram + " " + ProgramVersion()};
  if (!parser.positionalArguments().isEmpty()) {
    return CommandLineExit{kUsageExitStatus,
                           kProgram + ": unexpected argument " +
                               QuotedArgument(parser.positionalArguments().first()) +
                               " (see --help)"};
  }
  RenderArguments typed;
  // Each option is filed under its last name, whichever form was typed: -o and --output both end
  // up as "output". A flag is filed with no values, and being there is what counts.
  for (const QCommandLineOption& option : options) {
    const QString name = option.names().last();  // names() is a copy
    if (parser.isSet(name)) typed.given[name] = parser.values(name);
  }
  return typed;
}

// The second half of the parse, from typed values to finished options. `o` is handed out only when
// the steps and the closing checks have all passed, so a step that refuses may leave it half
// filled.
std::variant<RenderOptions, CommandLineExit> CheckRenderRequest(const RenderArguments& typed,
                                                                const DesignReader& readDesign) {
  RenderOptions o;
  // --animate takes -o and --format for itself (render/animation_options).
  if (std::optional<CommandLineExit> refused = ParseAnimationOptions(typed, o)) return *refused;
  // In the order they apply: --like's design, the layers above it, the settings, then where and
  // how the pictures are written.
  using Step = std::function<std::optional<CommandLineExit>()>;
  // The order of this array is the order of the work. The settings raise o.sweep, which
  // ParseContactSheet asks for; that sets o.contactSheet, which ParseOutput reads; ParseOutput
  // settles o.kind for the plot options; and they set o.page, which CheckContactSheet needs.
  const Step steps[] = {
      [&] { return ParseLike(typed, readDesign, o); },
      [&] { return ParseSurprise(typed, o); },
      [&] { return ParseLayers(typed, o); },
      [&] { return ParseSettingOptions(typed, o); },
      [&] { return ParseJobs(typed, o); },
      [&] { return ParseContactSheet(typed, o); },
      [&] { return ParseOutput(typed, o); },
      [&] { return o.animation ? RefusePlotOptions(typed) : ParsePlotOptions(typed, o); },
      [&] { return CheckContactSheet(o); },
  };
  for (const Step& step : steps) {
    if (std::optional<CommandLineExit> refused = step()) return *refused;
  }
  o.antialias = typed.Has("antialias");
  o.quiet = typed.Has("quiet");
  o.force = typed.Has("force");
  // These two look at the request as a whole, so they wait until the steps have run.
  if (std::optional<CommandLineExit> refused = CheckRenders(o)) return *refused;
  if (std::optional<CommandLineExit> refused = CheckAnimation(o)) return *refused;
  return o;
}

// Joins the two halves. --help, --version and a line that cannot be parsed end after the first,
// before the file of --like is opened.
std::variant<RenderOptions, CommandLineExit> ParseRenderOptions(const QStringList& arguments,
                                                                const DesignReader& readDesign) {
  auto typed = ReadRenderArguments(arguments);
  if (auto* exit = std::get_if<CommandLineExit>(&typed)) return *exit;
  return CheckRenderRequest(std::get<RenderArguments>(typed), readDesign);
}

// Joins words for a message: a, b and c give "a, b or c", two give "a or b", one stands alone, and
// an empty list gives an empty text.
std::string Listed(const std::vector<std::string>& words) {
  std::string text;
  for (size_t n = 0; n < words.size(); ++n) {
    text += (n == 0 ? "" : n + 1 == words.size() ? " or " : ", ") + words[n];
  }
  return text;
}

// Gives refusals one form, as "gyrel-render: --jobs: why", with the usage status. `option` comes
// with its dashes.
CommandLineExit RefuseOption(const std::string& option, const std::string& why) {
  return {kUsageExitStatus, kProgram + ": " + option + ": " + why};
}

// Goes back to the bytes first, so that an argument that is no valid UTF-8 is quoted from what was
// typed and not from the surrogates that stand for it.
std::string QuotedArgument(const QString& text) {
  return ::Quoted(ArgumentBytes(text));
}

// An empty list for each setting that sweeps, in table order. The lists point into the settings
// table, so the table must outlive them and its entries must stay where they are.
std::vector<SweepList> SweepLists() {
  std::vector<SweepList> lists;
  for (const SettingEntry& entry : SettingsTable()) {
    if (entry.sweeps) lists.push_back({&entry, {}});
  }
  return lists;
}

// Uses the const lookup below and casts the const away again, which is allowed because this object
// is not const here.
std::vector<int32_t>& RenderOptions::Sweep(std::string_view option) {
  return const_cast<std::vector<int32_t>&>(std::as_const(*this).Sweep(option));
}

// An empty list means that the option was not given. Asking for an option that does not sweep
// throws: that is a mistake in the calling code and not in what was typed, so no refusal is made
// of it.
const std::vector<int32_t>& RenderOptions::Sweep(std::string_view option) const {
  for (const SweepList& list : sweeps) {
    if (list.setting->option == option) return list.values;
  }
  throw std::invalid_argument("no sweeping option --" + std::string(option));
}
