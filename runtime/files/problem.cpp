#include "runtime/files/problem.h"

SourcePlace placeInText(std::string_view text, size_t offset, int firstLine) {
  if (offset > text.size()) offset = text.size();
  SourcePlace place{firstLine, 1};
  for (size_t i = 0; i < offset; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++place.line;
      place.column = 1;
    } else if ((c & 0xC0) != 0x80) {  // UTF-8 continuation bytes share their character's column
      ++place.column;
    }
  }
  return place;
}

std::string formatProblem(const std::string& file, SourcePlace place, const char* severity,
                          const std::string& message) {
  std::string text = file;
  if (place.line > 0) {
    text += ":" + std::to_string(place.line);
    if (place.column > 0) text += ":" + std::to_string(place.column);
  }
  return text + ": " + severity + ": " + message;
}

std::string formatProblem(const Problem& problem) {
  return formatProblem(problem.file, {problem.line, problem.column}, "error", problem.message);
}
