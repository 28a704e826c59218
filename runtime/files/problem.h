// Problems in authors' files, written the way compilers write them, so that
// editors jump to the place: "fx/tube.txt:15:13: error: message".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A place in a text file as an editor counts it: lines from 1, columns from
// 1 with a tab as one column and one column per UTF-8 character. Line 0 means
// the file as a whole; column 0 the line as a whole.
struct SourcePlace {
  int line = 0;
  int column = 0;
};

// The place of byte offset within text, whose first byte is on firstLine
// (column 1). An offset past the end is the place just after the last byte.
SourcePlace placeInText(std::string_view text, size_t offset, int firstLine = 1);

// The offset of each line's first byte (0 first), so that many places in one
// long text are found without counting from its start each time.
std::vector<size_t> lineStartsOf(std::string_view text);
// placeInText through such a table of text's line starts.
SourcePlace placeInLines(std::string_view text, const std::vector<size_t>& lineStarts, size_t offset,
                         int firstLine = 1);

// "file:line:column: severity: message"; the line and column are left out
// when they are 0.
std::string formatProblem(const std::string& file, SourcePlace place, const char* severity,
                          const std::string& message);

// A problem in an author's file: the check prints every one, a reload keeps
// the last good production while it has errors and shows them on screen.
struct Problem {
  std::string file;  // as the timeline or the script names it
  SourcePlace place;
  bool error = true;     // false: a warning
  std::string kind;      // a short tag for editors and CI: "parse", "missing-file", ...
  std::string message;
  std::string playText;  // what a play shows for it, when that differs from message
};

// The same form for a Problem, as an error or a warning.
std::string formatProblem(const Problem& problem);
