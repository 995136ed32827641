// The settings text a picture file carries inside it: a PNG text chunk, the SVG description or
// the PDF's XMP description, and an animation's comment (output/animation_metadata).
#pragma once

#include <QByteArray>
#include <optional>
#include <string>

class QXmlStreamReader;

// The text, or nullopt when `path` is no regular readable file or holds none. Reads at most the
// first kEmbeddedSettingsReadLimit bytes, where Gyrel's writers put the text, so that any file,
// however large, broken or foreign, costs little and breaks nothing.
std::optional<std::string> ReadEmbeddedSettingsText(const std::string& path);

// The same for bytes already read, the first of a file: the kind is told by the bytes alone.
std::optional<std::string> EmbeddedSettingsText(const QByteArray& head);

// The text of the element `xml` has just started, as the settings readers take it: nullopt when
// the element is broken or its text longer than kEmbeddedSettingsTextLimit bytes.
std::optional<std::string> EmbeddedSettingsElementText(QXmlStreamReader& xml);

// The first kEmbeddedSettingsReadLimit bytes of a regular file, without blocking on a pipe;
// nullopt for anything else. A .gyrel file's text is read the same way.
std::optional<QByteArray> ReadFileHead(const std::string& path);

inline constexpr long kEmbeddedSettingsReadLimit = 1 << 20;

// Gyrel's own text is about a hundred bytes a layer, so a design of hundreds of layers fits. A
// longer one is refused whole, never cut, and a compressed one is never unpacked beyond this. It
// leaves an SVG's or XMP packet's text room inside the XML window below.
inline constexpr qsizetype kEmbeddedSettingsTextLimit = 60 * 1024;

// XML (an SVG, a PDF's XMP packet) is parsed within this many bytes from its start. Gyrel's
// settings start within the first few hundred, and the parser's work grows faster than the bytes
// (attributes are compared pairwise).
inline constexpr qsizetype kEmbeddedSettingsXmlLimit = 64 * 1024;
