// The main script demo.qrn and the configuration file it names.
#pragma once

#include <string>
#include <vector>

#include "runtime/files/datapack.h"
#include "runtime/settings.h"

// Reads demo.qrn, then the configuration it names; fills s and timelinePath.
void readMainScript(RuntimeSettings& s, std::string& timelinePath);

// Applies the [config] lines of a configuration file. An end past the
// design's (playEndTime) is the design's.
void parseConfiguration(const DataBuffer& data, RuntimeSettings& s);

// What follows a configuration word, after one blank.
enum class ConfigValue {
  size,     // "resolution W H": one of the listed sizes
  onOff,    // "WORD 0" / "WORD 1"
  seconds,  // the line's second word, read as a number
  beatGrid,  // "tempo BPM [FIRST_BEAT_S [BEATS_PER_BAR]]", the line's first word
  text,     // the rest of the line
};

// Every word of the [config] lines, in the order the reader tests them; the
// check and --help go by this list.
struct ConfigWord {
  const char* word;
  ConfigValue value;
  bool RuntimeSettings::*onOff = nullptr;
  float RuntimeSettings::*seconds = nullptr;
};
const std::vector<ConfigWord>& configWords();

// The sizes "resolution W H" knows, as "1024 768, 800 600, ...".
std::string knownResolutions();

// A line whose first word is "title": the rest of it (trailing blanks and a
// carriage return dropped; empty when there is none) is the title, and no
// other setting or section header is read from it, so a title such as
// "music 1 remix" switches nothing. False for any other line.
bool readTitleLine(const std::string& line, std::string& title);
