/*
 * Turns byte offsets in authors' text into the line and column an editor shows, and writes
 * problems as compiler-style lines. placeInText counts bytes from the start of a text.
 * lineStartsOf builds a table of line starts once, so placeInLines finds the line by binary search
 * and counts only within it.
 */
#include "runtime/files/problem.h"

#include <algorithm>

SourcePlace placeInText(std::string_view text, size_t offset, int firstLine) {
  if (offset > text.size()) offset = text.size();
  // Every byte that is not a UTF-8 continuation moves the column on: in "aé" (three bytes), offset
  // 3 is column 3.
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

std::vector<size_t> lineStartsOf(std::string_view text) {
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') starts.push_back(i + 1);
  }
  return starts;
}

SourcePlace placeInLines(std::string_view text, const std::vector<size_t>& lineStarts, size_t offset, int firstLine) {
  if (offset > text.size()) offset = text.size();
  if (lineStarts.empty()) return placeInText(text, offset, firstLine);
  // the last line start at or before offset
  size_t line = static_cast<size_t>(std::upper_bound(lineStarts.begin(), lineStarts.end(), offset) - lineStarts.begin()) - 1;
  size_t begin = lineStarts[line];
  SourcePlace place = placeInText(text.substr(begin), offset - begin, firstLine + static_cast<int>(line));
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
  return formatProblem(problem.file, problem.place, problem.error ? "error" : "warning", problem.message);
}
