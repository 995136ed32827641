// Fuzzes reading settings back: the settings text (ParsePictureSettings), the design text
// (ParseDesign) and whole picture files (ReadPictureSettings and ReadDesignFile: PNG text chunks,
// the SVG description, the PDF's XMP packet, G-code's comments, the name, and the comments of
// MP4, WebM, GIF and WebP animations). Whatever they give lies within range and
// within the design's limits, and the text form of any settings or design reads back whole.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>

#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/design/design_points.h"
#include "output/design/design_text.h"
#include "output/design/picture_settings.h"
#include "output/program_version.h"
#include "output/read/animation_metadata.h"
#include "output/read/design_file.h"
#include "output/read/embedded_settings.h"
#include "output/read/pdf_metadata.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/fuzz/settings_ranges.h"

namespace {

// One folder for the run's files, removed when the run ends.
struct ScratchFolder {
  ScratchFolder() {
    char pattern[] = "/dev/shm/gyrel-fuzz-XXXXXX";
    Require(::mkdtemp(pattern) != nullptr, "no temporary folder");
    path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

const std::string& Scratch() {
  static const ScratchFolder folder;
  return folder.path;
}

// Settings in range from the input, and the text they are written as must read back whole.
void CheckTextRoundTrip(FuzzedDataProvider& in) {
  PictureSettings s;
  s.g1 = in.ConsumeIntegralInRange(10, 144);
  s.g2 = in.ConsumeIntegralInRange(10, 144);
  s.hole = in.ConsumeIntegralInRange(0, 10);
  s.slow = in.ConsumeIntegralInRange(1, 100);
  s.colorStepIndex = in.ConsumeIntegralInRange(0, 5);
  s.side = in.ConsumeIntegralInRange(0, 1);
  s.movement = in.ConsumeIntegralInRange(0, 1);
  s.background = in.ConsumeIntegralInRange(0, 1);
  s.width = in.ConsumeIntegralInRange(16, 16384);
  s.height = in.ConsumeIntegralInRange(16, 16384);
  const CarriedSettings back = ParsePictureSettings(FormatPictureSettings(s));
  PictureSettings read;
  ApplyCarriedSettings(back, read);
  Require(back.g1 && back.g2 && back.hole && back.slow && back.colorStepIndex && back.side &&
              back.movement && back.background && back.width && back.height,
          "a field of the text form did not read back");
  Require(read.g1 == s.g1 && read.g2 == s.g2 && read.hole == s.hole && read.slow == s.slow &&
              read.colorStepIndex == s.colorStepIndex && read.side == s.side &&
              read.movement == s.movement && read.background == s.background &&
              read.width == s.width && read.height == s.height,
          "the text form read back as other settings");
  Require(back.version == ProgramVersion(), "the version did not read back");
}

bool LayerInRange(const DesignLayer& l) {
  return InRange(l.g1, 10, 144) && InRange(l.g2, 10, 144) && InRange(l.hole, 0, 10) &&
         InRange(l.slow, 1, 100) && InRange(l.colorStepIndex, 0, 5) && InRange(l.side, 0, 1) &&
         InRange(l.movement, 0, 1) && InRange(l.turnCentidegrees, -36000, 36000) &&
         InRange(l.copies, 1, 360) &&
         (!l.everyCentidegrees || InRange(*l.everyCentidegrees, -36000, 36000)) &&
         InRange(l.scalePercent, 5, 100) && InRange(l.pen, 1, 20) &&
         l.colors.size() <= static_cast<size_t>(kMaxLayerColors) &&
         std::all_of(l.colors.begin(), l.colors.end(), [](TColor c) { return c <= 0xFFFFFF; });
}

// A design read is within every range and limit, and its own text reads back as the same design;
// a refusal is one line of words.
void CheckDesignRead(const std::variant<Design, DesignTextError>& read) {
  if (const auto* error = std::get_if<DesignTextError>(&read)) {
    Require(!error->message.empty() && error->message.find_first_of("\r\n") == std::string::npos,
            "a refusal that is not one line");
    return;
  }
  const Design& d = std::get<Design>(read);
  Require(!d.layers.empty() && d.layers.size() <= static_cast<size_t>(kMaxDesignLayers),
          "a design without layers or with too many");
  Require(DesignPointCount(d) <= kMaxDesignPoints, "a design past the point budget");
  Require(InRange(d.width, 16, 16384) && InRange(d.height, 16, 16384), "size out of range");
  Require(d.background.color <= 0xFFFFFF, "a background colour with a fourth byte");
  Require(std::all_of(d.layers.begin(), d.layers.end(),
                      [](const DesignLayer& l) { return LayerInRange(l); }),
          "a layer field out of range");
  const auto again = ParseDesign(FormatDesign(d));
  Require(std::holds_alternative<Design>(again) && std::get<Design>(again) == d,
          "a design's text did not read back as the design");
}

// A design made from the input, with many layers, huge copies and long palettes: its text reads
// back as the same design, or, past the budget, is refused for its points.
void CheckDesignRoundTrip(FuzzedDataProvider& in) {
  Design d;
  d.background = {static_cast<BackgroundKind>(in.ConsumeIntegralInRange(0, 3)),
                  in.ConsumeIntegralInRange<TColor>(0, 0xFFFFFF)};
  if (d.background.kind != BackgroundKind::kColor) d.background.color = 0;
  d.width = in.ConsumeIntegralInRange(16, 16384);
  d.height = in.ConsumeIntegralInRange(16, 16384);
  d.legend = in.ConsumeBool();
  // Up to the limit now and then; a few layers mostly, so that the target keeps its pace.
  const int layers =
      in.ConsumeIntegralInRange(1, in.ConsumeIntegralInRange(0, 15) == 0 ? kMaxDesignLayers : 8);
  for (int i = 0; i < layers && (i == 0 || in.remaining_bytes() > 0); ++i) {
    DesignLayer l;
    l.g1 = in.ConsumeIntegralInRange(10, 144);
    l.g2 = in.ConsumeIntegralInRange(10, 144);
    l.hole = in.ConsumeIntegralInRange(0, 10);
    l.slow = in.ConsumeIntegralInRange(1, 100);
    l.colorStepIndex = in.ConsumeIntegralInRange(0, 5);
    l.side = in.ConsumeIntegralInRange(0, 1);
    l.movement = in.ConsumeIntegralInRange(0, 1);
    l.turnCentidegrees = in.ConsumeIntegralInRange(-36000, 36000);
    l.copies = in.ConsumeIntegralInRange(1, 360);
    if (in.ConsumeBool()) l.everyCentidegrees = in.ConsumeIntegralInRange(-36000, 36000);
    l.scalePercent = in.ConsumeIntegralInRange(5, 100);
    l.pen = in.ConsumeIntegralInRange(1, 20);
    l.hidden = in.ConsumeBool();
    const int colors = in.ConsumeIntegralInRange(0, kMaxLayerColors);
    for (int c = 0; c < colors; ++c)
      l.colors.push_back(in.ConsumeIntegralInRange<TColor>(0, 0xFFFFFF));
    d.layers.push_back(std::move(l));
  }
  const auto back = ParseDesign(FormatDesign(d));
  if (DesignPointCount(d) > kMaxDesignPoints) {
    Require(std::holds_alternative<DesignTextError>(back) &&
                std::get<DesignTextError>(back).message.find("points") != std::string::npos,
            "a design past the budget was not refused for its points");
  } else {
    Require(std::holds_alternative<Design>(back) && std::get<Design>(back) == d,
            "a design's text read back as another design");
  }
}

// The bytes as a picture file of the chosen kind, or a .gyrel file; with a Saved picture's name,
// the settings are never missing, since the name alone carries some, unless the file carries a
// text that cannot be read.
void CheckFile(uint8_t choice, std::string_view bytes) {
  static const char* const kExtensions[] = {".png", ".svg", ".pdf", ".bmp"};
  static const char* const kAnimationExtensions[] = {".mp4", ".webm", ".gif", ".webp"};
  const bool gyrelName = (choice & 4) != 0;
  const char* const extension =
      (choice & 0x80) != 0 ? kAnimationExtensions[choice & 3] : kExtensions[choice & 3];
  const std::string path = Scratch() + (gyrelName ? "/Gyrel100043_10001" : "/picture") +
                           ((choice & 0x40) != 0 ? ".gyrel" : extension);
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Require(file.good(), "cannot write the temporary file");
  }
  const std::optional<CarriedSettings> carried = ReadPictureSettings(path);
  if (carried) RequireCarriedInRange(*carried);
  // A text that is there but cannot be read leaves the name unread: nothing is taken from it.
  const bool unreadable = !ReadEmbeddedText(path).unreadable.empty();
  if (gyrelName && !unreadable) Require(carried.has_value(), "a Gyrel name gave no settings");
  if (unreadable) Require(!carried.has_value(), "a text that cannot be read gave settings");
  const std::variant<Design, DesignTextError> design = ReadDesignFile(path);
  if (unreadable && (choice & 0x40) == 0) {
    Require(std::holds_alternative<DesignTextError>(design),
            "a design that cannot be read was taken from the name");
  }
  CheckDesignRead(design);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RequireCarriedInRange(ParsePictureSettings(text));
  CheckDesignRead(ParseDesign(text));
  if (size == 0) return 0;

  // The first byte picks the file's name; the rest are its bytes, read in memory as the first
  // bytes of a file, by the PDF reader whatever they hold, and now and then from a real file.
  const uint8_t choice = data[0];
  const std::string_view bytes = text.substr(1);
  const QByteArray head(bytes.data(), static_cast<qsizetype>(bytes.size()));
  for (const std::optional<std::string>& description :
       {EmbeddedSettingsText(head), PdfXmpDescription(head).text,
        AnimationDesignText(MemoryByteSource(head)).text}) {
    if (description) {
      Require(static_cast<qsizetype>(description->size()) <= kEmbeddedSettingsTextLimit,
              "a text longer than the limit was read");
      RequireCarriedInRange(ParsePictureSettings(*description));
      CheckDesignRead(ParseDesign(*description));
    }
  }
  // A file costs a write and a read: one input in eight.
  if ((choice & 0x38) == 0) CheckFile(choice, bytes);

  FuzzedDataProvider in(data, size);
  CheckTextRoundTrip(in);
  CheckDesignRoundTrip(in);
  return 0;
}
