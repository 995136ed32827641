#include "output/read/embedded_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// zlib's input pointer is const with this.
#define ZLIB_CONST
#include <zlib.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QXmlStreamReader>
#include <QtEndian>
#include <algorithm>
#include <cerrno>

#include "output/read/animation_metadata.h"
#include "output/read/gcode_comments.h"
#include "output/read/pdf_metadata.h"

namespace {

EmbeddedText TooLong() {
  return {std::nullopt,
          "carries a text longer than " + std::to_string(kEmbeddedSettingsTextLimit) + " bytes"};
}

EmbeddedText Damaged() {
  return {std::nullopt, "carries a damaged text"};
}

EmbeddedText WithinTextLimit(const QString& text) {
  std::string bytes = text.toStdString();
  if (bytes.size() > static_cast<size_t>(kEmbeddedSettingsTextLimit)) return TooLong();
  return {std::move(bytes), {}};
}

// At most kEmbeddedSettingsTextLimit bytes unpacked from a zlib stream; refused when the stream
// is broken, cut short or unpacks to more. One byte more than the limit is room enough to tell.
EmbeddedText Inflate(QByteArrayView compressed, bool utf8) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return Damaged();
  QByteArray text(kEmbeddedSettingsTextLimit + 1, Qt::Uninitialized);
  stream.next_in = reinterpret_cast<const Bytef*>(compressed.data());
  stream.avail_in = static_cast<uInt>(compressed.size());
  stream.next_out = reinterpret_cast<Bytef*>(text.data());
  stream.avail_out = static_cast<uInt>(text.size());
  const int status = inflate(&stream, Z_FINISH);
  const uLong length = stream.total_out;
  inflateEnd(&stream);
  if (length > static_cast<uLong>(kEmbeddedSettingsTextLimit)) return TooLong();
  if (status != Z_STREAM_END) return Damaged();
  text.truncate(static_cast<qsizetype>(length));
  return WithinTextLimit(utf8 ? QString::fromUtf8(text) : QString::fromLatin1(text));
}

// The text of a tEXt, zTXt or iTXt chunk, from the bytes after its keyword's end.
EmbeddedText PngChunkText(QByteArrayView type, QByteArrayView body) {
  if (type == "tEXt") return WithinTextLimit(QString::fromLatin1(body));
  if (type == "zTXt") {
    // The compression method (0, zlib), then the stream.
    if (body.isEmpty() || body[0] != 0) return Damaged();
    return Inflate(body.sliced(1), false);
  }
  // iTXt: compressed or not (0 or 1), the method (0), then a language and a translated keyword,
  // each ended by a zero byte, before the UTF-8 text.
  if (body.size() < 2 || body[1] != 0) return Damaged();
  const bool compressed = body[0] == 1;
  if (!compressed && body[0] != 0) return Damaged();
  QByteArrayView rest = body.sliced(2);
  for (int field = 0; field < 2; ++field) {
    const qsizetype end = rest.indexOf('\0');
    if (end < 0) return Damaged();
    rest = rest.sliced(end + 1);
  }
  if (!compressed) return WithinTextLimit(QString::fromUtf8(rest));
  return Inflate(rest, true);
}

// The first text chunk named Description before the image data. The chunks are walked here and
// not by libpng, which unpacks every compressed text chunk, however large, and sets aside the room
// a chunk claims before it reads it; only this one chunk is ever unpacked, and only so far.
EmbeddedText PngDescription(const QByteArray& head) {
  constexpr qsizetype kSignature = 8;
  constexpr qsizetype kHeader = 8;  // length and type
  constexpr qsizetype kCrc = 4;
  for (qsizetype at = kSignature;;) {
    if (head.size() - at < kHeader) return {};
    const quint64 length = qFromBigEndian<quint32>(head.constData() + at);
    if (length + kCrc > static_cast<quint64>(head.size() - at - kHeader)) return {};
    const QByteArrayView type(head.constData() + at + 4, 4);
    if (type == "IDAT" || type == "IEND") return {};
    const QByteArrayView data(head.constData() + at + kHeader, static_cast<qsizetype>(length));
    const quint32 crc = qFromBigEndian<quint32>(data.constData() + data.size());
    at += kHeader + data.size() + kCrc;
    if (type != "tEXt" && type != "zTXt" && type != "iTXt") continue;
    const qsizetype keywordEnd = data.indexOf('\0');
    if (keywordEnd < 0 || data.first(keywordEnd) != "Description") continue;
    // A chunk whose bytes fail its check value is damaged; libpng drops such a text chunk too.
    const auto bytes = [](QByteArrayView view) {
      return reinterpret_cast<const Bytef*>(view.data());
    };
    uLong computed = crc32(0, bytes(type), static_cast<uInt>(type.size()));
    computed = crc32(computed, bytes(data), static_cast<uInt>(data.size()));
    if (computed != crc) return Damaged();
    return PngChunkText(type, data.sliced(keywordEnd + 1));
  }
}

