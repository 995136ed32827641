#include "output/read/animation_metadata.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <string_view>

#include "output/read/embedded_settings.h"
#include "output/read/pdf_metadata.h"

namespace {

bool StartsWith(QByteArrayView bytes, int64_t at, std::string_view text) {
  return bytes.size() >= at + static_cast<int64_t>(text.size()) &&
         QByteArrayView(bytes.data() + at, static_cast<qsizetype>(text.size())) ==
             QByteArrayView(text.data(), static_cast<qsizetype>(text.size()));
}

EmbeddedText TooLong() {
  return {std::nullopt,
          "carries a text longer than " + std::to_string(kEmbeddedSettingsTextLimit) + " bytes"};
}

// The text, when it is short enough to be ours and read whole.
EmbeddedText TextAt(const ByteSource& source, int64_t offset, int64_t size) {
  if (size > kEmbeddedSettingsTextLimit) return TooLong();
  if (size < 0) return {};
  const QByteArray text = source.Read(offset, size);
  if (text.size() != size) return {std::nullopt, "is cut short inside its text"};
  return {text.toStdString(), {}};
}

// MP4: boxes of a 32-bit size (1: a 64-bit one follows, 0: to the end) and a four-letter type.
// The comment is moov / udta / meta / ilst / ©cmt / data.
struct Box {
  int64_t start = 0;  // of the body
  int64_t end = 0;
  std::array<char, 4> type{};
};

std::optional<Box> FindBox(const ByteSource& source, int64_t from, int64_t to,
                           std::string_view type, int64_t& budget) {
  for (int64_t at = from; at + 8 <= to && budget-- > 0;) {
    const QByteArray head = source.Read(at, 16);
    if (head.size() < 8) return std::nullopt;
    int64_t size = qFromBigEndian<quint32>(head.constData());
    int64_t body = at + 8;
    if (size == 1) {
      if (head.size() < 16) return std::nullopt;
      size = static_cast<int64_t>(qFromBigEndian<quint64>(head.constData() + 8));
      body = at + 16;
    } else if (size == 0) {
      size = to - at;
    }
    if (size < body - at || size > to - at) return std::nullopt;
    if (StartsWith(head, 4, type)) {
      Box box;
      box.start = body;
      box.end = at + size;
      return box;
    }
    at += size;
  }
  return std::nullopt;
}

EmbeddedText Mp4Comment(const ByteSource& source) {
  int64_t budget = kAnimationHeaderLimit;
  const int64_t size = source.Size();
  auto moov = FindBox(source, 0, size, "moov", budget);
  if (!moov) return {};
  auto udta = FindBox(source, moov->start, moov->end, "udta", budget);
  if (!udta) return {};
  auto meta = FindBox(source, udta->start, udta->end, "meta", budget);
  // meta is a full box: a version and flags come before its children.
  if (!meta || meta->end - meta->start < 4) return {};
  auto ilst = FindBox(source, meta->start + 4, meta->end, "ilst", budget);
  if (!ilst) return {};
  auto comment = FindBox(source, ilst->start, ilst->end,
                         "\xA9"
                         "cmt",
                         budget);
  if (!comment) return {};
  auto data = FindBox(source, comment->start, comment->end, "data", budget);
  // The data box: a type (1, UTF-8) and a locale before the text.
  if (!data || data->end - data->start < 8) return {};
  return TextAt(source, data->start + 8, data->end - data->start - 8);
}

// EBML (WebM): an ID of 1..4 bytes and a size of 1..8 bytes, each with its length in the leading
// zero bits of its first byte; a size of all ones is unknown (to the parent's end).
struct Element {
  uint32_t id = 0;
  int64_t start = 0;  // of the body
  int64_t end = 0;
};

std::optional<Element> ReadElement(const ByteSource& source, int64_t at, int64_t to) {
  const QByteArray head = source.Read(at, 12);
  if (head.isEmpty()) return {};
  const auto byte = [&](int n) { return static_cast<uint8_t>(head[n]); };
  auto length = [](uint8_t first) {
    for (int n = 0; n < 8; ++n)
      if (first & (0x80 >> n)) return n + 1;
    return 0;
  };
  const int idLength = length(byte(0));
  if (idLength == 0 || idLength > 4 || head.size() < idLength + 1) return {};
  Element e;
  for (int n = 0; n < idLength; ++n)
    e.id = (e.id << 8) | byte(n);
  const int sizeLength = length(byte(idLength));
  if (sizeLength == 0 || head.size() < idLength + sizeLength) return {};
  uint64_t size = byte(idLength) & (0xFF >> sizeLength);
  bool unknown = size == (0xFFu >> sizeLength);
  for (int n = 1; n < sizeLength; ++n) {
    size = (size << 8) | byte(idLength + n);
    unknown = unknown && byte(idLength + n) == 0xFF;
  }
  e.start = at + idLength + sizeLength;
  if (unknown) {
    e.end = to;
  } else {
    if (size > static_cast<uint64_t>(to - e.start)) return {};
    e.end = e.start + static_cast<int64_t>(size);
  }
  return e;
}

constexpr uint32_t kSegment = 0x18538067, kTags = 0x1254C367, kTag = 0x7373, kSimpleTag = 0x67C8,
                   kTagName = 0x45A3, kTagString = 0x4487;

EmbeddedText WebmComment(const ByteSource& source) {
  int64_t budget = kAnimationHeaderLimit;
  // Depth first through Segment, Tags, Tag and SimpleTag; any other element is stepped over.
  EmbeddedText found;
  const auto done = [&] { return found.text || !found.unreadable.empty(); };
  auto walk = [&](auto&& self, int64_t from, int64_t to, int depth) -> void {
    for (int64_t at = from; at < to && !done() && budget-- > 0;) {
      const std::optional<Element> e = ReadElement(source, at, to);
      if (!e) return;
      const bool container = (depth == 0 && e->id == kSegment) || (depth == 1 && e->id == kTags) ||
                             (depth == 2 && e->id == kTag);
      if (container) {
        self(self, e->start, e->end, depth + 1);
      } else if (depth == 3 && e->id == kSimpleTag) {
        std::optional<std::string> name;
        EmbeddedText text;
        for (int64_t in = e->start; in < e->end && budget-- > 0;) {
          const std::optional<Element> field = ReadElement(source, in, e->end);
          if (!field) return;
          if (field->id == kTagName)
            name = TextAt(source, field->start, field->end - field->start).text;
          if (field->id == kTagString) {
            text = TextAt(source, field->start, field->end - field->start);
          }
          in = field->end;
        }
        if (name && (*name == "COMMENT" || *name == "comment")) found = text;
      } else if (depth > 0 && e->end == to && e->id != kTags) {
        return;  // an element of unknown size, a live cluster: nothing after it can be found
      }
      at = e->end;
    }
  };
  walk(walk, 0, source.Size(), 0);
  return found;
}

// GIF: a screen descriptor and its colour table, then blocks: extensions (0x21, a label, data in
// sub-blocks of up to 255 bytes), images (0x2C) and the trailer (0x3B). The comment is label 0xFE.
EmbeddedText GifComment(const ByteSource& source) {
  const QByteArray screen = source.Read(0, 13);
  if (screen.size() < 13) return {};
  const auto flags = static_cast<uint8_t>(screen[10]);
  int64_t at = 13 + ((flags & 0x80) ? 3 * (int64_t{2} << (flags & 7)) : 0);
  int64_t budget = kAnimationHeaderLimit;
  // Sub-blocks from `at`; the comment's bytes are kept when `text` is given. False when they
  // break off, with the reason in `text`'s place for a comment.
  EmbeddedText comment;
  auto subBlocks = [&](std::string* text) -> bool {
    for (;;) {
      if (budget-- <= 0) return false;
      const QByteArray length = source.Read(at, 1);
      if (length.isEmpty()) break;
      const int n = static_cast<uint8_t>(length[0]);
      ++at;
      if (n == 0) return true;
      if (text) {
        if (static_cast<qsizetype>(text->size()) + n > kEmbeddedSettingsTextLimit) {
          comment = TooLong();
          return false;
        }
        const QByteArray piece = source.Read(at, n);
        if (piece.size() != n) break;
        text->append(piece.constData(), static_cast<size_t>(n));
      }
      at += n;
    }
    if (text) comment.unreadable = "is cut short inside its text";
    return false;
  };
  while (budget-- > 0) {
    const QByteArray block = source.Read(at, 10);
    if (block.isEmpty()) return {};
    const auto kind = static_cast<uint8_t>(block[0]);
    if (kind == 0x21 && block.size() >= 2) {
      const bool isComment = static_cast<uint8_t>(block[1]) == 0xFE;
      at += 2;
      std::string text;
      if (!subBlocks(isComment ? &text : nullptr)) return comment;
      if (isComment) return {text, {}};
    } else if (kind == 0x2C && block.size() >= 10) {
      const auto imageFlags = static_cast<uint8_t>(block[9]);
      at += 10 + ((imageFlags & 0x80) ? 3 * (int64_t{2} << (imageFlags & 7)) : 0);
      at += 1;  // the LZW code size
      if (!subBlocks(nullptr)) return {};
    } else {
      return {};  // the trailer, or not a GIF block at all
    }
  }
  return {};
}

// WebP: RIFF chunks of a four-letter type and a 32-bit little-endian size, padded to even sizes.
EmbeddedText WebpXmp(const ByteSource& source) {
  const QByteArray riff = source.Read(0, 12);
  if (riff.size() < 12) return {};
  const int64_t end = std::min<int64_t>(
      source.Size(), int64_t{qFromLittleEndian<quint32>(riff.constData() + 4)} + 8);
  int64_t budget = kAnimationHeaderLimit;
  for (int64_t at = 12; at + 8 <= end && budget-- > 0;) {
    const QByteArray head = source.Read(at, 8);
    if (head.size() < 8) return {};
    const int64_t size = qFromLittleEndian<quint32>(head.constData() + 4);
    if (StartsWith(head, 0, "XMP ")) {
      // The packet around the text is read as far as the XML reader ever looks.
      if (size > kEmbeddedSettingsReadLimit) return TooLong();
      if (at + 8 + size > end) return {std::nullopt, "is cut short inside its text"};
      return PdfXmpDescription(source.Read(at + 8, size));
    }
    at += 8 + size + (size & 1);
  }
  return {};
}

}  // namespace

