/*
 * Parses the plain-text main script and timeline files into lines, comma lists, key=value values
 * and plain decimals. timelineLines strips comments, keeping each kept byte's offset and the
 * editor line of each line. parseTimeline turns every line that has a name value into a
 * TimelineSection. parseMainScript takes the last config and timeline values it meets.
 */
#include "runtime/files/text_readers.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

bool containsText(const std::string& line, const char* text) { return line.find(text) != std::string::npos; }

std::vector<std::string> splitLines(const DataBuffer& data, bool carriageReturnBreaks) {
  std::vector<std::string> lines;
  std::string line;
  for (uint8_t byte : data) {
    char c = static_cast<char>(byte);
    // With carriageReturnBreaks set, "\r\n" ends a line at the \r and then an empty line at the
    // \n.
    if (c == '\n' || (carriageReturnBreaks && c == '\r')) {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  return lines;
}

// Empty fields are skipped: "a,,b," gives a and b. begin may reach size so that the field after
// the last comma is read, and the loop stops once begin passes the end.
std::vector<std::string> splitList(const std::string& value) {
  std::vector<std::string> items;
  size_t begin = 0;
  while (begin <= value.size()) {
    size_t comma = value.find(',', begin);
    if (comma == std::string::npos) comma = value.size();
    if (comma > begin) items.push_back(value.substr(begin, comma - begin));
    begin = comma + 1;
  }
  return items;
}

bool readDecimal(const char* text, float* value) {
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  // Only plain decimal notation: no "inf", "nan" or hexadecimal.
  const char* q = p;
  if (*q == '+' || *q == '-') ++q;
  // A sign and one dot may come before the first digit, so ".5" and "-.5" are read, while "." and
  // "-" fail.
  if (*q == '.') ++q;
  if (!std::isdigit(static_cast<unsigned char>(*q))) return false;
  if (q[0] == '0' && (q[1] == 'x' || q[1] == 'X')) {
    *value = 0.0f;  // the number is the "0" before the x
    return true;
  }
  char* end = nullptr;
  // strtof also reads exponents ("1e3" is 1000) and stops at the first byte it cannot use, so
  // "2.5abc" gives 2.5. On false, *value keeps what it held.
  float v = std::strtof(p, &end);
  if (end == p) return false;
  *value = v;
  return true;
}

// Finds the first place key occurs in the line, then the first '=' after it, and skips spaces and
// newlines to the value's first byte. Returns npos when either is missing.
size_t keyValueStart(const std::string& line, const char* key) {
  size_t at = line.find(key);
  if (at == std::string::npos) return std::string::npos;
  size_t i = line.find('=', at);
  if (i == std::string::npos) return std::string::npos;
  ++i;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\n')) ++i;
  return i;
}

std::string keyValue(const std::string& line, const char* key, ValueStyle style) {
  size_t i = keyValueStart(line, key);
  if (i == std::string::npos) return {};
  std::string value;
  bool quoted = false;
  for (; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\n' || c == '\r' || c == ']') break;
    // mainScript style: the value ends at a space, and every quote is dropped, so config="a b"
    // gives a.
    if (style == ValueStyle::mainScript) {
      if (c == ' ') break;
      if (c != '"') value.push_back(c);
      continue;
    }
    // timeline style: the first quote starts quoting, inside which spaces are skipped rather than
    // ending the value, and a second quote ends it, so name="my fx" gives myfx.
    if (c == '"') {
      if (quoted) break;
      quoted = true;
      continue;
    }
    if (c == ' ') {
      if (!quoted) break;
      continue;
    }
    value.push_back(c);
  }
  return value;
}

std::vector<std::string> timelineLines(const DataBuffer& data, std::vector<int>* editorLines,
                                       std::vector<std::vector<size_t>>* offsets) {
  int editorLine = 1;
  // Two independent flags: each marker is seen inside the other kind of
  // comment too, so a "//" inside a block also drops the rest of its line.
  bool lineComment = false;
  bool blockComment = false;
  std::vector<std::string> lines;
  std::string line;
  std::vector<size_t> lineOffsets;
  size_t n = data.size();
  for (size_t i = 0; i < n; ++i) {
    char c = static_cast<char>(data[i]);
    char next = i + 1 < n ? static_cast<char>(data[i + 1]) : '\0';
    // Both \n and \r end a line, so "\r\n" adds an extra empty line. The editor count rises only
    // once for the pair, because a \r followed by \n does not advance it. A line comment ends
    // here, but a block comment goes on into the next line.
    if (c == '\n' || c == '\r') {
      lines.push_back(line);
      if (editorLines) editorLines->push_back(editorLine);
      if (offsets) offsets->push_back(lineOffsets);
      if (c == '\n' || next != '\n') ++editorLine;
      line.clear();
      lineOffsets.clear();
      lineComment = false;
      continue;
    }
    if (c == '/' && next == '*' && !blockComment) {
      blockComment = true;
      ++i;
      continue;
    }
    if (c == '*' && next == '/' && blockComment) {
      if (!lineComment) {
        line += "*/";
        lineOffsets.insert(lineOffsets.end(), {i, i + 1});
      }
      blockComment = false;
      ++i;
      continue;
    }
    if (c == '/' && next == '/') {
      lineComment = true;
      ++i;
      continue;
    }
    // Each kept character's byte offset in data is recorded, so a place found in a stripped line
    // can be traced back to the file.
    if (!lineComment && !blockComment) {
      line.push_back(c);
      lineOffsets.push_back(i);
    }
  }
  return lines;
}

MainScript parseMainScript(const DataBuffer& data) {
  MainScript script;
  for (std::string line : splitLines(data, true)) {
    size_t comment = line.find("//");
    // The cut happens at the first "//" on the line, even inside quotes. A later config or
    // timeline value replaces an earlier one.
    if (comment != std::string::npos) line.erase(comment);
    std::string config = keyValue(line, "config", ValueStyle::mainScript);
    std::string timeline = keyValue(line, "timeline", ValueStyle::mainScript);
    if (!config.empty()) script.config = config;
    if (!timeline.empty()) script.timeline = timeline;
  }
  return script;
}

std::vector<TimelineSection> parseTimeline(const DataBuffer& data, const std::string& file) {
  std::vector<TimelineSection> sections;
  std::vector<int> editorLines;
  std::vector<std::string> lines = timelineLines(data, &editorLines);
  for (size_t k = 0; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    TimelineSection section;
    section.line = editorLines[k];
    section.file = file;
    section.name = keyValue(line, "name", ValueStyle::timeline);
    // Lines without a name are skipped, so index counts only the sections kept. When start or end
    // cannot be read, they keep the defaults of TimelineSection.
    if (section.name.empty()) continue;
    readDecimal(keyValue(line, "start", ValueStyle::timeline).c_str(), &section.start);
    readDecimal(keyValue(line, "end", ValueStyle::timeline).c_str(), &section.end);
    section.inputs = splitList(keyValue(line, "in", ValueStyle::timeline));
    for (const std::string& item : splitList(keyValue(line, "params", ValueStyle::timeline))) {
      float value;
      // params items that are not plain decimals are dropped, so the remaining values close up.
      if (readDecimal(item.c_str(), &value)) section.params.push_back(value);
    }
    section.outputs = splitList(keyValue(line, "out", ValueStyle::timeline));
    section.index = sections.size();
    sections.push_back(section);
  }
  return sections;
}

float sectionLength(const TimelineSection& section) { return section.end - section.start; }

// A field that is not a number takes no slot: "1,x,2" fills numbers[0]=1 and numbers[1]=2 and
// returns 2. At most max numbers are read.
int readCommaNumbers(const std::string& text, float* numbers, int max) {
  int count = 0;
  size_t begin = 0;
  while (count < max && begin <= text.size()) {
    size_t end = text.find(',', begin);
    if (end == std::string::npos) end = text.size();
    std::string field = text.substr(begin, end - begin);
    if (readDecimal(field.c_str(), &numbers[count])) ++count;
    begin = end + 1;
  }
  return count;
}

int32_t truncatedMilliseconds(float seconds) {
  float ms = seconds * 1000.0f;
  // NaN gives 0. Infinities fall into the clamps below.
  if (std::isnan(ms)) return 0;
  // 2^31 is exact in a float; every float below it converts.
  if (ms <= -2147483648.0f) return INT32_MIN;
  if (ms >= 2147483648.0f) return INT32_MAX;
  // The cast truncates toward zero: 1.0009 s gives 1000 and -0.0015 s gives -1.
  return static_cast<int32_t>(ms);
}
