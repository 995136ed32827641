// Arguments to text and back: any bytes come back as given, so a file name that is no valid
// UTF-8 is written under its own name.
#include "render/options/argument_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "render/options/render_options.h"
#include "render/sweep.h"

namespace {

TEST(ArgumentBytes, AnyBytesComeBackAsGiven) {
  struct Case {
    const char* what;
    std::string bytes;
    int escapes;  // bytes kept as lone surrogates
  };
  const Case cases[] = {
      {"empty", "", 0},
      {"ascii", "picture.png", 0},
      {"two-byte", "\xc3\xbc.png", 0},
      {"three-byte", "\xe6\xad\xaf\xe8\xbb\x8a", 0},
      {"four-byte", "\xf0\x9f\x8e\xa8.png", 0},
      {"invalid byte", "bad\xff.png", 1},
      {"lone continuation", "\x80", 1},
      {"overlong slash", "\xc0\xaf", 2},
      {"overlong three-byte", "\xe0\x80\xaf", 3},
      {"encoded surrogate", "\xed\xa0\x80", 3},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", 4},
      {"cut short", "a\xe2\x82", 2},
      {"cut short at the end of a four-byte", "\xf0\x9f\x8e", 3},
      {"latin-1 name", "caf\xe9 cr\xe8me.bmp", 2},
      {"escape beside a four-byte character", "\xf0\x9f\x8e\xa8\xfe", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString text = ArgumentFromBytes(c.bytes);
    EXPECT_EQ(ArgumentBytes(text), c.bytes);
    // A low surrogate after a high one is half of a character beyond U+FFFF, not an escape.
    int escapes = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
      escapes += text[i].isLowSurrogate() && (i == 0 || !text[i - 1].isHighSurrogate()) ? 1 : 0;
    EXPECT_EQ(escapes, c.escapes);
  }
  // Valid text is decoded as UTF-8.
  EXPECT_EQ(ArgumentFromBytes("\xc3\xbc"), QString(QChar(0xFC)));
}

// -o keeps its bytes through the option parser, extension included.
TEST(ArgumentBytes, OutputKeepsItsBytesThroughTheParser) {
  const char* argv[] = {"gyrel-render", "-o", "bad\xff.png"};
  const auto parsed = ParseRenderOptions(ArgumentsFromBytes(3, argv),
                                         [](const std::string&) { return PictureFileSettings{}; });
  ASSERT_TRUE(std::holds_alternative<RenderOptions>(parsed));
  const RenderOptions& o = std::get<RenderOptions>(parsed);
  EXPECT_EQ(o.output, "bad\xff.png");
  EXPECT_EQ(RenderPath(o, 0), "bad\xff.png");
  EXPECT_EQ(o.kind, &PictureKind(PictureFormat::kPng));
}

}  // namespace
