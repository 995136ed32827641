// Command-line arguments as text for the option parser and back to the exact bytes given, so that
// a file name that is no valid UTF-8 reaches the file system unchanged.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

// The bytes as text: valid UTF-8 decoded, and each byte of an invalid sequence kept as the lone
// surrogate U+DC00 + byte (which no valid UTF-8 decodes to).
QString ArgumentFromBytes(std::string_view bytes);
// argv[0..argc) so.
QStringList ArgumentsFromBytes(int argc, const char* const* argv);
// The bytes ArgumentFromBytes was given; other text as UTF-8.
std::string ArgumentBytes(const QString& text);
