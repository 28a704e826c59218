/*
 * Checks the authors' files before any window exists: the main script demo.qrn, the configuration
 * file it names, the timeline it names, and the header and trailing text of each effect
 * description, reporting each problem through addProblem. checkMainScript must run first, because
 * it fills production.timelineFile, configFile and settings, which checkTimeline and later steps
 * read. Before each readDataFile, setFileAsker names the line that referred to the file, so a
 * missing file is reported at that line. Configuration lines are checked one by one against the
 * settings as they stood before the file, and only then is the whole file parsed into the
 * production's settings.
 */
#include "runtime/check/check_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "effects/framework/effects.h"
#include "effects/framework/file_askers.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "runtime/check/check_report.h"
#include "script/script.h"

namespace {

// The configuration word w, or null for a word no setting knows.
const ConfigWord* configWordNamed(const std::string& w) {
  // A linear search of configWords; the first entry whose word matches exactly wins.
  for (const ConfigWord& word : configWords()) {
    if (w == word.word) return &word;
  }
  return nullptr;
}

// Characters that make a key part of a longer word or file name.
bool isWordChar(char c) {
  // Dots, slashes, backslashes and dashes count too, so a key inside a file name such as
  // "restart.txt" is part of a word.
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.' ||
         c == '/' || c == '\\' || c == '-';
}

std::string number(float value) {
  char text[32];
  // %g keeps messages short: 12.5 prints as "12.5" and 3.0 as "3".
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// A number that reads whole: "12.5" yes, "0:10" and "12s" no.
bool wholeNumber(const std::string& text) {
  float value;
  // Both readers must agree: readDecimal must accept the text and strtod must consume all of it,
  // so "12s" fails because strtod stops at 's'.
  if (!readDecimal(text.c_str(), &value)) return false;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return end && *end == '\0';
}

// Splits at '\n' only, so a '\r' stays at the end of its line; index i is line i+1, and nothing is
// added after a final feed.
std::vector<std::string> splitLinesAtFeeds(const DataBuffer& data) {
  std::vector<std::string> lines;
  std::string line;
  for (uint8_t byte : data) {
    if (byte == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(static_cast<char>(byte));
    }
  }
  // A last line without a feed is still returned, so checkConfiguration can check it and report
  // the missing break.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

struct Word {
  std::string text;
  int column;
};

// Words are separated by blanks, tabs and carriage returns; each keeps the column placeInText
// gives for its first byte.
std::vector<Word> wordsOf(const std::string& line) {
  std::vector<Word> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::strchr(" \t\r", line[i])) ++i;
    size_t begin = i;
    while (i < line.size() && !std::strchr(" \t\r", line[i])) ++i;
    if (i > begin) words.push_back({line.substr(begin, i - begin), placeInText(line, begin).column});
  }
  return words;
}

// The display's size and modes, asked in a copy of this process so that
// this one can still go headless.
struct DisplayFacts {
  bool known = false;
  int width = 0;
  int height = 0;
  std::vector<std::pair<int, int>> modes;
};

// Runs in the copy and writes "width height" of the desktop, then one "w h" pair per display mode,
// all space-separated, to fd.
void askDisplay(int fd, void*) {
  int width = 0, height = 0;
  platform::desktopSize(&width, &height);
  std::string report = std::to_string(width) + " " + std::to_string(height);
  for (const platform::DisplayMode& m : platform::displayModes()) {
    report += " " + std::to_string(m.width) + " " + std::to_string(m.height);
  }
  platform::writeAll(fd, report);
}

// known stays false when headless, when the copy fails or exits non-zero, or when the first two
// numbers do not read; then no resolution warnings are given.
DisplayFacts displayFacts() {
  DisplayFacts facts;
  if (platform::isHeadless()) return facts;
  std::string report;
  int status = 0;
  if (!platform::runInCopy(askDisplay, nullptr, report, status) || status != 0) return facts;
  std::istringstream in(report);
  if (!(in >> facts.width >> facts.height)) return facts;
  int w, h;
  while (in >> w >> h) facts.modes.push_back({w, h});
  facts.known = true;
  return facts;
}

// k is the resolution word; its size is the next two words, or empty when fewer follow.
void checkResolution(const std::string& file, int line, const std::vector<Word>& words, size_t k,
                     const RuntimeSettings& after, const RuntimeSettings& before) {
  const Word& word = words[k];
  std::string size = k + 2 < words.size() ? words[k + 1].text + " " + words[k + 2].text : "";
  // The line changed nothing and did not just repeat the current size: with 1280 720 before,
  // "resolution 1280 720" passes, but "resolution 1281 720" leaves the size unchanged and is
  // reported.
  if (after.width == before.width && after.height == before.height &&
      (size.empty() || size != std::to_string(before.width) + " " + std::to_string(before.height))) {
    addProblem(file, {line, word.column}, false, "configuration",
               "'resolution " + size +
                       "' is no resolution the engine knows (" + knownResolutions() + "): the line changes nothing");
    return;
  }
  // Static, so the copy process runs at most once per check, on the first resolution that gets
  // this far.
  static const DisplayFacts display = displayFacts();
  // A size within the desktop in both directions always fits, windowed or full screen.
  if (!display.known || (after.width <= display.width && after.height <= display.height)) return;
  bool hasMode = false;
  for (const auto& m : display.modes) hasMode = hasMode || (m.first == after.width && m.second == after.height);
  std::string shown = std::to_string(display.width) + " x " + std::to_string(display.height);
  // A window larger than the display is reported; in full screen only a size matching no display
  // mode exactly is.
  if (!after.fullscreen) {
    addProblem(file, {line, word.column}, false, "resolution",
               "the window (" + size + ") is larger than this display (" + shown + ")");
  } else if (!hasMode) {
    addProblem(file, {line, word.column}, false, "resolution",
               "this display (" + shown + ") has no " + size + " mode: full screen asks to play in a window instead");
  }
}

// A number of seconds after a word such as demoStartTime: a warning unless it reads whole.
void checkSeconds(const std::string& file, SourcePlace at, const std::string& word, const std::string& value) {
  if (wholeNumber(value)) return;
  float read = 0.0f;
  bool partly = readDecimal(value.c_str(), &read);
  addProblem(file, at, false, "configuration",
             partly ? word + " '" + value + "' reads as " + number(read) + " (only the number at its start counts)"
                    : word + " needs a number of seconds: the setting stays as it was");
}

// A word that is no setting: a hint where it is an on/off word run into its value.
void unknownWord(const std::string& file, SourcePlace at, const std::string& w) {
  std::string hint;
  for (const ConfigWord& known : configWords()) {
    if (known.value != ConfigValue::onOff) continue;
    size_t n = std::strlen(known.word);
    // Only a known on/off word followed at once by a non-word character, as in "word=1", gets the
    // hint; if several match, the last one's hint is used.
    if (w.compare(0, n, known.word) == 0 && w.size() > n && !isWordChar(w[n])) {
      hint = std::string(" (write '") + known.word + " 1' or '" + known.word + " 0')";
    }
  }
  addProblem(file, at, false, "configuration", "unknown configuration word '" + w + "'" + hint);
}

// One [config] line: every word belongs to a setting, or is reported.
void checkConfigLine(const std::string& file, int line, const std::string& text, const RuntimeSettings& before) {
  // Section marker lines hold no settings.
  if (text.find("[config]") != std::string::npos || text.find("[effect]") != std::string::npos) return;
  std::vector<Word> words = wordsOf(text);
  std::string title;
  // A title line is handled whole: its further words are text, not configuration words.
  if (readTitleLine(text, title)) {
    if (title.empty()) {
      addProblem(file, {line, words[0].column}, false, "configuration",
                 "'title' needs a text after it: the title stays as it was");
    }
    return;
  }
  // This line is parsed alone into a copy of the settings, so checkResolution can tell whether it
  // changed the size.
  DataBuffer one(text.begin(), text.end());
  one.push_back('\n');
  RuntimeSettings after = before;
  parseConfiguration(one, after);
  // After a setting, k also skips its value words: two for a size, one for on/off and seconds, and
  // every following whole number for a beat grid.
  for (size_t k = 0; k < words.size(); ++k) {
    const std::string& w = words[k].text;
    SourcePlace at{line, words[k].column};
    const ConfigWord* word = configWordNamed(w);
    if (!word) {
      unknownWord(file, at, w);
      continue;
    }
    switch (word->value) {
      case ConfigValue::size:
        checkResolution(file, line, words, k, after, before);
        k += 2;
        break;
      case ConfigValue::onOff:
        // The value must stand after exactly one blank somewhere in the line; "w  1" with two
        // blanks is reported.
        if (text.find(w + " 0") == std::string::npos && text.find(w + " 1") == std::string::npos) {
          addProblem(file, at, false, "configuration",
                     "'" + w + "' takes 0 or 1 after one blank: the line changes nothing");
        }
        ++k;
        break;
      case ConfigValue::seconds: {
        const std::string value = k + 1 < words.size() ? words[k + 1].text : "";
        checkSeconds(file, at, w, value);
        float end = 0.0f;
        // Only demoEndTime is compared with playEndTime, and only when its value reads as a
        // number.
        if (word->seconds == &RuntimeSettings::playEnd && readDecimal(value.c_str(), &end) && end > playEndTime) {
          addProblem(file, at, false, "configuration",
                     "demoEndTime " + number(end) + " is past " + number(playEndTime) +
                         " s, the longest a production plays: it ends at " + number(playEndTime) + " s");
        }
        ++k;
        break;
      }
      case ConfigValue::text:
        addProblem(file, at, false, "configuration", "'" + w + "' is read only as the first word of its line");
        break;
      case ConfigValue::beatGrid:
        while (k + 1 < words.size() && wholeNumber(words[k + 1].text)) ++k;
        break;
    }
  }
}

// What the settings leave to play: a start at or past the end plays nothing.
void checkSpan(const std::string& file, const RuntimeSettings& s) {
  // Compares the fully parsed settings, so a start equal to the end, such as 10 and 10, is
  // reported.
  if (s.demoStartTime < s.playEnd) return;
  addProblem(file, {}, false, "configuration",
             "demoStartTime (" + number(s.demoStartTime) + " s) is not before demoEndTime (" + number(s.playEnd) +
                 " s): nothing plays");
}

// Lines holding '#' anywhere are skipped whole. Only lines in a [config] part are checked, and the
// file starts in one. Each line is checked against s as it stood on entry, not against earlier
// lines' changes.
void checkConfiguration(const std::string& file, const DataBuffer& data, RuntimeSettings& s) {
  addCheckedFile(file);
  bool inConfig = true;
  std::vector<std::string> lines = splitLinesAtFeeds(data);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& text = lines[i];
    if (text.find('#') != std::string::npos) continue;
    if (inConfig) checkConfigLine(file, static_cast<int>(i + 1), text, s);
    if (text.find("[effect]") != std::string::npos) {
      inConfig = false;
    } else if (text.find("[config]") != std::string::npos) {
      inConfig = true;
    }
  }
  // The number of the unread last line is lines.size(), since that line is counted by
  // splitLinesAtFeeds.
  if (!data.empty() && data.back() != '\n') {
    addProblem(file, {static_cast<int>(lines.size()), 0}, false, "configuration",
               "the last line has no line break and is not read");
  }
  // s takes the file's settings only after every line has been checked.
  parseConfiguration(data, s);
  checkSpan(file, s);
}

