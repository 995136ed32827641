// The XMP packet a PDF picture carries its title and settings in, and reading the settings back
// from a PDF's raw bytes (Qt has no PDF reader; the packet is stored uncompressed).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>
#include <string>

#include "output/read/embedded_settings.h"

// An XMP packet with dc:title = `title`, dc:description = `description` and xmp:CreatorTool =
// `creatorTool`, for QPdfWriter::setDocumentXmpMetadata.
QByteArray MakePdfXmpPacket(const std::string& title, const std::string& description,
                            const std::string& creatorTool);

// The dc:description of the first XMP packet in `bytes`; nothing when there is none, or the packet
// does not end within the XML parsed (XmlParsedLength from its start); refused when the
// description is broken or its text longer than kEmbeddedSettingsTextLimit. Looks at nothing
// beyond `bytes`.
EmbeddedText PdfXmpDescription(QByteArrayView bytes);
