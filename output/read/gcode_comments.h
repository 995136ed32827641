// The design text a G-code file carries: comment lines at its top, each line of the text cut
// into pieces short enough for a controller's line buffer. Written by the G-code writer and read
// back with the other files' texts (embedded_settings).
#pragma once

#include <string>
#include <string_view>

// The longest line a G-code file holds: GRBL's line buffer takes 79 characters and its end.
inline constexpr size_t kGcodeLineLimit = 79;

// A line of the text starts with the first piece's mark, each further piece of the same line with
// the other; each piece ends with ')'. The design text holds no parenthesis.
inline constexpr std::string_view kGcodeDesignFirstPiece = "(design: ";
inline constexpr std::string_view kGcodeDesignFurtherPiece = "(design+ ";

// The comment lines, each ended by a newline.
std::string GcodeDesignComments(std::string_view designText);
