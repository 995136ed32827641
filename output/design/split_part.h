// Cuts a text at the first occurrence of a separator: the picture sizes "800*600" are split into
// width and height this way.
#pragma once

#include <string>

// With p the 1-based position of the first `separator` in `text` (0 when it does not occur) and
// L its length: mode "-" gives the characters before p (empty when p is 0 or 1); mode "+" gives
// everything from position p + L on (empty past the end), which for a missing one-character
// separator is the whole text; any other mode gives an empty text.
// Positions count bytes, which for UTF-8 text and a separator that occurs cut at whole characters;
// a missing separator of L bytes drops the first L - 1 bytes in mode "+".
// An empty separator counts as found at position 1: "-" gives "" and "+" the whole text.
std::string SplitPart(const std::string& text, const std::string& separator,
                      const std::string& mode);
