// Test support: picture files crafted to make the settings readers work hard (entity expansion,
// compressed text chunks that unpack to megabytes, tens of thousands of attributes, hundreds of
// thousands of tags), built to a chosen size, and the parts they are made of, for tests at the
// readers' limits. Used by the readers' tests, the benchmark and to make the fuzz corpus's seeds.
#pragma once

#include <zlib.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "output/read/animation_metadata.h"
#include "output/read/embedded_settings.h"

namespace crafted {

// The settings text the crafted pictures carry where Gyrel keeps it.
inline constexpr char kSettings[] = "Gyrel 1.9.1.0; g1=50; g2=60";

// A zlib stream of `bytes` (qCompress puts the length before it).
inline QByteArray Deflate(const QByteArray& bytes) {
  return qCompress(bytes, 9).mid(4);
}

// A PNG chunk: length, type, data and check value.
inline QByteArray PngChunk(QByteArrayView type, const QByteArray& data) {
  QByteArray chunk(4, '\0');
  qToBigEndian(static_cast<quint32>(data.size()), chunk.data());
  chunk += type.toByteArray() + data;
  const auto bytes = reinterpret_cast<const Bytef*>(chunk.constData() + 4);
  const quint32 crc = static_cast<quint32>(crc32(0, bytes, static_cast<uInt>(data.size() + 4)));
  QByteArray crcBytes(4, '\0');
  qToBigEndian(crc, crcBytes.data());
  return chunk + crcBytes;
}

// A text chunk, `type` tEXt, zTXt or iTXt (compressed when `compressed`).
inline QByteArray PngTextChunk(QByteArrayView type, QByteArrayView keyword, const QByteArray& text,
                               bool compressed = false) {
  QByteArray data = keyword.toByteArray() + '\0';
  if (type == "zTXt") return PngChunk(type, data + '\0' + Deflate(text));
  if (type == "iTXt") {
    // The flag, the method, an empty language and translated keyword.
    data += compressed ? QByteArray("\1\0\0\0", 4) : QByteArray("\0\0\0\0", 4);
    return PngChunk(type, data + (compressed ? Deflate(text) : text));
  }
  return PngChunk(type, data + text);
}

// A whole 1 x 1 PNG with `chunks` between the header and the image data.
inline QByteArray Png(const QByteArray& chunks) {
  QByteArray header(13, '\0');
  qToBigEndian(quint32{1}, header.data());
  qToBigEndian(quint32{1}, header.data() + 4);
  header[8] = 8;                                           // bit depth; colour type 0, grey
  const QByteArray pixels = Deflate(QByteArray(2, '\0'));  // filter byte and the pixel
  return QByteArray("\x89PNG\r\n\x1A\n") + PngChunk("IHDR", header) + chunks +
         PngChunk("IDAT", pixels) + PngChunk("IEND", {});
}

// Attributes of distinct names, exactly `size` bytes in all (0, or 5 and more).
inline QByteArray Attributes(qsizetype size) {
  QByteArray attributes;
  for (int n = 0; size - attributes.size() > 24; ++n)
    attributes += " a" + QByteArray::number(n, 36) + "=\"\"";
  if (attributes.size() == size) return attributes;
  return attributes + " z=\"" + QByteArray(size - attributes.size() - 5, 'x') + "\"";
}

// An SVG shaped as Gyrel writes one: `prolog` before the root, `attributes` on it.
inline QByteArray Svg(const QByteArray& prolog, const QByteArray& attributes,
                      const QByteArray& description) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + prolog +
         "<svg xmlns=\"http://www.w3.org/2000/svg\"" + attributes +
         "><title>Gyrel050060_10001</title><desc>" + description + "</desc></svg>";
}

// The first bytes of a PDF whose XMP packet, shaped as Gyrel writes one, has `attributes` on its
// root element. The packet ends the bytes.
inline QByteArray PdfHead(const QByteArray& attributes, const QByteArray& description) {
  return "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Metadata /Subtype /XML >>\nstream\n"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"" +
         attributes +
         "><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
         "<rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" rdf:about=\"\">"
         "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
         description +
         "</rdf:li></rdf:Alt></dc:description></rdf:Description></rdf:RDF></x:xmpmeta>";
}

// An SVG with `markup` bytes of markup up to its <desc>'s end, attributes on the root filling the
// room; the title's and the description's text are not markup.
inline QByteArray SvgWithMarkupOf(qsizetype markup, const QByteArray& description) {
  constexpr qsizetype kAfter = 6;   // </svg>
  constexpr qsizetype kTitle = 17;  // the title's text
  const qsizetype room =
      markup + kAfter + kTitle + description.size() - Svg({}, {}, description).size();
  return Svg({}, Attributes(std::max<qsizetype>(0, room)), description);
}

