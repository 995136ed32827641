#include "output/embedded_settings.h"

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

#include "output/animation_metadata.h"
#include "output/pdf_metadata.h"

namespace {

// The file's first bytes, up to the limit; nullopt for anything but a regular file we may read.
std::optional<QByteArray> ReadHead(const std::string& path) {
  // Non-blocking, so that a named pipe cannot hold the open up.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  // No larger than the file says it is: a megabyte for every small picture adds up where
  // pictures are read by the thousand (the fuzz run). A file that grew since is read no further.
  QByteArray head(std::clamp<off_t>(info.st_size, 0, kEmbeddedSettingsReadLimit),
                  Qt::Uninitialized);
  qsizetype filled = 0;
  while (filled < head.size()) {
    const ssize_t got = ::read(fd, head.data() + filled, static_cast<size_t>(head.size() - filled));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    filled += got;
  }
  ::close(fd);
  head.truncate(filled);
  return head;
}

// At most kEmbeddedSettingsTextLimit bytes unpacked from a zlib stream; nullopt when the stream is
// broken, cut short or unpacks to more. One byte more than the limit is room enough to tell.
std::optional<QByteArray> Inflate(QByteArrayView compressed) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return std::nullopt;
  QByteArray text(kEmbeddedSettingsTextLimit + 1, Qt::Uninitialized);
  stream.next_in = reinterpret_cast<const Bytef*>(compressed.data());
  stream.avail_in = static_cast<uInt>(compressed.size());
  stream.next_out = reinterpret_cast<Bytef*>(text.data());
  stream.avail_out = static_cast<uInt>(text.size());
  const int status = inflate(&stream, Z_FINISH);
  const uLong length = stream.total_out;
  inflateEnd(&stream);
  if (status != Z_STREAM_END || length > static_cast<uLong>(kEmbeddedSettingsTextLimit))
    return std::nullopt;
  text.truncate(static_cast<qsizetype>(length));
  return text;
}

std::optional<std::string> WithinTextLimit(const QString& text) {
  std::string bytes = text.toStdString();
  if (bytes.size() > static_cast<size_t>(kEmbeddedSettingsTextLimit)) return std::nullopt;
  return bytes;
}

// The text of a tEXt, zTXt or iTXt chunk, from the bytes after its keyword's end.
std::optional<std::string> PngChunkText(QByteArrayView type, QByteArrayView body) {
  if (type == "tEXt") return WithinTextLimit(QString::fromLatin1(body));
  if (type == "zTXt") {
    // The compression method (0, zlib), then the stream.
    if (body.isEmpty() || body[0] != 0) return std::nullopt;
    const std::optional<QByteArray> text = Inflate(body.sliced(1));
    if (!text) return std::nullopt;
    return WithinTextLimit(QString::fromLatin1(*text));
  }
  // iTXt: compressed or not (0 or 1), the method (0), then a language and a translated keyword,
  // each ended by a zero byte, before the UTF-8 text.
  if (body.size() < 2 || body[1] != 0) return std::nullopt;
  const bool compressed = body[0] == 1;
  if (!compressed && body[0] != 0) return std::nullopt;
  QByteArrayView rest = body.sliced(2);
  for (int field = 0; field < 2; ++field) {
    const qsizetype end = rest.indexOf('\0');
    if (end < 0) return std::nullopt;
    rest = rest.sliced(end + 1);
  }
  if (!compressed) return WithinTextLimit(QString::fromUtf8(rest));
  const std::optional<QByteArray> text = Inflate(rest);
  if (!text) return std::nullopt;
  return WithinTextLimit(QString::fromUtf8(*text));
}

