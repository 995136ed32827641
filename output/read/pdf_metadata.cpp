/*
 * Builds the XMP packet that holds a document's title, description and creator tool, and finds the
 * description again in raw PDF bytes. The reader searches for the packet's opening and closing
 * tags as plain bytes, then parses just that stretch as XML. Both directions share the namespace
 * constants, and the writer's x prefix has to match the tag literals the search uses.
 */
#include "output/read/pdf_metadata.h"

#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

#include "output/read/embedded_settings.h"

namespace {

const QString kRdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
const QString kDc = QStringLiteral("http://purl.org/dc/elements/1.1/");
const QString kXmp = QStringLiteral("http://ns.adobe.com/xap/1.0/");

constexpr QByteArrayView kPacketStart = "<x:xmpmeta";
constexpr QByteArrayView kPacketEnd = "</x:xmpmeta>";

// A language alternative with one default entry, as XMP spells a title or description.
void WriteAlternative(QXmlStreamWriter& xml, const QString& name, const std::string& text) {
  xml.writeStartElement(kDc, name);
  xml.writeStartElement(kRdf, QStringLiteral("Alt"));
  xml.writeStartElement(kRdf, QStringLiteral("li"));
  xml.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("x-default"));
  xml.writeCharacters(QString::fromStdString(text));
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndElement();
}

}  // namespace

QByteArray MakePdfXmpPacket(const std::string& title, const std::string& description,
                            const std::string& creatorTool) {
  QByteArray packet;
  QXmlStreamWriter xml(&packet);
  xml.setAutoFormatting(true);
  // The packet wrapper lets tools find the metadata without knowing the file's structure.
  xml.writeProcessingInstruction(
      QStringLiteral("xpacket"),
      QStringLiteral("begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\""));
  // Declared before the first element, so that all four land on xmpmeta with these prefixes;
  // another prefix than x here would hide the packet from PdfXmpDescription.
  xml.writeNamespace(QStringLiteral("adobe:ns:meta/"), QStringLiteral("x"));
  xml.writeNamespace(kRdf, QStringLiteral("rdf"));
  xml.writeNamespace(kDc, QStringLiteral("dc"));
  xml.writeNamespace(kXmp, QStringLiteral("xmp"));
  xml.writeStartElement(QStringLiteral("adobe:ns:meta/"), QStringLiteral("xmpmeta"));
  xml.writeStartElement(kRdf, QStringLiteral("RDF"));
  xml.writeStartElement(kRdf, QStringLiteral("Description"));
  xml.writeAttribute(kRdf, QStringLiteral("about"), QString());
  WriteAlternative(xml, QStringLiteral("title"), title);
  WriteAlternative(xml, QStringLiteral("description"), description);
  xml.writeTextElement(kXmp, QStringLiteral("CreatorTool"), QString::fromStdString(creatorTool));
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeProcessingInstruction(QStringLiteral("xpacket"), QStringLiteral("end=\"w\""));
  return packet;
}

EmbeddedText PdfXmpDescription(QByteArrayView bytes) {
  const qsizetype start = bytes.indexOf(kPacketStart);
  // No packet is reported as nothing at all, neither a text nor an unreadable one.
  if (start < 0) return {};
  // Only a packet that ends within what the XML reader parses.
  const QByteArrayView window = bytes.sliced(start).first(XmlParsedLength(bytes.sliced(start)));
  const qsizetype end = window.indexOf(kPacketEnd);
  if (end < 0) return {};
  // The copy ends right after the closing tag, since the PDF bytes that follow are not XML and
  // would make the parser fail.
  QXmlStreamReader xml(window.first(end + kPacketEnd.size()).toByteArray());
  // The title holds an rdf:li too, and it is written first; this flag makes the reader pass over
  // it and take the first entry inside dc:description.
  bool inDescription = false;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      if (xml.namespaceUri() == kDc && xml.name() == QStringLiteral("description")) {
        inDescription = true;
      } else if (inDescription && xml.namespaceUri() == kRdf &&
                 xml.name() == QStringLiteral("li")) {
        return EmbeddedSettingsElementText(xml);
      }
    } else if (token == QXmlStreamReader::EndElement && xml.namespaceUri() == kDc &&
               xml.name() == QStringLiteral("description")) {
      inDescription = false;
    }
  }
  // An XML error also ends the loop, so a packet broken before the entry counts as holding no
  // text, while damage inside the entry is refused by EmbeddedSettingsElementText.
  return {};
}
