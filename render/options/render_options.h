// gyrel-render's command line: the renders it asks for, or the reason it ends before any.
#pragma once

#include <QCommandLineOption>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/design/design.h"
#include "output/animation/animation_export.h"
#include "output/design/design_text.h"
#include "output/design/picture_settings.h"
#include "output/design/settings_table.h"
#include "output/output_kinds.h"
#include "output/picture/picture_export.h"
#include "output/plot/plot_export.h"
#include "render/options/design_overrides.h"

// The values one sweeping setting's option gave, in the order given, as the setting's setter
// takes them (an item's index, an angle's hundredths); empty when the option was not given.
struct SweepList {
  const SettingEntry* setting;
  std::vector<int32_t> values;
};
// One empty list for each row of the settings table that sweeps, in the table's order.
std::vector<SweepList> SweepLists();

struct RenderOptions {
  // --like's design (its bottom layer a default one when it has none and --layer adds layers),
  // then each --layer in order above it.
  Design design;
  // The options that sweep, in the order they apply: --sample's samples (empty when not given),
  // then the settings table's sweeping options.
  std::vector<int32_t> samples;
  std::vector<SweepList> sweeps = SweepLists();
  // The one-value options, set over the design and each sweep's values.
  DesignOverrides overrides;
  // Some sweep option was written as a list or a range, so -o names a directory.
  bool sweep = false;
  // What is written: a picture, the design text, a plot (--plot, or an HPGL or theta-rho format:
  // strokes of one pen per colour) or an animation.
  const OutputKind* kind = &PictureKind(PictureFormat::kPng);
  PlotChoices plotChoices;
  // The page fitted once to the renders' one size, for every render placed on paper: a plot (but
  // a sand table's) and, with --page and no --plot, an SVG's or PDF's picture. A plot that fits
  // its ink is fitted again for each render, whose ink differs; this fit says the page has room.
  std::optional<PageFit> page;
  enum class Report { kNone, kText, kJson } report = Report::kNone;
  std::string reportMap;  // --report-map: the heat map's PNG, byte for byte; empty when not given
  double speedDown = 25;  // mm/s
  double speedUp = 75;    // mm/s
  double accel = 1000;    // mm/s², for the report's time
  std::string output;     // -o as given, byte for byte; empty when not given
  // A single picture's -o names a folder (it ends in '/' or is one), so the picture gets Save's
  // name inside it, as a sweep's pictures do.
  bool intoFolder = false;
  bool toStdout = false;  // -o -
  bool antialias = false;
  bool quiet = false;
  bool force = false;  // write a sweep that looks larger than the free disk space
  int32_t jobs = 1;
  bool jobsGiven = false;  // -j was given, rather than the number of cores
  // --contact-sheet COLSxROWS: the whole sweep in one PNG, SVG or PDF, its cells in sweep order
  // (with --page a PDF atlas of COLSxROWS cells a page); -o is the sheet's file.
  struct ContactSheet {
    int32_t columns = 0;
    int32_t rows = 0;
  };
  std::optional<ContactSheet> contactSheet;
  // --animate: one design drawing itself, in place of a picture.
  std::optional<AnimationSettings> animation;

  // The list of the sweeping setting whose option is `option`; std::invalid_argument for an
  // option that does not sweep.
  std::vector<int32_t>& Sweep(std::string_view option);
  const std::vector<int32_t>& Sweep(std::string_view option) const;
};

// Where the command line ends without rendering: --help or --version (status 0, the text for
// stdout) or a refusal (status 2, one line for stderr starting "gyrel-render: ").
struct CommandLineExit {
  int status;
  std::string text;
};

inline constexpr int kUsageExitStatus = 2;

// A refusal naming its option: "gyrel-render: --option: why", with the usage status.
CommandLineExit RefuseOption(const std::string& option, const std::string& why);
// Words as a message lists them: "a, b or c".
std::string Listed(const std::vector<std::string>& words);
// An argument quoted for a message, with the bytes it was given as.
std::string QuotedArgument(const QString& text);
inline constexpr int64_t kMaxRenders = 1'000'000;

// The design a file holds (ReadDesignFile); a seam for tests.
using DesignReader = std::function<std::variant<Design, DesignTextError>(const std::string&)>;
// The settings a picture file carries (ReadPictureFileSettings), for tests that need no more.
using PictureSettingsReader = std::function<PictureFileSettings(const std::string&)>;

// The first stage of reading the command line: what was typed, before any of it is checked.
// Each option given is there under its long name with its values in the order given (none for a
// flag); --report alone is there as --report=text.
struct RenderArguments {
  std::map<QString, QStringList> given;

  bool Has(const QString& name) const;
  // The last value given: a later option overrides an earlier one.
  QString Value(const QString& name) const;
  QStringList Values(const QString& name) const;
};

// `arguments` program name first, as ArgumentsFromBytes gives them, so that paths keep their
// bytes. Ends with --help, --version or a refusal where the line is no line of options: an
// unknown option, a missing value, a value given to a flag, a stray argument.
std::variant<RenderArguments, CommandLineExit> ReadRenderArguments(const QStringList& arguments);
// The second stage: the one checked request for what was typed, or the refusal of its first
// option that cannot be. Every check that needs no file written is made here: ranges, forms, the
// designs' limits, the sweep's size and clashing file names. The file system is only asked
// whether -o names a folder.
std::variant<RenderOptions, CommandLineExit> CheckRenderRequest(const RenderArguments& arguments,
                                                                const DesignReader& readDesign);

// Both stages, one after the other.
std::variant<RenderOptions, CommandLineExit> ParseRenderOptions(const QStringList& arguments,
                                                                const DesignReader& readDesign);
std::variant<RenderOptions, CommandLineExit> ParseRenderOptions(
    const QStringList& arguments, const PictureSettingsReader& readSettings);

// Every option, as --help lists them: the settings table's first, then the others, help and
// version last.
QList<QCommandLineOption> RenderCommandLineOptions();
