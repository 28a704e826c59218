// One frame of the play, the unit the program's loop repeats: the clock, the
// authors' keys and reload, the music moved after a jump, the picture, the
// comment overlay and the panels, and whether the play goes on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/viewport.h"
#include "runtime/authoring/authoring.h"
#include "runtime/authoring/comments.h"
#include "runtime/frame_clock.h"
#include "runtime/settings.h"  // playEndTime

// What a frame asks of the platform and the music channel: the program
// passes the real ones, tests pass fakes.
struct PlayWorld {
  uint32_t (*clockMs)() = nullptr;
  void (*pumpEvents)() = nullptr;
  bool (*hasFocus)() = nullptr;
  KeyPoll keyDown = nullptr;
  KeyPressSource nextKeyPress = nullptr;   // the comment editor's typing
  bool (*panelsWantKeyboard)() = nullptr;  // a panel's text box has the keys
  MusicControl music;                      // playing, and the pause key's pause
  void (*syncMusicTo)(float demoTime) = nullptr;
  // The section starts PageDown and PageUp move between (collectSectionStarts).
  void (*collectSections)(std::vector<float>& times) = nullptr;
  void (*setWindowTitle)(const std::string& title) = nullptr;
  void (*sleepMs)(uint32_t ms) = nullptr;
  void (*swapBuffers)() = nullptr;
  bool (*quitRequested)() = nullptr;
};

// How the play runs, set once before its first frame.
struct PlayDesc {
  PlayWorld world;
  float startTime = 0.0f;  // demoStartTime; --repeat starts here again
  bool repeat = false;     // --repeat: the production starts again at its end
  bool authoring = false;  // "rewind 1": the authors' keys, reload, timing and panels
  AuthoringKeysDesc keys;  // with authoring: Home's time and the --loop
  bool comments = false;   // "comments 1": the overlay and editor
  bool showFps = false;    // the title's read-out
  float endTime = playEndTime;  // the play ends at the first frame at or past it (RuntimeSettings::playEnd)
  bool tellProgress = false;  // no display: a line on stderr every 10 s (time, sections, frame rate)
  int windowWidth = 0;
  int windowHeight = 0;
  Viewport letterbox;
};

// Just before the first frame: the clock starts at world.clockMs(), and the
// authors' keys as desc.keys says.
void startPlay(const PlayDesc& desc);

// One frame. False when the play ends: Escape, a quit request, or the demo
// time reaching endTime without --repeat (with it, the clock starts again
// from the start time and the music follows on the next frame).
bool runPlayFrame();

// How often a play without a display says how far it is.
constexpr uint32_t progressIntervalMs = 10000;

// The clock as the last frame left it.
const FrameClock& playClock();
