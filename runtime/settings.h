// The run's settings: configuration file, command line and setup dialog.
#pragma once

#include <string>

#include "render/viewport.h"  // contentAspect

constexpr int buildRevision = 1759;
// The production's last second starts at demoEndTime; a play ends at the
// first frame whose demo time reaches playEndTime, and nothing is drawn from
// then on (captures, checks and the authors' strip end there too), unless the
// configuration gives its own end ("demoEndTime S", RuntimeSettings::playEnd).
constexpr float demoEndTime = 295.0f;
constexpr float playEndTime = demoEndTime + 1.0f;
inline constexpr char windowCaption[] = "-~- Quorin . Hollow Lattice . Vantfest 2008 -~-";

struct RuntimeSettings {
  int width = 1024;
  int height = 768;
  bool fullscreen = false;
  bool showFps = true;
  bool makeFileList = false;
  bool musicEnabled = true;
  bool showDialog = true;
  bool commentsEnabled = false;
  bool rewindEnabled = false;
  bool reloadOnChange = false;  // "reload 1": with the authoring keys, reload when a file changes
  float demoStartTime = 0.0f;
  float playEnd = playEndTime;        // "demoEndTime S": the play ends at the first frame at or past S
  std::string title = windowCaption;  // "title TEXT": the window's title
  // "tempo BPM [FIRST_BEAT_S [BEATS_PER_BAR]]": the authors' beat grid; 0 beats per minute: none.
  float tempo = 0.0f;
  float firstBeat = 0.0f;
  int beatsPerBar = 4;
  float displayAspect = 4.0f / 3.0f;  // replaced by the desktop's shape at start-up
  std::string configFile;  // the configuration file demo.qrn names, for messages
};

// "-window" and "-fps", found anywhere in the command line.
void applyCommandLine(const std::string& commandLine, RuntimeSettings& s);

// The run plays demo times from demoStartTime up to playEnd. A start
// time at or past that end (or not a number) leaves nothing to play: true,
// with a line on stderr saying why, and the run ends at once. A start time
// before 0 plays from 0, also with a line on stderr.
bool startTimeEndsRun(RuntimeSettings& s);
