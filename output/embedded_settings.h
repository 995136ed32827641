// The settings text a picture file carries inside it: a PNG text chunk, the SVG description or
// the PDF's XMP description.
#pragma once

#include <QByteArray>
#include <optional>
#include <string>

// The text, or nullopt when `path` is no regular readable file or holds none. Reads at most the
// first kEmbeddedSettingsReadLimit bytes, where Gyrel's writers put the text, so that any file,
// however large, broken or foreign, costs little and breaks nothing.
std::optional<std::string> ReadEmbeddedSettingsText(const std::string& path);

// The same for bytes already read, the first of a file: the kind is told by the bytes alone.
std::optional<std::string> EmbeddedSettingsText(const QByteArray& head);

// The first kEmbeddedSettingsReadLimit bytes of a regular file, without blocking on a pipe;
// nullopt for anything else. A .gyrel file's text is read the same way.
std::optional<QByteArray> ReadFileHead(const std::string& path);

inline constexpr long kEmbeddedSettingsReadLimit = 1 << 20;
