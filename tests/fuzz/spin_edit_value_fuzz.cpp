// Fuzzes the spin edit's text-to-value rule (TSpinEdit::ParseValue) against a reference written
// straight from its documented rule, and checks that decimal and hexadecimal texts of a value
// read back as that value.
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "platform/widgets/spin_edit.h"
#include "tests/fuzz/fuzz_require.h"

namespace {

int DigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return 99;
}

// The rule as documented: leading spaces, an optional sign, then decimal digits, or hexadecimal
// digits after "$", "x", "X", "0x" or "0X"; nothing on any other text or outside 32 bits. The
// magnitude is read from its significant digits only, so no running limit is needed.
std::optional<int32_t> Reference(const std::u16string& text) {
  size_t i = text.find_first_not_of(u' ');
  if (i == std::u16string::npos) return std::nullopt;
  const bool negative = text[i] == u'-';
  if (text[i] == u'-' || text[i] == u'+') ++i;
  std::u16string digits = text.substr(i);
  int base = 10;
  for (const std::u16string prefix : {u"$", u"x", u"X", u"0x", u"0X"}) {
    if (digits.starts_with(prefix)) {
      base = 16;
      digits.erase(0, prefix.size());
      break;
    }
  }
  if (digits.empty()) return std::nullopt;
  for (char16_t c : digits) {
    if (DigitValue(c) >= base) return std::nullopt;
  }
  const size_t significant = std::min(digits.find_first_not_of(u'0'), digits.size());
  digits.erase(0, significant);
  // 2^31 has ten decimal and eight hexadecimal digits.
  if (digits.size() > (base == 10 ? 10u : 8u)) return std::nullopt;
  int64_t magnitude = 0;
  for (char16_t c : digits)
    magnitude = magnitude * base + DigitValue(c);
  const int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

void CheckAgainstReference(const QString& text) {
  const std::optional<int32_t> value = TSpinEdit::ParseValue(text);
  Require(value == Reference(text.toStdU16String()), "ParseValue differs from the rule");
  // Spaces in front never change the reading.
  Require(TSpinEdit::ParseValue(QStringLiteral("  ") + text) == value,
          "leading spaces change the value");
}

void CheckRoundTrip(int32_t value) {
  const int64_t magnitude = value < 0 ? -int64_t{value} : int64_t{value};
  const QString sign = value < 0 ? QStringLiteral("-") : QString();
  const QString hex = QString::number(magnitude, 16);
  const QString texts[] = {
      QString::number(value),
      QStringLiteral("   ") + QString::number(value),
      (value >= 0 ? QStringLiteral("+") : QString()) + QString::number(value),
      sign + QStringLiteral("$") + hex,
      sign + QStringLiteral("0X") + hex.toUpper(),
      sign + QStringLiteral("x00") + hex,
  };
  for (const QString& text : texts) {
    Require(TSpinEdit::ParseValue(text) == value, "a value's own text does not read back");
  }
  // One past either end of 32 bits reads as nothing.
  if (value == INT32_MAX) {
    Require(!TSpinEdit::ParseValue(QStringLiteral("2147483648")), "2^31 read as a value");
  }
  if (value == INT32_MIN) {
    Require(!TSpinEdit::ParseValue(QStringLiteral("-2147483649")), "-2^31-1 read as a value");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  // The bytes as UTF-8 text (what a paste gives), and as raw UTF-16 units, lone surrogates and
  // all.
  CheckAgainstReference(QString::fromUtf8(bytes, static_cast<qsizetype>(size)));
  QString units(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
  std::memcpy(units.data(), data, size / 2 * 2);
  CheckAgainstReference(units);

  if (size >= 4) {
    uint32_t raw;
    std::memcpy(&raw, data, 4);
    CheckRoundTrip(static_cast<int32_t>(raw));
  }
  return 0;
}
