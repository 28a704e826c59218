// Plain readers of the production's text files: lines and lists, key-and-value
// pairs, decimal numbers, demo.qrn's two names and the timeline's sections.
#pragma once

#include <string>
#include <vector>

#include <cstdint>

#include "runtime/files/datapack.h"

// demo.qrn: the "config" and "timeline" values; later lines replace earlier.
struct MainScript {
  std::string config;
  std::string timeline;
};
MainScript parseMainScript(const DataBuffer& data);

// One effect section of the timeline.
struct TimelineSection {
  std::string name;
  float start = 0.0f;
  float end = 0.0f;
  std::vector<std::string> inputs;
  std::vector<float> params;
  std::vector<std::string> outputs;
  int line = 0;      // where the section stands in the timeline file, as an editor counts lines
  size_t index = 0;  // its place among the timeline's sections, from 0
  std::string file = {};  // the timeline file, for messages (empty where the reader was not told)
};
std::vector<TimelineSection> parseTimeline(const DataBuffer& data, const std::string& file = "");
// end - start, in float: the "length" its script and the play see.
float sectionLength(const TimelineSection& section);

// Key-and-value extraction: the first occurrence of key anywhere in the line,
// then the first "=" after it. Empty when there is no value.
enum class ValueStyle {
  mainScript,  // a blank ends the value; quotes are dropped anywhere
  timeline,    // quotes enclose a part whose blanks are dropped
};
std::string keyValue(const std::string& line, const char* key, ValueStyle style);
// Where that value begins in line (after the blanks); npos when there is none.
size_t keyValueStart(const std::string& line, const char* key);

// A decimal number after optional blanks; text after it is ignored.
bool readDecimal(const char* text, float* value);

// The lines of a timeline-style file with comments removed: "//" to the end
// of the line and "/*" up to "*/", which may span lines; the closing "*/" stays.
// editorLines, when given, receives the line each one begins on as an editor
// counts (from 1; a CR LF pair is one line break).
// offsets, when given, receives for each line the offset in data of each of its characters.
std::vector<std::string> timelineLines(const DataBuffer& data, std::vector<int>* editorLines = nullptr,
                                       std::vector<std::vector<size_t>>* offsets = nullptr);

// The numbers of a comma list ("1, 2.5,x,3"): fields between commas read as
// decimals, fields that are not numbers skipped, at most max of them. The
// count read. Material and curve files use it.
int readCommaNumbers(const std::string& text, float* numbers, int max);

// Splits at "\n" (and at "\r" too when carriageReturnBreaks); text after the
// last break is not a line.
std::vector<std::string> splitLines(const DataBuffer& data, bool carriageReturnBreaks);
// The non-empty items between commas.
std::vector<std::string> splitList(const std::string& value);
// True when text occurs anywhere in line.
bool containsText(const std::string& line, const char* text);

// Seconds to whole milliseconds, truncated toward zero; times beyond the
// 32-bit range saturate and NaN gives 0, so no time read from a file makes the
// conversion undefined.
int32_t truncatedMilliseconds(float seconds);