// The first text chunk named Description before the image data. The chunks are walked here and
// not by libpng, which unpacks every compressed text chunk, however large, and sets aside the room
// a chunk claims before it reads it; only this one chunk is ever unpacked, and only so far.
std::optional<std::string> PngDescription(const QByteArray& head) {
  constexpr qsizetype kSignature = 8;
  constexpr qsizetype kHeader = 8;  // length and type
  constexpr qsizetype kCrc = 4;
  for (qsizetype at = kSignature;;) {
    if (head.size() - at < kHeader) return std::nullopt;
    const quint64 length = qFromBigEndian<quint32>(head.constData() + at);
    if (length + kCrc > static_cast<quint64>(head.size() - at - kHeader)) return std::nullopt;
    const QByteArrayView type(head.constData() + at + 4, 4);
    if (type == "IDAT" || type == "IEND") return std::nullopt;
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
    if (computed != crc) return std::nullopt;
    return PngChunkText(type, data.sliced(keywordEnd + 1));
  }
}

// The <desc> right inside the root <svg>.
std::optional<std::string> SvgDescription(const QByteArray& head) {
  QXmlStreamReader xml(head.left(kEmbeddedSettingsXmlLimit));
  int depth = 0;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    // Gyrel writes no DOCTYPE, and the entities one declares could grow a few kilobytes into
    // gigabytes: Qt limits how far each one expands, not how often it is used.
    if (token == QXmlStreamReader::DTD) return std::nullopt;
    if (token == QXmlStreamReader::StartElement) {
      ++depth;
      if (depth == 1 && xml.name() != QStringLiteral("svg")) return std::nullopt;
      if (depth == 2 && xml.name() == QStringLiteral("desc"))
        return EmbeddedSettingsElementText(xml);
    } else if (token == QXmlStreamReader::EndElement) {
      --depth;
    }
  }
  return std::nullopt;
}

// XML: a '<' first, after a byte-order mark and white space.
bool LooksLikeXml(const QByteArray& head) {
  qsizetype at = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  while (at < head.size() && QChar::isSpace(static_cast<uchar>(head[at])))
    ++at;
  return at < head.size() && head[at] == '<';
}

// An animation's text may lie past its first bytes (WebP keeps XMP after the frames): its readers
// look at the file itself, a header at a time.
class FileByteSource : public ByteSource {
 public:
  explicit FileByteSource(int fd) : fd_(fd) {
    struct stat info;
    size_ = ::fstat(fd, &info) == 0 ? info.st_size : 0;
  }
  int64_t Size() const override { return size_; }
  QByteArray Read(int64_t offset, int64_t size) const override {
    if (offset < 0 || size <= 0 || offset >= size_) return {};
    QByteArray bytes(static_cast<qsizetype>(std::min(size, size_ - offset)), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
      const ssize_t got = ::pread(fd_, bytes.data() + filled,
                                  static_cast<size_t>(bytes.size() - filled), offset + filled);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      filled += got;
    }
    bytes.truncate(filled);
    return bytes;
  }

 private:
  int fd_;
  int64_t size_ = 0;
};

std::optional<std::string> ReadAnimationText(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info;
  std::optional<std::string> text;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    text = AnimationDesignText(FileByteSource(fd));
  ::close(fd);
  return text;
}

}  // namespace

std::optional<std::string> ReadEmbeddedSettingsText(const std::string& path) {
  const std::optional<QByteArray> head = ReadHead(path);
  if (!head) return std::nullopt;
  if (LooksLikeAnimation(*head)) return ReadAnimationText(path);
  return EmbeddedSettingsText(*head);
}

std::optional<std::string> EmbeddedSettingsText(const QByteArray& head) {
  if (LooksLikeAnimation(head)) return AnimationDesignText(MemoryByteSource(head));
  if (head.startsWith("\x89PNG\r\n\x1A\n")) return PngDescription(head);
  // PDF readers look for the header within the first kilobyte.
  if (head.left(1024).contains("%PDF-")) return PdfXmpDescription(head);
  if (LooksLikeXml(head)) return SvgDescription(head);
  return std::nullopt;
}

std::optional<std::string> EmbeddedSettingsElementText(QXmlStreamReader& xml) {
  const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
  if (xml.hasError()) return std::nullopt;
  return WithinTextLimit(text);
}

std::optional<QByteArray> ReadFileHead(const std::string& path) {
  return ReadHead(path);
}