// The line of demo.qrn that names key, for "named by".
int lineNaming(const DataBuffer& data, const char* key, const std::string& value) {
  int line = 1, found = 0;
  std::string text;
  for (uint8_t byte : data) {
    if (byte == '\n' || byte == '\r') {
      if (text.find(key) != std::string::npos && text.find(value) != std::string::npos) found = line;
      if (byte == '\n') ++line;
      text.clear();
    } else {
      text.push_back(static_cast<char>(byte));
    }
  }
  return found;
}

const char* const timelineKeys[] = {"name", "start", "end", "in", "params", "out"};

void checkSectionLine(const std::string& file, int line, const std::string& text) {
  for (const char* key : timelineKeys) {
    size_t at = text.find(key);
    if (at == std::string::npos) continue;
    size_t end = at + std::strlen(key);
    // Only the first place each key's text stands in the line is looked at: in "name = restart.txt
    // start = 2", "start" is found inside "restart.txt" and that word is reported.
    if ((at > 0 && isWordChar(text[at - 1])) || (end < text.size() && isWordChar(text[end]))) {
      size_t begin = at, stop = end;
      while (begin > 0 && isWordChar(text[begin - 1])) --begin;
      while (stop < text.size() && isWordChar(text[stop])) ++stop;
      addProblem(file, {line, placeInText(text, at).column}, false, "key-in-word",
                 std::string("the key '") + key + "' is found inside '" + text.substr(begin, stop - begin) +
                     "' (a key counts wherever its text first stands in the line): write '" + key +
                     " = ...' before it");
    }
  }
  for (const char* key : {"start", "end"}) {
    std::string value = keyValue(text, key, ValueStyle::timeline);
    // A value readDecimal cannot read at all is reported as reading 0.
    if (value.empty() || wholeNumber(value)) continue;
    float read = 0.0f;
    readDecimal(value.c_str(), &read);
    size_t at = text.find(key);
    addProblem(file, {line, placeInText(text, at).column}, false, "timeline-value",
               std::string(key) + " '" + value + "' is not a number of seconds: it reads as " +
                   number(read));
  }
}

}  // namespace