// The <desc> right inside the root <svg>.
EmbeddedText SvgDescription(const QByteArray& head) {
  QXmlStreamReader xml(head.left(XmlParsedLength(head)));
  int depth = 0;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    // Gyrel writes no DOCTYPE, and the entities one declares could grow a few kilobytes into
    // gigabytes: Qt limits how far each one expands, not how often it is used.
    if (token == QXmlStreamReader::DTD) return {};
    if (token == QXmlStreamReader::StartElement) {
      ++depth;
      if (depth == 1 && xml.name() != QStringLiteral("svg")) return {};
      if (depth == 2 && xml.name() == QStringLiteral("desc"))
        return EmbeddedSettingsElementText(xml);
    } else if (token == QXmlStreamReader::EndElement) {
      --depth;
    }
  }
  return {};
}

// Where the markup that starts at `at` ends (one past it), and whether it is text (CDATA);
// the end of `xml` when it does not end.
std::pair<qsizetype, bool> MarkupEnd(QByteArrayView xml, qsizetype at) {
  const auto until = [&](QByteArrayView close, qsizetype from) {
    const qsizetype found = xml.indexOf(close, from);
    return found < 0 ? xml.size() : found + close.size();
  };
  const QByteArrayView rest = xml.sliced(at);
  if (rest.startsWith("<!--")) return {until("-->", at + 4), false};
  if (rest.startsWith("<?")) return {until("?>", at + 2), false};
  if (rest.startsWith("<![CDATA[")) return {until("]]>", at + 9), true};
  // A tag, or a declaration: its quoted values may hold '>'.
  char quote = 0;
  for (qsizetype i = at + 1; i < xml.size(); ++i) {
    const char c = xml[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return {i + 1, false};
    }
  }
  return {xml.size(), false};
}

// XML: a '<' first, after a byte-order mark and white space.
bool LooksLikeXml(const QByteArray& head) {
  qsizetype at = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  while (at < head.size() && QChar::isSpace(static_cast<uchar>(head[at])))
    ++at;
  return at < head.size() && head[at] == '<';
}

// Up to `size` bytes of `fd` from `offset`; fewer where the file ends sooner than it said.
QByteArray ReadAt(int fd, int64_t offset, int64_t size) {
  QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
  qsizetype filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::pread(fd, bytes.data() + filled,
                                static_cast<size_t>(bytes.size() - filled), offset + filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    filled += got;
  }
  bytes.truncate(filled);
  return bytes;
}

// An animation larger than what is read first is walked on disk beyond those bytes (WebP keeps
// XMP after the frames, an MP4 may keep its movie box at the end), a block at a time: a walk over
// many small headers costs a read for each block, not for each header.
class FileByteSource : public ByteSource {
 public:
  FileByteSource(int fd, int64_t size, const QByteArray& head)
      : fd_(fd), size_(size), head_(head) {}
  int64_t Size() const override { return size_; }
  QByteArray Read(int64_t offset, int64_t size) const override {
    if (offset < 0 || size <= 0 || offset >= size_) return {};
    size = std::min(size, size_ - offset);
    if (offset + size <= head_.size())
      return head_.mid(static_cast<qsizetype>(offset), static_cast<qsizetype>(size));
    if (size > kBlock) return ReadAt(fd_, offset, size);
    if (offset < blockStart_ || offset + size > blockStart_ + block_.size()) {
      blockStart_ = offset;
      block_ = ReadAt(fd_, offset, std::min(kBlock, size_ - offset));
    }
    return block_.mid(static_cast<qsizetype>(offset - blockStart_), static_cast<qsizetype>(size));
  }

 private:
  static constexpr int64_t kBlock = 64 * 1024;

  int fd_;
  int64_t size_;
  const QByteArray& head_;
  mutable int64_t blockStart_ = 0;
  mutable QByteArray block_;
};

