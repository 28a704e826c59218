#include "runtime/configuration.h"

#include <cctype>
#include <cstdlib>

#include "runtime/files/text_readers.h"

namespace {

struct ResolutionSetting {
  const char* text;
  int width;
  int height;
};

const ResolutionSetting resolutions[] = {
    {"resolution 1024 768", 1024, 768}, {"resolution 800 600", 800, 600},
    {"resolution 1280 1024", 1280, 1024}, {"resolution 640 480", 640, 480},
    {"resolution 512 384", 512, 384},   {"resolution 800 450", 800, 450},
    {"resolution 1024 576", 1024, 576}, {"resolution 1280 720", 1280, 720},
    {"resolution 640 360", 640, 360},   {"resolution 1680 1050", 1680, 1050},
    {"resolution 1920 1080", 1920, 1080}, {"resolution 1440 900", 1440, 900},
    {"resolution 800 500", 800, 500},   {"resolution 640 400", 640, 400},
};

struct SwitchSetting {
  const char* word;
  bool RuntimeSettings::*field;
};

const SwitchSetting switches[] = {
    {"fullscreen", &RuntimeSettings::fullscreen},   {"fps", &RuntimeSettings::showFps},
    {"makefilelist", &RuntimeSettings::makeFileList}, {"music", &RuntimeSettings::musicEnabled},
    {"dialog", &RuntimeSettings::showDialog},       {"comments", &RuntimeSettings::commentsEnabled},
    {"rewind", &RuntimeSettings::rewindEnabled},
    {"reload", &RuntimeSettings::reloadOnChange},
};

// "demoStartTime": the first word of the line is skipped, then a number is read.
void readStartTime(const std::string& line, RuntimeSettings& s) {
  const char* p = line.c_str();
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;
  float value;
  if (readDecimal(p, &value)) s.demoStartTime = value;
}

// "tempo BPM [FIRST_BEAT_S [BEATS_PER_BAR]]", with "tempo" the line's first
// word (no design line holds it); a tempo that is not above 0 sets no grid.
void readTempo(const std::string& line, RuntimeSettings& s) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line.compare(at, 6, "tempo ") != 0) return;
  float numbers[3] = {0.0f, 0.0f, 4.0f};
  const char* p = line.c_str() + at + 5;
  for (float& number : numbers) {
    char* end = nullptr;
    if (!readDecimal(p, &number)) break;
    std::strtof(p, &end);
    p = end;
  }
  if (!(numbers[0] > 0.0f) || !(numbers[2] >= 1.0f)) return;
  s.tempo = numbers[0];
  s.firstBeat = numbers[1];
  s.beatsPerBar = static_cast<int>(numbers[2]);
}

void applyConfigLine(const std::string& line, RuntimeSettings& s) {
  for (const ResolutionSetting& r : resolutions) {
    if (containsText(line, r.text)) {
      s.width = r.width;
      s.height = r.height;
      break;
    }
  }
  for (const SwitchSetting& sw : switches) {
    std::string off = std::string(sw.word) + " 0";
    std::string on = std::string(sw.word) + " 1";
    if (containsText(line, off.c_str())) {
      s.*sw.field = false;
    } else if (containsText(line, on.c_str())) {
      s.*sw.field = true;
    }
  }
  if (containsText(line, "demoStartTime")) readStartTime(line, s);
  readTempo(line, s);
}

}  // namespace

void parseConfiguration(const DataBuffer& data, RuntimeSettings& s) {
  bool inConfig = true;
  for (const std::string& line : splitLines(data, false)) {
    if (containsText(line, "#")) continue;
    if (inConfig) applyConfigLine(line, s);
    if (containsText(line, "[effect]")) {
      inConfig = false;
    } else if (containsText(line, "[config]")) {
      inConfig = true;
    }
  }
}

void readMainScript(RuntimeSettings& s, std::string& timelinePath) {
  DataBuffer data;
  readDataFile("demo.qrn", data);
  MainScript script = parseMainScript(data);
  timelinePath = script.timeline;
  if (script.config.empty()) return;
  s.configFile = script.config;
  readDataFile(script.config, data);
  parseConfiguration(data, s);
}
