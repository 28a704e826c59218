/*
 * Turns the configuration file named by demo.qrn into RuntimeSettings. parseConfiguration walks
 * the lines, keeping those before any section header or inside [config] sections, and hands each
 * to applyConfigLine, which tries every entry of configWords() on the line and dispatches on its
 * ConfigValue kind. Title lines are taken apart first by readTitleLine. The resolutions table
 * serves both the size setting and the list knownResolutions prints. readMainScript is the entry
 * point: it reads demo.qrn, finds the configuration's name and runs the parse.
 */
#include "runtime/configuration.h"

#include <cctype>
#include <cstdlib>

#include "runtime/files/text_readers.h"

namespace {

// One accepted size: the exact text searched for in a line, and the width and height it sets.
struct ResolutionSetting {
  const char* text;
  int width;
  int height;
};

// Searched in this order, so when a line holds two of these texts, the first one listed wins;
// knownResolutions prints them in the same order.
const ResolutionSetting resolutions[] = {
    {"resolution 1024 768", 1024, 768}, {"resolution 800 600", 800, 600},
    {"resolution 1280 1024", 1280, 1024}, {"resolution 640 480", 640, 480},
    {"resolution 512 384", 512, 384},   {"resolution 800 450", 800, 450},
    {"resolution 1024 576", 1024, 576}, {"resolution 1280 720", 1280, 720},
    {"resolution 640 360", 640, 360},   {"resolution 1680 1050", 1680, 1050},
    {"resolution 1920 1080", 1920, 1080}, {"resolution 1440 900", 1440, 900},
    {"resolution 800 500", 800, 500},   {"resolution 640 400", 640, 400},
};

// The first word of the line is skipped, then a number is read.
void readSecondWordSeconds(const std::string& line, float& seconds) {
  // Leading blanks and then the first word are stepped over, so p points at the blank before the
  // second word, or at the end of the line.
  const char* p = line.c_str();
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;
  float value;
  // Seconds stay unchanged when no number can be read there.
  if (readDecimal(p, &value)) seconds = value;
}

// "tempo BPM [FIRST_BEAT_S [BEATS_PER_BAR]]", with "tempo" the line's first
// word (no design line holds it); a tempo that is not above 0 sets no grid.
void readTempo(const std::string& line, RuntimeSettings& s) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line.compare(at, 6, "tempo ") != 0) return;
  // Defaults for the optional numbers are a first beat at 0 s and four beats a bar; "tempo 120
  // 0.5" gives 120 BPM, a beat at 0.5 s and 4 beats a bar.
  float numbers[3] = {0.0f, 0.0f, 4.0f};
  // Points at the blank after "tempo", where the first number starts.
  const char* p = line.c_str() + at + 5;
  for (float& number : numbers) {
    char* end = nullptr;
    // The first number that cannot be read ends the list, leaving it and the ones after it at
    // their defaults.
    if (!readDecimal(p, &number)) break;
    // readDecimal gives the value; strtof is run again only to find where the number ends, so that
    // the next one is read from there.
    std::strtof(p, &end);
    p = end;
  }
  // The negated tests also turn away a NaN. A rejected line keeps any tempo set earlier.
  if (!(numbers[0] > 0.0f) || !(numbers[2] >= 1.0f)) return;
  s.tempo = numbers[0];
  s.firstBeat = numbers[1];
  // Truncated: 3.7 beats a bar becomes 3.
  s.beatsPerBar = static_cast<int>(numbers[2]);
}

void applyConfigLine(const std::string& line, RuntimeSettings& s) {
  // Every word is tried on every line, so one line may set several settings; the size and tempo
  // cases test the line themselves rather than w.word.
  for (const ConfigWord& w : configWords()) {
    switch (w.value) {
      case ConfigValue::size:
        for (const ResolutionSetting& r : resolutions) {
          // The full text, word and both numbers, must appear; a size not in the table leaves
          // width and height as they were.
          if (containsText(line, r.text)) {
            s.width = r.width;
            s.height = r.height;
            break;
          }
        }
        break;
      case ConfigValue::onOff:
        // The "0" form first: a line holding both switches off.
        if (containsText(line, (std::string(w.word) + " 0").c_str())) {
          s.*w.onOff = false;
        } else if (containsText(line, (std::string(w.word) + " 1").c_str())) {
          s.*w.onOff = true;
        }
        break;
      case ConfigValue::seconds:
        // The word may sit anywhere in the line, but the number is always taken from the second
        // word.
        if (containsText(line, w.word)) readSecondWordSeconds(line, s.*w.seconds);
        break;
      case ConfigValue::text:
        break;  // a line of its own: readTitleLine
      case ConfigValue::beatGrid:
        readTempo(line, s);
        break;
    }
  }
}

}  // namespace

