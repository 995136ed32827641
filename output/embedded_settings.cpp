#include "output/embedded_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QByteArrayView>
#include <QImageReader>
#include <QString>
#include <QXmlStreamReader>
#include <QtEndian>
#include <algorithm>
#include <cerrno>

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

// Whether every chunk up to the image data lies within `head`. libpng sets aside the room a chunk
// claims before it reads the chunk, so a few broken bytes could have it ask for two gigabytes;
// it would fail on such a file anyway, at the end of the bytes.
bool PngChunksFit(const QByteArray& head) {
  constexpr qsizetype kSignature = 8;
  constexpr qsizetype kHeader = 8;  // length and type
  constexpr qsizetype kCrc = 4;
  for (qsizetype at = kSignature;;) {
    if (head.size() - at < kHeader) return false;
    const QByteArrayView type(head.constData() + at + 4, 4);
    if (type == "IDAT" || type == "IEND") return true;
    const quint64 length = qFromBigEndian<quint32>(head.constData() + at);
    if (length + kCrc > static_cast<quint64>(head.size() - at - kHeader)) return false;
    at += kHeader + static_cast<qsizetype>(length) + kCrc;
  }
}

std::optional<std::string> PngDescription(const QByteArray& head) {
  if (!PngChunksFit(head)) return std::nullopt;
  QBuffer buffer;
  buffer.setData(head);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "png");
  // Text chunks before the image data are read with the header; the pixels are never decoded.
  const QString text = reader.text(QStringLiteral("Description"));
  if (text.isEmpty()) return std::nullopt;
  return text.toStdString();
}

// The <desc> right inside the root <svg>.
std::optional<std::string> SvgDescription(const QByteArray& head) {
  QXmlStreamReader xml(head);
  int depth = 0;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      ++depth;
      if (depth == 1 && xml.name() != QStringLiteral("svg")) return std::nullopt;
      if (depth == 2 && xml.name() == QStringLiteral("desc")) {
        const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
        if (xml.hasError()) return std::nullopt;
        return text.toStdString();
      }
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

}  // namespace

std::optional<std::string> ReadEmbeddedSettingsText(const std::string& path) {
  const std::optional<QByteArray> head = ReadHead(path);
  if (!head) return std::nullopt;
  return EmbeddedSettingsText(*head);
}

std::optional<std::string> EmbeddedSettingsText(const QByteArray& head) {
  if (head.startsWith("\x89PNG\r\n\x1A\n")) return PngDescription(head);
  // PDF readers look for the header within the first kilobyte.
  if (head.left(1024).contains("%PDF-")) return PdfXmpDescription(head);
  if (LooksLikeXml(head)) return SvgDescription(head);
  return std::nullopt;
}

std::optional<QByteArray> ReadFileHead(const std::string& path) {
  return ReadHead(path);
}
