// The settings text a picture file carries inside it: a PNG text chunk, the SVG description or
// the PDF's XMP description, and an animation's comment (output/animation_metadata); and a design
// text file itself, known by its first line whatever its name.
#pragma once

#include <QByteArray>
#include <optional>
#include <string>

#include "output/design/design_text.h"

class QXmlStreamReader;

// What a file holds where Gyrel keeps its text: the text; or, where a text is there but cannot be
// read (damaged, or longer than any design), why, in words that may follow "the file "; or
// neither. A text that cannot be read is never taken for no text: the file's name must not then
// stand in for the design it carries.
struct EmbeddedText {
  std::optional<std::string> text;
  std::string unreadable;
  int errorNumber = 0;      // the file itself could not be opened: the system's reason
  bool designFile = false;  // the whole file is a design text
};

// What the file at `path` holds, read once: a regular file's first kEmbeddedSettingsReadLimit
// bytes, where Gyrel's writers put the text, and for an animation larger than that, the headers
// the readers walk to its text. Any file, however large, broken or foreign, costs little and
// breaks nothing; a pipe is never waited for, and anything but a regular file holds nothing.
EmbeddedText ReadEmbeddedText(const std::string& path);
// The text alone.
std::optional<std::string> ReadEmbeddedSettingsText(const std::string& path);

// The first kEmbeddedSettingsReadLimit bytes of a regular file, read the same way; nullopt for
// anything else. A .gyrel file's text is read so.
std::optional<QByteArray> ReadFileHead(const std::string& path);

// The same for bytes already read, the first of a file: the kind is told by the bytes alone.
EmbeddedText EmbeddedTextOf(const QByteArray& head);
std::optional<std::string> EmbeddedSettingsText(const QByteArray& head);

// The text of the element `xml` has just started, as the settings readers take it: refused when
// the element is broken or its text longer than kEmbeddedSettingsTextLimit bytes.
EmbeddedText EmbeddedSettingsElementText(QXmlStreamReader& xml);

// A text of more bytes than this is refused, never cut: every design text fits, and a compressed
// one is never unpacked beyond it.
inline constexpr qsizetype kEmbeddedSettingsTextLimit = static_cast<qsizetype>(kMaxDesignTextBytes);

// XML (an SVG, a PDF's or WebP's XMP packet) is parsed only as far as its markup (tags, comments,
// declarations) stays within this many bytes: the parser's work grows faster than the markup
// (attributes are compared pairwise), but only as fast as the text between tags. Gyrel's settings
// start after a few hundred bytes of markup.
inline constexpr qsizetype kEmbeddedSettingsMarkupLimit = 64 * 1024;

// How much of a file is read: the longest text and the markup around it, with room for the
// chunks a PNG writer puts before it.
inline constexpr long kEmbeddedSettingsReadLimit =
    kEmbeddedSettingsTextLimit + 2 * kEmbeddedSettingsMarkupLimit;

// How many of the first bytes of `xml` are parsed: up to where its markup passes
// kEmbeddedSettingsMarkupLimit, and no more than kEmbeddedSettingsReadLimit.
qsizetype XmlParsedLength(QByteArrayView xml);
