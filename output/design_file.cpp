/*
 * Names, writes and reads design files. Reading splits on the extension: a .gyrel file is checked
 * for kind and size before its text goes to ParseDesign, while for another file the embedded text
 * is tried first and the settings from ReadPictureFileSettings are the fallback. Reading problems
 * found here come back as DesignTextError values, with either a message or a system error number.
 */
#include "output/design_file.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <span>

#include "output/atomic_file.h"
#include "output/embedded_settings.h"
#include "output/picture_export.h"
#include "output/setting_values.h"

// The length test comes first because the subtraction would wrap on a shorter path. A path that is
// just ".gyrel" counts too.
bool IsDesignFileName(std::string_view path) {
  return path.size() >= kDesignFileExtension.size() &&
         EqualsIgnoringCase(path.substr(path.size() - kDesignFileExtension.size()),
                            kDesignFileExtension);
}

std::string DesignFileName(const Design& design) {
  const std::string bmp = PictureName(FirstLayerSettings(design), PictureFormat::kBmp);
  return bmp.substr(0, bmp.size() - PictureFormatExtension(PictureFormat::kBmp).size()) +
         std::string(kDesignFileExtension);
}

void WriteDesignFile(const std::string& path, const Design& design) {
  const std::string text = FormatDesign(design) + "\n";
  // The span only points into `text`, which has to live until the call returns.
  WriteFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::variant<Design, DesignTextError> ReadDesignFile(const std::string& path) {
  if (IsDesignFileName(path)) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) return DesignTextError{"", false, false, error.value()};
    if (std::filesystem::is_directory(status)) return DesignTextError{"", false, false, EISDIR};
    // Refused before any read, since opening a FIFO could block and file_size has a meaning only
    // for a regular file.
    if (!std::filesystem::is_regular_file(status)) return DesignTextError{"is not a plain file"};
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return DesignTextError{"cannot be read (" + error.message() + ")"};
    // A design this program writes stays far below the limit; a larger file is no design of ours.
    if (size > static_cast<std::uintmax_t>(kEmbeddedSettingsReadLimit)) {
      return DesignTextError{"is larger than a design text can be (" +
                             std::to_string(kEmbeddedSettingsReadLimit) + " bytes)"};
    }
    const std::optional<QByteArray> bytes = ReadFileHead(path);
    if (!bytes) return DesignTextError{"cannot be read"};
    return ParseDesign(std::string_view(bytes->constData(), static_cast<size_t>(bytes->size())));
  }
  // Only an existing file that can be read counts, whatever its name says.
  const PictureFileSettings file = ReadPictureFileSettings(path);
  if (file.errorNumber != 0) return DesignTextError{"", false, false, file.errorNumber};
  if (const std::optional<std::string> text = ReadEmbeddedSettingsText(path)) {
    // Only a text that carries nothing falls through to the settings below. Another refusal, such
    // as too many layers, is returned as it is, so a refused design does not quietly turn into a
    // one-layer one.
    auto design = ParseDesign(*text);
    // A picture whose text carries nothing of ours may still have a Save name.
    if (std::holds_alternative<Design>(design) ||
        !std::get<DesignTextError>(design).carriesNothing) {
      return design;
    }
  }
  if (file.settings) {
    Design design;
    // The design starts without values from the file, so a setting the file does not carry keeps
    // its default.
    ApplyCarriedSettings(*file.settings, design);
    return design;
  }
  return DesignTextError{"is neither a picture Gyrel wrote nor a Gyrel name"};
}
