// The demo clock: demo time from the millisecond clock plus a seek offset.
#pragma once

#include <cstdint>

#include "runtime/files/text_readers.h"  // truncatedMilliseconds

struct FrameClock {
  uint32_t loopStart = 0;
  int32_t elapsed = 0;      // clock - loopStart
  int32_t frameMs = 0;      // elapsed - previous elapsed
  int32_t seekOffset = 0;   // only the authoring controls change it
  float demoTime = 0.0f;
  float demoTimeStep = 0.0f;
  bool resyncMusic = true;  // set the music position to demoTime this frame
  uint32_t previousNow = 0; // for frame pacing
  bool paused = false;
};

// Just before the first frame.
void startClock(FrameClock& clock, float demoStartTime, uint32_t now);
// The clock reading of this frame: elapsed and frameMs.
void readClock(FrameClock& clock, uint32_t now);
// After the authoring controls changed seekOffset: a change that makes the
// time negative is dropped (back to offsetBeforeControls), then demoTime and
// demoTimeStep follow.
void updateDemoTime(FrameClock& clock, int32_t offsetBeforeControls);
// Milliseconds to sleep so that frames are at least 5 ms apart.
uint32_t framePacingSleep(FrameClock& clock, uint32_t now);

// --- Authoring additions (only the authors' frame loop calls these) --------

// Moves the demo time to seconds (0 when below) from this frame on: seekOffset
// is set against this frame's elapsed, and the music follows.
void jumpClockTo(FrameClock& clock, float seconds);
// An A-B loop in milliseconds of demo time: when this frame's time reaches b
// it goes back to a plus what it ran past b, and the music follows. Nothing
// happens unless a < b.
void wrapClockLoop(FrameClock& clock, int32_t a, int32_t b);
// A frame step is 1/60 s, kept as a count so that steps stay exact.
constexpr double frameStepSeconds = 1.0 / 60.0;
// While paused: like updateDemoTime, plus frameSteps steps of 1/60 s; the
// timeStep is 0 (the demo stands still between steps).
void updatePausedDemoTime(FrameClock& clock, int32_t offsetBeforeControls, int32_t frameSteps);
// Moves the frame steps into seekOffset (to the nearest millisecond) and sets
// them to 0, before anything else changes the time.
void foldFrameSteps(FrameClock& clock, int32_t& frameSteps);