// The first bytes of a PDF whose XMP packet has `markup` bytes of markup, attributes on its root
// filling the room; the description's is its only text.
inline QByteArray PdfWithMarkupOf(qsizetype markup, const QByteArray& description) {
  const QByteArray bare = PdfHead({}, description);
  const qsizetype room = markup + description.size() - (bare.size() - bare.indexOf("<x:xmpmeta"));
  return PdfHead(Attributes(std::max<qsizetype>(0, room)), description);
}

// An EBML (WebM) element: its ID's bytes, an eight-byte size, the body.
inline QByteArray EbmlElement(quint32 id, const QByteArray& body) {
  QByteArray element;
  for (int shift = 24; shift >= 0; shift -= 8) {
    if ((id >> shift) != 0) element += static_cast<char>((id >> shift) & 0xFF);
  }
  QByteArray size(8, '\0');
  qToBigEndian(static_cast<quint64>(body.size()), size.data());
  size[0] = 0x01;  // the marker of an eight-byte size; bodies here are far below 2^56
  return element + size + body;
}

// A WebM file whose tags are `emptyTags` empty Tag elements, then the comment `text`.
inline QByteArray WebmWithTags(qsizetype emptyTags, const QByteArray& text) {
  const QByteArray comment = EbmlElement(
      0x7373, EbmlElement(0x67C8, EbmlElement(0x45A3, "COMMENT") + EbmlElement(0x4487, text)));
  return EbmlElement(0x1A45DFA3, EbmlElement(0x4282, "webm")) +
         EbmlElement(
             0x18538067,
             EbmlElement(0x1254C367, QByteArray("\x73\x73\x80").repeated(emptyTags) + comment));
}

struct Picture {
  std::string name;
  QByteArray bytes;
  // What the reader gives: the settings, or nothing where Gyrel would never have written them.
  std::optional<std::string> text;
  // The settings are there but cannot be read, so the file's name does not stand in for them.
  bool refused = false;
};

// One of each attack, about `size` bytes each (the text chunks round to whole chunks, of 8 KB).
inline std::vector<Picture> Pictures(qsizetype size) {
  const QByteArray settings(kSettings);
  std::vector<Picture> pictures;

  // One entity of 4,000 characters, used as often as the size allows.
  const QByteArray doctype = "<!DOCTYPE svg [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>";
  const qsizetype uses = std::max<qsizetype>(1, (size - Svg(doctype, {}, {}).size()) / 3);
  pictures.push_back(
      {"svg_entity_expansion", Svg(doctype, {}, QByteArray("&e;").repeated(uses)), std::nullopt});

  // As many attributes on the root as the markup parsed holds (the parser compares them
  // pairwise), then the settings, found at its very end; line ends fill the rest.
  const qsizetype markup = std::min(size, kEmbeddedSettingsMarkupLimit);
  const auto filled = [size](const QByteArray& bytes) {
    return bytes + QByteArray(std::max<qsizetype>(0, size - bytes.size()), '\n');
  };
  pictures.push_back(
      {"svg_root_attributes", filled(SvgWithMarkupOf(markup, settings)), settings.toStdString()});
  pictures.push_back(
      {"pdf_xmp_attributes", filled(PdfWithMarkupOf(markup, settings)), settings.toStdString()});

  // Text chunks that each unpack to 8 MB, before the picture's own Description: only that one
  // is unpacked. Then a Description that itself unpacks to 8 MB, which is refused.
  const QByteArray huge(8 << 20, 'x');
  const QByteArray zChunk = PngTextChunk("zTXt", "Comment", huge);
  const QByteArray iChunk = PngTextChunk("iTXt", "Comment", huge, true);
  const QByteArray description = PngTextChunk("zTXt", "Description", settings);
  pictures.push_back(
      {"png_ztxt_chunks",
       Png(zChunk.repeated(std::max<qsizetype>(1, size / zChunk.size())) + description),
       settings.toStdString()});
  pictures.push_back(
      {"png_itxt_chunks",
       Png(iChunk.repeated(std::max<qsizetype>(1, size / iChunk.size())) + description),
       settings.toStdString()});
  // Tags by the hundred thousand, each header walked, before the comment: found while the
  // readers' header budget lasts.
  const qsizetype tags = std::max<qsizetype>(1, (size - WebmWithTags(0, settings).size()) / 3);
  pictures.push_back(
      {"webm_many_tags", WebmWithTags(tags, settings),
       tags < kAnimationHeaderLimit ? std::optional(settings.toStdString()) : std::nullopt});

  pictures.push_back({"png_huge_description",
                      Png(PngTextChunk("zTXt", "Description", settings + huge)), std::nullopt,
                      true});
  return pictures;
}

}  // namespace crafted