void checkMainScript(ProductionFiles& production) {
  setFileAsker({"demo.qrn", {}, "", ""});
  DataBuffer data;
  readDataFile("demo.qrn", data, &production.mainScriptFound);
  addCheckedFile("demo.qrn");
  MainScript script = parseMainScript(data);
  production.timelineFile = script.timeline;
  production.configFile = script.config;
  // Empty data, whether absent or empty, gets no main-script problem here.
  if (!data.empty() && script.timeline.empty()) {
    addProblem("demo.qrn", {}, false, "main-script", "no 'timeline = ...' line ended by a line break: no effects play");
  }
  if (script.config.empty()) {
    if (!data.empty()) {
      addProblem("demo.qrn", {}, false, "main-script",
                 "no 'config = ...' line ended by a line break: every setting keeps its default");
    }
    return;
  }
  // data is reused for the configuration; a missing configuration file is reported at the line of
  // demo.qrn that names it.
  setFileAsker({"demo.qrn", {lineNaming(data, "config", script.config), 0}, "", ""});
  readDataFile(script.config, data);
  checkConfiguration(script.config, data, production.settings);
}

void checkTimeline(ProductionFiles& production) {
  if (production.timelineFile.empty()) return;
  DataBuffer demo;
  // demo.qrn is read again only to find the line naming the timeline for the file asker.
  readDataFile("demo.qrn", demo);
  setFileAsker({"demo.qrn", {lineNaming(demo, "timeline", production.timelineFile), 0}, "", ""});
  DataBuffer data;
  readDataFile(production.timelineFile, data);
  const std::string& file = production.timelineFile;
  addCheckedFile(file);
  std::vector<int> editorLines;
  std::vector<std::string> lines = timelineLines(data, &editorLines);
  production.sections = parseTimeline(data, file);
  size_t k = 0;
  for (const TimelineSection& section : production.sections) {
    while (k < lines.size() && editorLines[k] != section.line) ++k;
    if (k < lines.size()) checkSectionLine(file, section.line, lines[k]);
    // Written as !(end > start), so a NaN bound also counts as an empty span.
    if (!(section.end > section.start)) {
      addProblem(file, {section.line, 0}, false, "empty-span",
                 "end (" + number(section.end) + ") is not after start (" + number(section.start) +
                     "): the section never plays");
    }
  }
}