// Built on the first call. On/off entries leave seconds null and seconds entries leave onOff null;
// applyConfigLine reads only the pointer its kind uses.
const std::vector<ConfigWord>& configWords() {
  static const std::vector<ConfigWord> words = {
      {"resolution", ConfigValue::size},
      {"fullscreen", ConfigValue::onOff, &RuntimeSettings::fullscreen},
      {"fps", ConfigValue::onOff, &RuntimeSettings::showFps},
      {"makefilelist", ConfigValue::onOff, &RuntimeSettings::makeFileList},
      {"music", ConfigValue::onOff, &RuntimeSettings::musicEnabled},
      {"dialog", ConfigValue::onOff, &RuntimeSettings::showDialog},
      {"comments", ConfigValue::onOff, &RuntimeSettings::commentsEnabled},
      {"rewind", ConfigValue::onOff, &RuntimeSettings::rewindEnabled},
      {"reload", ConfigValue::onOff, &RuntimeSettings::reloadOnChange},
      {"demoStartTime", ConfigValue::seconds, nullptr, &RuntimeSettings::demoStartTime},
      {"demoEndTime", ConfigValue::seconds, nullptr, &RuntimeSettings::playEnd},
      {"title", ConfigValue::text},
      {"tempo", ConfigValue::beatGrid},
  };
  return words;
}

std::string knownResolutions() {
  std::string list;
  for (const ResolutionSetting& r : resolutions) {
    // The separator goes before every entry but the first.
    list += (list.empty() ? "" : ", ") + std::to_string(r.width) + " " + std::to_string(r.height);
  }
  return list;
}

bool readTitleLine(const std::string& line, std::string& title) {
  size_t begin = line.find_first_not_of(" \t");
  if (begin == std::string::npos || line.compare(begin, 5, "title") != 0) return false;
  size_t after = begin + 5;
  // The word must end here: "titles x" is no title line, while a bare "title" is one with an empty
  // title.
  if (after < line.size() && !std::isspace(static_cast<unsigned char>(line[after]))) return false;
  size_t first = line.find_first_not_of(" \t\r", after);
  size_t last = line.find_last_not_of(" \t\r");
  // For example, "  title  Hi \r" gives "Hi".
  title = first == std::string::npos ? std::string() : line.substr(first, last + 1 - first);
  return true;
}

void parseConfiguration(const DataBuffer& data, RuntimeSettings& s) {
  bool inConfig = true;
  for (const std::string& line : splitLines(data, false)) {
    // A line holding "#" anywhere is skipped whole, even a section header or a title on it.
    if (containsText(line, "#")) continue;
    std::string title;
    if (readTitleLine(line, title)) {  // a title switches no setting and no section
      // Titles outside [config], and empty ones, leave the current title.
      if (inConfig && !title.empty()) s.title = title;
      continue;
    }
    // inConfig starts true, so lines before the first header count as configuration; a header line
    // is itself applied under the section in force before it.
    if (inConfig) applyConfigLine(line, s);
    if (containsText(line, "[effect]")) {
      inConfig = false;
    } else if (containsText(line, "[config]")) {
      inConfig = true;
    }
  }
  // A production is shorter, never longer: captures and the authors'
  // loudness envelope decode the music up to the end in one piece.
  if (!(s.playEnd <= playEndTime)) s.playEnd = playEndTime;
}

void readMainScript(RuntimeSettings& s, std::string& timelinePath) {
  DataBuffer data;
  readDataFile("demo.qrn", data);
  MainScript script = parseMainScript(data);
  timelinePath = script.timeline;
  // With no configuration named, s keeps the values it came in with.
  if (script.config.empty()) return;
  s.configFile = script.config;
  // The same buffer is reused; readDataFile empties it before filling it.
  readDataFile(script.config, data);
  parseConfiguration(data, s);
}
