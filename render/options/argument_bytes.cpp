#include "render/options/argument_bytes.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at the start of `bytes`, or 0 when there is none: no
// overlong forms, no surrogates, nothing beyond U+10FFFF.
size_t ValidSequenceLength(std::string_view bytes) {
  const auto at = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  const uint8_t lead = at(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  uint8_t lo = 0x80, hi = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < length || at(1) < lo || at(1) > hi) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (at(i) < 0x80 || at(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

QString ArgumentFromBytes(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  size_t start = 0;  // of the valid run not yet decoded
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t length = ValidSequenceLength(bytes.substr(i));
    if (length > 0) {
      i += length;
      continue;
    }
    text += QString::fromUtf8(bytes.data() + start, static_cast<qsizetype>(i - start));
    text += QChar(static_cast<char16_t>(kEscapeBase + static_cast<uint8_t>(bytes[i])));
    start = ++i;
  }
  text += QString::fromUtf8(bytes.data() + start, static_cast<qsizetype>(i - start));
  return text;
}

QStringList ArgumentsFromBytes(int argc, const char* const* argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i)
    arguments << ArgumentFromBytes(argv[i]);
  return arguments;
}

std::string ArgumentBytes(const QString& text) {
  std::string bytes;
  qsizetype start = 0;  // of the text not yet encoded
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    // Only the escapes of bytes 0x80..0xFF (valid UTF-8 covers every byte below), and not the
    // second half of a character beyond U+FFFF.
    if (unit < kEscapeBase + 0x80 || unit > kEscapeBase + 0xFF) continue;
    if (i > 0 && text[i - 1].isHighSurrogate()) continue;
    bytes += text.mid(start, i - start).toUtf8().toStdString();
    bytes.push_back(static_cast<char>(unit - kEscapeBase));
    start = i + 1;
  }
  bytes += text.mid(start).toUtf8().toStdString();
  return bytes;
}
