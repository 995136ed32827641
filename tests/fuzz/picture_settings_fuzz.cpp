// Fuzzes reading settings back: the settings text (ParsePictureSettings) and whole picture files
// (ReadPictureSettings: PNG text chunks, the SVG description, the PDF's XMP packet, the name).
// Whatever they give lies within range, and the text form of any settings reads back whole.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>

#include <QByteArray>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "output/embedded_settings.h"
#include "output/pdf_metadata.h"
#include "output/picture_settings.h"
#include "output/program_version.h"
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

// The bytes as a picture file of the chosen kind; with a Saved picture's name, the settings are
// never missing, since the name alone carries some.
void CheckFile(uint8_t choice, std::string_view bytes) {
  static const char* const kExtensions[] = {".png", ".svg", ".pdf", ".bmp"};
  const bool gyrelName = (choice & 4) != 0;
  const std::string path =
      Scratch() + (gyrelName ? "/Gyrel100043_10001" : "/picture") + kExtensions[choice & 3];
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Require(file.good(), "cannot write the temporary file");
  }
  const std::optional<CarriedSettings> carried = ReadPictureSettings(path);
  if (carried) RequireCarriedInRange(*carried);
  if (gyrelName) Require(carried.has_value(), "a Gyrel name gave no settings");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RequireCarriedInRange(ParsePictureSettings(text));
  if (size == 0) return 0;

  // The first byte picks the file's name; the rest are its bytes, read in memory as the first
  // bytes of a file, by the PDF reader whatever they hold, and now and then from a real file.
  const uint8_t choice = data[0];
  const std::string_view bytes = text.substr(1);
  const QByteArray head(bytes.data(), static_cast<qsizetype>(bytes.size()));
  for (const std::optional<std::string>& description :
       {EmbeddedSettingsText(head), PdfXmpDescription(head)}) {
    if (description) RequireCarriedInRange(ParsePictureSettings(*description));
  }
  // A file costs a write and a read: one input in eight.
  if ((choice & 0x38) == 0) CheckFile(choice, bytes);

  FuzzedDataProvider in(data, size);
  CheckTextRoundTrip(in);
  return 0;
}
