// Reading the settings text out of a picture's bytes within the readers' limits: crafted files
// give what Gyrel would have written or nothing, and then the name's settings; only the PNG's
// Description chunk is unpacked, and no further than the text limit; no DOCTYPE is taken; XML is
// parsed within its first bytes only.
#include "output/read/embedded_settings.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <optional>
#include <string>

#include "output/design/picture_settings.h"
#include "output/read/pdf_metadata.h"
#include "tests/support/crafted_pictures.h"
#include "tests/support/scoped_temporary_cwd.h"

namespace {

using crafted::Png;
using crafted::PngChunk;
using crafted::PngTextChunk;

struct BytesCase {
  const char* name;
  QByteArray bytes;
  std::optional<std::string> text;
};

void ExpectTexts(const std::vector<BytesCase>& cases) {
  for (const BytesCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EmbeddedSettingsText(c.bytes), c.text);
  }
}

const QByteArray kSettings(crafted::kSettings);
const std::string kText(crafted::kSettings);

// The settings, filled with spaces to the text limit.
QByteArray TextAtTheLimit() {
  return kSettings + QByteArray(kEmbeddedSettingsTextLimit - kSettings.size(), ' ');
}

// Small versions of the crafted files, as big as a fuzz seed may be. Where the file gives nothing
// a picture under Save's name still gives that name's settings, but not where it holds settings
// that cannot be read.
TEST(EmbeddedSettingsTest, CraftedPicturesGiveTheirSettingsOrTheNames) {
  const ScopedTemporaryCwd cwd;
  for (const crafted::Picture& picture : crafted::Pictures(60'000)) {
    SCOPED_TRACE(picture.name);
    EXPECT_LT(picture.bytes.size(), 64 * 1024);
    EXPECT_EQ(EmbeddedSettingsText(picture.bytes), picture.text);

    const std::string path = "Gyrel100043_10001." + picture.name.substr(0, 3);
    ScopedTemporaryCwd::WriteFile(path, picture.bytes);
    const std::optional<CarriedSettings> carried = ReadPictureSettings(path);
    ASSERT_EQ(carried.has_value(), !picture.refused);
    if (!carried) continue;
    EXPECT_EQ(carried->g1, picture.text ? 50 : 100);
    EXPECT_EQ(carried->g2, picture.text ? 60 : 43);
  }
}

TEST(EmbeddedSettingsTest, OnlyThePngsFirstDescriptionChunkIsReadWithinTheLimit) {
  const QByteArray atLimit = TextAtTheLimit();
  const std::string atLimitText = atLimit.toStdString();
  const QByteArray description = PngTextChunk("zTXt", "Description", kSettings);
  QByteArray badCrc = description;
  badCrc[badCrc.size() - 1] = static_cast<char>(badCrc.back() ^ 1);
  const QByteArray cutStream = PngChunk(
      "zTXt", "Description" + QByteArray(2, '\0') + crafted::Deflate(kSettings).chopped(6));
  ExpectTexts({
      {"tEXt", Png(PngTextChunk("tEXt", "Description", kSettings)), kText},
      {"zTXt", Png(description), kText},
      {"iTXt", Png(PngTextChunk("iTXt", "Description", kSettings)), kText},
      {"compressed iTXt", Png(PngTextChunk("iTXt", "Description", kSettings, true)), kText},
      {"iTXt in UTF-8", Png(PngTextChunk("iTXt", "Description", "g1=50; \xC3\xA9")),
       "g1=50; \xC3\xA9"},
      {"tEXt in Latin-1", Png(PngTextChunk("tEXt", "Description", "g1=50; \xE9")),
       "g1=50; \xC3\xA9"},
      {"other text chunks first",
       Png(PngTextChunk("zTXt", "Comment", QByteArray(1 << 20, 'x')) +
           PngTextChunk("tEXt", "Title", "x") +
           PngChunk("zTXt", QByteArray("Broken\0\0garbage", 15)) + description),
       kText},
      {"unpacks to the limit", Png(PngTextChunk("zTXt", "Description", atLimit)), atLimitText},
      {"unpacks past the limit", Png(PngTextChunk("zTXt", "Description", atLimit + ' ')),
       std::nullopt},
      {"compressed iTXt past the limit",
       Png(PngTextChunk("iTXt", "Description", atLimit + ' ', true)), std::nullopt},
      {"tEXt past the limit", Png(PngTextChunk("tEXt", "Description", atLimit + ' ')),
       std::nullopt},
      {"damaged chunk", Png(badCrc), std::nullopt},
      {"cut stream", Png(cutStream), std::nullopt},
      {"unknown compression method",
       Png(PngChunk("zTXt", "Description" + QByteArray("\0\1", 2) + crafted::Deflate(kSettings))),
       std::nullopt},
      {"first Description refused, second not read",
       Png(PngTextChunk("zTXt", "Description", atLimit + ' ') + description), std::nullopt},
      {"after the image data",
       Png({}).chopped(12) + PngTextChunk("tEXt", "Description", kSettings) + PngChunk("IEND", {}),
       std::nullopt},
      {"keyword without its end", Png(PngChunk("tEXt", "Description")), std::nullopt},
  });
}

TEST(EmbeddedSettingsTest, SvgAndPdfAreReadWithoutDoctypeWithinTheirLimits) {
  using crafted::PdfHead;
  using crafted::PdfWithMarkupOf;
  using crafted::Svg;
  using crafted::SvgWithMarkupOf;
  const QByteArray atLimit = TextAtTheLimit();
  const QByteArray svg = Svg({}, {}, kSettings);
  const QByteArray pdf = PdfHead({}, kSettings);
  constexpr qsizetype kMarkup = kEmbeddedSettingsMarkupLimit;
  // Markup is told from text as the parser tells it: a quote in a comment opens no value, and a
  // '>' in a value ends no tag.
  const QByteArray quoteComment = "<!-- \" -->";
  const auto valuesHoldingGt = [](qsizetype size) {
    QByteArray attributes;
    for (int n = 0; attributes.size() < size; ++n)
      attributes += " a" + QByteArray::number(n, 36) + "=\">\"";
    return attributes;
  };
  ExpectTexts({
      {"svg", svg, kText},
      {"svg with a doctype", Svg("<!DOCTYPE svg>", {}, kSettings), std::nullopt},
      {"svg with an entity", Svg("<!DOCTYPE svg [<!ENTITY e \"g2=60\">]>", {}, "g1=50; &e;"),
       std::nullopt},
      {"svg description at the limit", Svg({}, {}, atLimit), atLimit.toStdString()},
      {"svg description past the limit", Svg({}, {}, atLimit + ' '), std::nullopt},
      {"svg markup at the limit", SvgWithMarkupOf(kMarkup, kSettings), kText},
      {"svg markup past it", SvgWithMarkupOf(kMarkup + 1, kSettings), std::nullopt},
      {"svg markup at the limit, the longest text after it", SvgWithMarkupOf(kMarkup, atLimit),
       atLimit.toStdString()},
      {"svg with a quote in a comment and '>' in values",
       Svg(quoteComment, valuesHoldingGt(100), kSettings), kText},
      {"svg with those past the limit", Svg(quoteComment, valuesHoldingGt(kMarkup), kSettings),
       std::nullopt},
      {"pdf", pdf, kText},
      {"pdf description past the limit", PdfHead({}, atLimit + ' '), std::nullopt},
      {"pdf markup at the limit", PdfWithMarkupOf(kMarkup, kSettings), kText},
      {"pdf markup past it", PdfWithMarkupOf(kMarkup + 1, kSettings), std::nullopt},
      {"pdf markup at the limit, the longest text after it", PdfWithMarkupOf(kMarkup, atLimit),
       atLimit.toStdString()},
  });
  // The packet is looked for anywhere in the bytes; only its own length counts.
  const QByteArray far =
      QByteArray(500'000, '\n').prepend("%PDF-1.4\n") + pdf.mid(pdf.indexOf("<x:xmpmeta"));
  EXPECT_EQ(PdfXmpDescription(far).text, kText);
}

}  // namespace
