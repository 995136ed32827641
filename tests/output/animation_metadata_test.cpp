// The design text read back from animations: files the encoder wrote, in memory and on disk, and
// crafted files built here box by box, element by element, block by block and chunk by chunk;
// texts of any length up to the limit read whole, longer ones and claims of gigabytes read not
// at all, broken structures give nothing.
#include "output/read/animation_metadata.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QtEndian>
#include <cstdio>
#include <fstream>
#include <string>

#include "output/animation/video_encoder.h"
#include "output/read/embedded_settings.h"
#include "output/read/pdf_metadata.h"
#include "tests/support/scoped_temporary_cwd.h"

namespace {

// Two lines joined by a newline, so a reader that stops at the first line fails each comparison.
// At 144 bytes it fits one GIF sub-block; only the limit-sized texts can need more.
const std::string kText =
    "Gyrel 1.9.1.0; g1=96; g2=36; hole=10; slow=1; step=1; side=in; movement=real\n"
    "+ g1=80; g2=33; hole=7; slow=1; step=1; side=out; movement=slipping";

// MP4 sizes are big-endian, while WebP's RIFF sizes are little-endian and use Le32.
QByteArray Be32(uint32_t v) {
  QByteArray b(4, '\0');
  qToBigEndian(v, b.data());
  return b;
}

QByteArray Le32(uint32_t v) {
  QByteArray b(4, '\0');
  qToLittleEndian(v, b.data());
  return b;
}

// MP4 boxes; `claimed` puts another size in the data box's header.
QByteArray Box(const QByteArray& type, const QByteArray& body) {
  // The size counts its own four bytes and the four of the type, so an empty body gives 8.
  return Be32(static_cast<uint32_t>(8 + body.size())) + type + body;
}

QByteArray Mp4(const QByteArray& text, std::optional<uint32_t> claimed = std::nullopt) {
  // The eight bytes before the text are the data box's type, 1 for UTF-8, and a zero locale. The
  // length is passed because the literal holds NULs.
  QByteArray data = Box("data", QByteArray("\0\0\0\1\0\0\0\0", 8) + text);
  // Only the header's four bytes change and the length stays, so the enclosing boxes keep their
  // true sizes and the claim is the single fault.
  if (claimed) data.replace(0, 4, Be32(*claimed));
  // The type is split into two literals because a hex escape would otherwise swallow the "c" as
  // another digit.
  const QByteArray ilst = Box("ilst", Box("\xA9"
                                          "cmt",
                                          data));
  // The meta box has four bytes of version and flags ahead of its children. A reader that doesn't
  // skip them misreads ilst's header.
  const QByteArray moov = Box("moov", Box("udta", Box("meta", QByteArray(4, '\0') + ilst)));
  // The movie stands after the media data, so the reader has to step over mdat to reach it.
  return Box("ftyp", "isom" + QByteArray(4, '\0')) + Box("mdat", QByteArray(100, 'x')) + moov;
}

// EBML: sizes written in eight bytes, so that any length fits.
QByteArray Element(const QByteArray& id, const QByteArray& body,
                   std::optional<uint64_t> claimed = std::nullopt) {
  QByteArray size(8, '\0');
  qToBigEndian<quint64>(claimed.value_or(static_cast<uint64_t>(body.size())), size.data());
  // The first byte 0x01 marks an eight-byte size and leaves 56 bits for the value. A claim of 2^55
  // sets the top bit of the second byte and survives this overwrite; anything from 2^56 up would
  // lose its high bits.
  size[0] = 0x01;
  return id + size + body;
}

QByteArray Webm(const QByteArray& name, const QByteArray& text,
                std::optional<uint64_t> claimed = std::nullopt) {
  // The claim goes to the tag's string alone; every element around it is sized from the bytes
  // really there.
  const QByteArray simple =
      Element("\x67\xC8", Element("\x45\xA3", name) + Element("\x44\x87", text, claimed));
  const QByteArray tags = Element("\x12\x54\xC3\x67", Element("\x73\x73", simple));
  const QByteArray cluster = Element("\x1F\x43\xB6\x75", QByteArray(64, '\0'));
  return Element("\x1A\x45\xDF\xA3", "\x42\x82\x84webm") +
         Element("\x18\x53\x80\x67",
                 Element("\x15\x49\xA9\x66", QByteArray(8, '\0')) + cluster + tags);
}

// A GIF with a global colour table, one image and the comment after it.
QByteArray Gif(const QByteArray& text) {
  QByteArray gif = "GIF89a";
  gif += QByteArray("\x02\x00\x02\x00\x80\x00\x00", 7) + QByteArray(6, '\x7F');
  gif += QByteArray("\x2C\0\0\0\0\x02\0\x02\0\0\x02\x02\x44\x01\0", 15);
  gif += "\x21\xFE";
  // Each sub-block is a length byte and at most 255 bytes: a text of 300 gives blocks of 255 and
  // 45. An empty text gives none, leaving just the terminator.
  for (qsizetype at = 0; at < text.size(); at += 255) {
    const QByteArray piece = text.mid(at, 255);
    gif += static_cast<char>(piece.size());
    gif += piece;
  }
  // A zero length ends the comment, then 0x3B ends the file.
  gif += QByteArray(1, '\0') + "\x3B";
  return gif;
}

QByteArray Webp(const QByteArray& packet, std::optional<uint32_t> claimed = std::nullopt) {
  // Flags 0x06 announce animation and XMP. With the 12-byte RIFF header this chunk ends at offset
  // 30.
  QByteArray chunks = "VP8X" + Le32(10) + QByteArray("\x06", 1) + QByteArray(9, '\0');
  chunks += "ANMF" + Le32(3) + QByteArray(4, '\0');  // odd: padded
  chunks += "XMP " + Le32(claimed.value_or(static_cast<uint32_t>(packet.size()))) + packet;
  // The pad byte evens out an odd chunk but isn't counted in that chunk's size, only in the RIFF
  // size below.
  if (packet.size() % 2) chunks += '\0';
  return "RIFF" + Le32(static_cast<uint32_t>(4 + chunks.size())) + "WEBP" + chunks;
}

std::optional<std::string> Read(const QByteArray& bytes) {
  return AnimationDesignText(MemoryByteSource(bytes)).text;
}

// The limit is inclusive: a text of exactly that length is read and one byte more gives nothing,
// not a shortened text. The GIF cut at 60 bytes ends 23 bytes into its comment.
TEST(AnimationMetadataTest, CraftedFilesGiveTheirTextWholeUpToTheLimit) {
  const QByteArray longest(kEmbeddedSettingsTextLimit, 'g');
  const QByteArray text = QByteArray::fromStdString(kText);
  struct Case {
    std::string name;
    QByteArray file;
    std::optional<std::string> expected;
  } const cases[] = {
      {"mp4", Mp4(text), kText},
      {"mp4 at the limit", Mp4(longest), longest.toStdString()},
      {"mp4 past the limit", Mp4(longest + "g"), std::nullopt},
      {"mp4 claiming gigabytes", Mp4(text, 0xFFFFFFF0u), std::nullopt},
      {"mp4 box smaller than its header", Mp4(text, 4), std::nullopt},
      {"mp4 without the movie", Box("ftyp", "isom") + Box("mdat", text), std::nullopt},
      {"webm", Webm("COMMENT", text), kText},
      {"webm at the limit", Webm("COMMENT", longest), longest.toStdString()},
      {"webm past the limit", Webm("COMMENT", longest + "g"), std::nullopt},
      {"webm claiming exabytes", Webm("COMMENT", text, uint64_t{1} << 55), std::nullopt},
      {"webm other tag", Webm("TITLE", text), std::nullopt},
      {"gif", Gif(text), kText},
      {"gif at the limit", Gif(longest), longest.toStdString()},
      {"gif past the limit", Gif(longest + "g"), std::nullopt},
      {"gif cut short", Gif(text).left(60), std::nullopt},
      {"webp", Webp(MakePdfXmpPacket("t", kText, "Gyrel")), kText},
      {"webp claiming gigabytes", Webp(MakePdfXmpPacket("t", kText, "Gyrel"), 0xFFFFFFF0u),
       std::nullopt},
      {"webp without xmp", Webp("").left(40), std::nullopt},
      {"not an animation", QByteArray("\x89PNG\r\n\x1A\n"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Read(c.file), c.expected);
    // As the first bytes of a file, and only when they look like one of the four.
    EXPECT_EQ(LooksLikeAnimation(c.file), c.name != "not an animation");
  }
}

struct Encoded {
  VideoFormat format;
  std::string extension;
};

// GoogleTest finds this by argument-dependent lookup and prints the extension instead of the
// struct's raw bytes.
void PrintTo(const Encoded& e, std::ostream* out) {
  *out << e.extension;
}

class EncodedAnimationTest : public testing::TestWithParam<Encoded> {};

TEST_P(EncodedAnimationTest, TheEncodersFileCarriesTheDesignText) {
  const Encoded& e = GetParam();
  ASSERT_TRUE(VideoEncoderInstalled(e.format)) << VideoCodecName(e.format);
  VideoSettings settings;
  settings.format = e.format;
  settings.width = 64;
  settings.height = 48;
  settings.fps = 4;
  settings.title = "Gyrel096036_10001";
  settings.comment = kText;
  settings.palette = {0, 0xFFFFFF, 0x0000FF};
  VideoEncoder encoder(settings);
  QImage frame(64, 48, QImage::Format_RGB32);
  for (int k = 0; k < 3; ++k) {
    frame.fill(k == 1 ? Qt::red : Qt::black);
    encoder.AddFrame(frame);
  }
  // Finish comes after the last frame and hands over the whole file, which is then read from
  // memory and from disk.
  const std::vector<uint8_t> bytes = encoder.Finish();
  const QByteArray file(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<qsizetype>(bytes.size()));
  EXPECT_EQ(Read(file), kText);
  EXPECT_EQ(EmbeddedSettingsText(file), kText);

  ScopedTemporaryCwd cwd;
  const std::string path = "drawn" + e.extension;
  // The temporary stream is destroyed at the end of this statement, so the file is flushed and
  // closed before the next line reads it.
  std::ofstream(path, std::ios::binary).write(file.constData(), file.size());
  EXPECT_EQ(ReadEmbeddedSettingsText(path), kText);
}

// The suffix drops the extension's dot, since test names take only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, EncodedAnimationTest,
    testing::Values(Encoded{VideoFormat::kMp4, ".mp4"}, Encoded{VideoFormat::kWebm, ".webm"},
                    Encoded{VideoFormat::kGif, ".gif"}, Encoded{VideoFormat::kWebp, ".webp"}),
    [](const testing::TestParamInfo<Encoded>& info) { return info.param.extension.substr(1); });

TEST(AnimationMetadataTest, AFilesTextPastItsFirstMegabyteIsFoundOnDisk) {
  // Frames of 2 MB ahead of the XMP chunk, as a long WebP has them.
  QByteArray webp = Webp(MakePdfXmpPacket("t", kText, "Gyrel"));
  const QByteArray frames = "ANMF" + Le32(2 << 20) + QByteArray(2 << 20, 'f');
  // Offset 30 is just past the VP8X chunk, so the XMP chunk moves back by 2,097,160 bytes, header
  // included. The payload is even and needs no pad.
  webp.insert(30, frames);
  // The RIFF size must grow with the insertion; it leaves out the first eight bytes of the file.
  qToLittleEndian<quint32>(static_cast<quint32>(webp.size() - 8), webp.data() + 4);
  ASSERT_GT(webp.size(), kEmbeddedSettingsReadLimit);
  EXPECT_EQ(Read(webp), kText);

  ScopedTemporaryCwd cwd;
  std::ofstream("long.webp", std::ios::binary).write(webp.constData(), webp.size());
  EXPECT_EQ(ReadEmbeddedSettingsText("long.webp"), kText);
  // The first bytes alone do not reach it.
  EXPECT_EQ(EmbeddedSettingsText(webp.left(kEmbeddedSettingsReadLimit)), std::nullopt);
}

}  // namespace
