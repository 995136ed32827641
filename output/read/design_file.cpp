/*
 * Writes a design out as text and turns a file back into a design. A .gyrel path has its bytes
 * parsed as they are; other paths go through ReadEmbeddedText, whose result is tried in a fixed
 * order: system error, whole-file design text, carried text, unreadable text, then the settings
 * PictureFileSettingsOf found. That order keeps a damaged text from being replaced by a design
 * built from those settings.
 */
#include "output/read/design_file.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <span>

#include "output/design/setting_values.h"
#include "output/files/atomic_file.h"
#include "output/picture/picture_export.h"
#include "output/read/embedded_settings.h"

bool IsDesignFileName(std::string_view path) {
  // The size test comes first because the subtraction is unsigned and would wrap for a path
  // shorter than the 6 characters of the extension.
  return path.size() >= kDesignFileExtension.size() &&
         EqualsIgnoringCase(path.substr(path.size() - kDesignFileExtension.size()),
                            kDesignFileExtension);
}

namespace {

std::variant<DesignFileRead, DesignTextError> Read(std::variant<Design, DesignTextError> parsed,
                                                   std::optional<CarriedSettings> carried) {
  // A parse error wins, and the carried settings are dropped with it.
  if (auto* error = std::get_if<DesignTextError>(&parsed)) return std::move(*error);
  return DesignFileRead{std::get<Design>(std::move(parsed)), std::move(carried)};
}

}  // namespace

void WriteDesignFile(const std::string& path, const Design& design) {
  const std::string text = FormatDesign(design) + "\n";
  WriteFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::variant<DesignFileRead, DesignTextError> ReadDesignAndSettings(const std::string& path) {
  if (IsDesignFileName(path)) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) return DesignTextError{"", false, false, error.value()};
    if (std::filesystem::is_directory(status)) return DesignTextError{"", false, false, EISDIR};
    if (!std::filesystem::is_regular_file(status)) return DesignTextError{"is not a plain file"};
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return DesignTextError{"cannot be read (" + error.message() + ")"};
    // ReadFileHead stops at kEmbeddedSettingsReadLimit without saying so; a longer file has to be
    // refused here, or its cut text would be parsed as if whole.
    if (size > kMaxDesignTextBytes) return DesignTextError{DesignTextTooLarge()};
    const std::optional<QByteArray> bytes = ReadFileHead(path);
    if (!bytes) return DesignTextError{"cannot be read"};
    return Read(
        ParseDesign(std::string_view(bytes->constData(), static_cast<size_t>(bytes->size()))),
        std::nullopt);
  }
  // One read of the file gives the design and the settings the controls take.
  const EmbeddedText read = ReadEmbeddedText(path);
  // A failed open leaves both text and unreadable empty, so it must be told apart before the tests
  // below take it for a file without a design.
  if (read.errorNumber != 0) return DesignTextError{"", false, false, read.errorNumber};
  if (read.designFile) {
    if (!read.text) return DesignTextError{read.unreadable};
    return Read(ParseDesign(*read.text), std::nullopt);
  }
  const PictureFileSettings file = PictureFileSettingsOf(path, read);
  if (read.text) {
    auto design = ParseDesign(*read.text);
    // A picture whose text carries nothing of ours may still have a Save name.
    if (std::holds_alternative<Design>(design) ||
        !std::get<DesignTextError>(design).carriesNothing) {
      // A parsed design and a genuine parse error both leave here; only a carriesNothing error
      // goes on to the settings below.
      return Read(std::move(design), file.settings);
    }
  }
  // A design that is there but cannot be read is refused, never taken from the name instead.
  if (!read.unreadable.empty()) return DesignTextError{read.unreadable};
  if (file.settings) {
    Design design;
    ApplyCarriedSettings(*file.settings, design);
    return DesignFileRead{std::move(design), file.settings};
  }
  return DesignTextError{"is neither a picture Gyrel wrote nor a Gyrel name", true};
}

std::variant<Design, DesignTextError> ReadDesignFile(const std::string& path) {
  auto read = ReadDesignAndSettings(path);
  if (auto* error = std::get_if<DesignTextError>(&read)) return std::move(*error);
  return std::move(std::get<DesignFileRead>(read).design);
}
