/*
 * Cuts each line of a design text into G-code comments that GcodeDescription can join again.
 */
#include "output/read/gcode_comments.h"

std::string GcodeDesignComments(std::string_view designText) {
  // Both marks are 9 characters, so 79 - 9 - 1 leaves 69 for text: a line of 150 becomes 69, 69
  // and 12.
  constexpr size_t kRoom = kGcodeLineLimit - kGcodeDesignFirstPiece.size() - 1;  // less the ')'
  std::string out;
  size_t lineStart = 0;
  while (lineStart <= designText.size()) {
    size_t lineEnd = designText.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = designText.size();
    const std::string_view line = designText.substr(lineStart, lineEnd - lineStart);
    // An empty line still gets one piece, which keeps its line break.
    for (size_t at = 0; at == 0 || at < line.size(); at += kRoom) {
      out += at == 0 ? kGcodeDesignFirstPiece : kGcodeDesignFurtherPiece;
      out += line.substr(at, kRoom);
      out += ")\n";
    }
    if (lineEnd == designText.size()) break;
    lineStart = lineEnd + 1;
  }
  return out;
}
