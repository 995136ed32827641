// The XMP packet a PDF picture carries its title and settings in, and reading the settings back
// from a PDF's raw bytes (Qt has no PDF reader; the packet is stored uncompressed).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>
#include <string>

// An XMP packet with dc:title = `title`, dc:description = `description` and xmp:CreatorTool =
// `creatorTool`, for QPdfWriter::setDocumentXmpMetadata.
QByteArray MakePdfXmpPacket(const std::string& title, const std::string& description,
                            const std::string& creatorTool);

// The dc:description of the first XMP packet in `bytes`; nullopt when there is none, it is not
// well-formed, it does not end within kEmbeddedSettingsXmlLimit bytes of its start, or the text is
// longer than kEmbeddedSettingsTextLimit. Looks at nothing beyond `bytes`.
std::optional<std::string> PdfXmpDescription(QByteArrayView bytes);
