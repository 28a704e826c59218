// The authors' keys: glide back to 0 s, pause, and winding with the arrows.
#pragma once

#include <string>
#include <vector>

#include "runtime/authoring/beat_grid.h"
#include "runtime/frame_clock.h"

// Polls one key by virtual-key code (platform::keyDown, or a test's fake).
using KeyPoll = bool (*)(int virtualKey);

// Calls made to keep the music in step with a pause toggle.
struct MusicControl {
  bool (*playing)() = nullptr;
  void (*setPaused)(bool paused) = nullptr;
};

// The authors' keys' record, private to authoring.cpp: the play starts it
// (startAuthoringKeys) and reads it (authoringKeys).
struct AuthoringState {
  bool gliding = false;  // toward glideTarget, 0.2 s a frame (the numpad's plus and minus)
  bool plusHeld = false;
  bool minusHeld = false;
  bool spaceHeld = false;

  // Jumps, the A-B loop, frame steps and the authors' views.
  float homeTime = 0.0f;        // Home jumps here (demoStartTime)
  bool hasLoopA = false;        // the A-B loop's marks, in milliseconds of demo time
  bool hasLoopB = false;
  int32_t loopA = 0;
  int32_t loopB = 0;
  int32_t frameSteps = 0;       // "," and "." while paused, 1/60 s each
  int windSpeed = 0;            // this frame's winding, in times real time (0: none)
  bool showStateLine = true;    // F1
  bool showTimingPanel = false; // F2
  bool showTimelineStrip = false;  // F3
  bool showVariableWatch = false;  // F4
  bool showCurvePanel = false;     // F6
  bool flying = false;             // F7: the free camera
  bool pointerJump = false;     // the strip was clicked or dragged: jump to pointerTime
  float pointerTime = 0.0f;
  bool reloadRequested = false; // F5; takeReloadRequest clears it
  int editStep = 0;             // Ctrl+Z: -1 (undo); Ctrl+Y or Ctrl+Shift+Z: 1 (redo); takeEditStep clears it
  bool held[256] = {};          // the held flags of the keys above, by code
  BeatGrid beats;               // the grid in use: the configuration's or the detected one (useBeatGrid)
};

// Where both glide keys go: nothing sets marks to glide between.
constexpr float glideTarget = 0.0f;

// How the play sets the keys up: Home's time and an A-B loop from the command line.
struct AuthoringKeysDesc {
  float homeTime = 0.0f;  // demoStartTime
  bool hasLoop = false;   // --loop A B, in seconds
  float loopA = 0.0f;
  float loopB = 0.0f;
};

// Before the first frame: the keys' record anew, as desc says.
void startAuthoringKeys(const AuthoringKeysDesc& desc);
// The keys' record as the last frame left it.
const AuthoringState& authoringKeys();
// The timeline strip's click or drag: a jump taken on the next frame, as the keys take theirs.
void requestTimeJump(float seconds);
// True once after F5 went down (or an edit was written).
bool takeReloadRequest();
// -1 once after Ctrl+Z, 1 once after Ctrl+Y or Ctrl+Shift+Z, else 0.
int takeEditStep();
// The production read anew on the next frame, as F5 does.
void requestReload();
// The beat grid that times set by the author snap to and the beat keys move along.
void useBeatGrid(const BeatGrid& grid);
// The one snap of every time an author sets (a section edge, a loop mark, a
// seek, a key): the nearest beat of the grid in use, or t itself when free
// (Shift held) or without a grid.
float snapAuthoredTime(float t, bool free);

// --- The authors' frame: run by the frame loop with "rewind 1", between
// reading the clock and drawing ----------------------------------------------

struct AuthoringInput {
  bool hasFocus = false;
  bool editing = false;  // a comment is being typed: letters, "," "." and Backspace are its own
  KeyPoll keyDown = nullptr;
  MusicControl music;
  // Fills the section starts PageDown and PageUp move between (timeline
  // starts and comment times); called only when one of them goes down.
  void (*collectSections)(std::vector<float>& times) = nullptr;
};

// Glide and pause, the standstill of a pause, winding (also while paused,
// where it scrubs), frame steps, jumps (sections, beats, bars), the A-B loop
// (its marks snapped) and the view toggles,
// then demoTime and demoTimeStep. Every key is read on every frame, so a key
// pressed while it has no use is not acted on frames later.
void runAuthoringFrame(FrameClock& clock, const AuthoringInput& input);

// The nearest section start after t (forward) or before t less half a second
// (backward, so that a second press goes on past the start just jumped to);
// false when there is none.
bool neighbourSection(const std::vector<float>& times, float t, bool forward, float* found);

// The loop range in use: both ends set and start before end.
bool loopActive(const AuthoringState& state);

// The state line: time, "paused", the winding speed or the glide, the loop and the
// description files of the sections active now.
std::string stateLineText(const AuthoringState& state, const FrameClock& clock,
                          const std::vector<std::string>& activeSections);
// The same without the time.
std::string stateLineStatus(const AuthoringState& state, const FrameClock& clock,
                            const std::vector<std::string>& activeSections);