// The design text in a G-code file's comments before its first command (gcode_comments): other
// comments may come before the pieces, which stand together.
EmbeddedText GcodeDescription(const QByteArray& head) {
  const auto starts = [](QByteArrayView line, std::string_view mark) {
    return line.startsWith(QByteArrayView(mark.data(), static_cast<qsizetype>(mark.size())));
  };
  std::string text;
  bool found = false;
  for (qsizetype at = 0; at < head.size();) {
    qsizetype end = head.indexOf('\n', at);
    if (end < 0) end = head.size();
    QByteArrayView line(head.constData() + at, end - at);
    at = end + 1;
    if (line.endsWith('\r')) line.chop(1);
    const bool first = starts(line, kGcodeDesignFirstPiece);
    const bool further = starts(line, kGcodeDesignFurtherPiece);
    if (!first && !further) {
      if (found || !line.startsWith('(')) break;
      continue;
    }
    // A piece cut off, or one that continues no line.
    if ((further && !found) || !line.endsWith(')')) return Damaged();
    if (first && found) text += '\n';
    found = true;
    const QByteArrayView piece =
        line.sliced((first ? kGcodeDesignFirstPiece : kGcodeDesignFurtherPiece).size()).chopped(1);
    text.append(piece.data(), static_cast<size_t>(piece.size()));
    if (text.size() > static_cast<size_t>(kEmbeddedSettingsTextLimit)) return TooLong();
  }
  if (!found) return {};
  return {std::move(text), {}};
}

// A design text file: the whole of it, unless it is longer than any design text.
EmbeddedText DesignFileText(const QByteArray& head, int64_t fileSize) {
  EmbeddedText read;
  read.designFile = true;
  if (fileSize > kEmbeddedSettingsTextLimit) {
    read.unreadable = DesignTextTooLarge();
  } else {
    read.text = head.toStdString();
  }
  return read;
}

EmbeddedText TextOf(const QByteArray& head, int64_t fileSize) {
  if (StartsAsDesignText(std::string_view(head.constData(), static_cast<size_t>(head.size()))))
    return DesignFileText(head, fileSize);
  if (LooksLikeAnimation(head)) return AnimationDesignText(MemoryByteSource(head));
  if (head.startsWith("\x89PNG\r\n\x1A\n")) return PngDescription(head);
  // PDF readers look for the header within the first kilobyte.
  if (head.left(1024).contains("%PDF-")) return PdfXmpDescription(head);
  // G-code as Gyrel writes it opens with a comment.
  if (head.startsWith('(')) return GcodeDescription(head);
  if (LooksLikeXml(head)) return SvgDescription(head);
  return {};
}

}  // namespace

qsizetype XmlParsedLength(QByteArrayView xml) {
  xml = xml.first(std::min<qsizetype>(xml.size(), kEmbeddedSettingsReadLimit));
  qsizetype markup = 0;
  for (qsizetype at = 0;;) {
    at = xml.indexOf('<', at);
    if (at < 0) return xml.size();
    const auto [end, text] = MarkupEnd(xml, at);
    if (!text) {
      // Cut inside the markup that passes the limit, which the parser then refuses.
      if (end - at > kEmbeddedSettingsMarkupLimit - markup)
        return at + (kEmbeddedSettingsMarkupLimit - markup);
      markup += end - at;
    }
    at = end;
  }
}

EmbeddedText ReadEmbeddedText(const std::string& path) {
  // Non-blocking, so that a named pipe cannot hold the open up.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {std::nullopt, {}, errno};
  EmbeddedText read;
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    read.errorNumber = errno;
  } else if (S_ISDIR(info.st_mode)) {
    read.errorNumber = EISDIR;
  } else if (S_ISREG(info.st_mode)) {
    // No larger than the file says it is: a megabyte for every small picture adds up where
    // pictures are read by the thousand (the fuzz run). A file that grew since is read no further.
    const int64_t size = info.st_size;
    const QByteArray head = ReadAt(fd, 0, std::clamp<int64_t>(size, 0, kEmbeddedSettingsReadLimit));
    // An animation read whole is walked in memory, like any other file.
    read = LooksLikeAnimation(head) && head.size() < size
               ? AnimationDesignText(FileByteSource(fd, size, head))
               : TextOf(head, size);
  }
  ::close(fd);
  return read;
}

std::optional<QByteArray> ReadFileHead(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info;
  std::optional<QByteArray> head;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    head = ReadAt(fd, 0, std::clamp<int64_t>(info.st_size, 0, kEmbeddedSettingsReadLimit));
  ::close(fd);
  return head;
}

std::optional<std::string> ReadEmbeddedSettingsText(const std::string& path) {
  return ReadEmbeddedText(path).text;
}

EmbeddedText EmbeddedTextOf(const QByteArray& head) {
  return TextOf(head, head.size());
}

std::optional<std::string> EmbeddedSettingsText(const QByteArray& head) {
  return EmbeddedTextOf(head).text;
}

EmbeddedText EmbeddedSettingsElementText(QXmlStreamReader& xml) {
  const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
  if (xml.hasError()) return {std::nullopt, "carries a text that cannot be read"};
  return WithinTextLimit(text);
}