bool checkDescriptionHeader(const TimelineSection& section, const DataBuffer& description, std::string& code,
                            SourcePlace& codePlace, size_t& bodyOffset) {
  const std::string& file = section.name;
  if (description.empty()) return false;  // not found is reported by the file watch
  addCheckedFile(file);
  if (!splitEffectDescription(description, &code, &bodyOffset)) {
    addProblem(file, {1, 0}, false, "header", "no line break after the first line: the section makes nothing");
    return false;
  }
  // bodyOffset - 1 leaves out the line break that ends the header line.
  std::string header(reinterpret_cast<const char*>(description.data()), bodyOffset - 1);
  if (code.empty()) {
    addProblem(file, {1, 0}, false, "header", "no 'code = ...' in the first line: the section makes nothing");
    return false;
  }
  // The code is searched for after the word "code", so the same text earlier in the header is not
  // taken; not found gives column of offset 0.
  size_t at = header.find(code, header.find("code"));
  codePlace = {1, placeInText(header, at == std::string::npos ? 0 : at).column};
  if (!isEffectCode(code)) {
    addProblem(file, codePlace, false, "unknown-code", "unknown code '" + code + "': the section is skipped");
    return false;
  }
  std::string_view body(reinterpret_cast<const char*>(description.data()) + bodyOffset,
                        description.size() - bodyOffset);
  std::string_view tail = unparsedTail(body);
  if (!isBlankScriptText(tail)) {
    // the first character that is not white space or inside a "//" comment
    size_t i = 0;
    while (i < tail.size()) {
      if (tail.compare(i, 2, "//") == 0) {
        while (i < tail.size() && tail[i] != '\n') ++i;
      } else if (std::strchr(" \t\r\n\v\f", tail[i])) {
        ++i;
      } else {
        break;
      }
    }
    // The offset is measured from the body's start, matching the bodyFirstLine numbering
    // placeInText is given.
    size_t offset = static_cast<size_t>(tail.data() - body.data()) + i;
    addProblem(file, placeInText(body, offset, bodyFirstLine), false, "unused-text",
               "text after the last ';', '{' or '}' is never run (a statement ends with ';')");
  }
  return true;
}