QByteArray MemoryByteSource::Read(int64_t offset, int64_t size) const {
  if (offset < 0 || size <= 0 || offset >= bytes_.size()) return {};
  const int64_t n = std::min<int64_t>(size, bytes_.size() - offset);
  return QByteArray(bytes_.data() + offset, static_cast<qsizetype>(n));
}

bool LooksLikeAnimation(QByteArrayView head) {
  return StartsWith(head, 4, "ftyp") || StartsWith(head, 0, "\x1A\x45\xDF\xA3") ||
         StartsWith(head, 0, "GIF87a") || StartsWith(head, 0, "GIF89a") ||
         (StartsWith(head, 0, "RIFF") && StartsWith(head, 8, "WEBP"));
}

EmbeddedText AnimationDesignText(const ByteSource& source) {
  const QByteArray head = source.Read(0, 12);
  if (StartsWith(head, 4, "ftyp")) return Mp4Comment(source);
  if (StartsWith(head, 0, "\x1A\x45\xDF\xA3")) return WebmComment(source);
  if (StartsWith(head, 0, "GIF87a") || StartsWith(head, 0, "GIF89a")) return GifComment(source);
  if (StartsWith(head, 0, "RIFF") && StartsWith(head, 8, "WEBP")) return WebpXmp(source);
  return {};
}
