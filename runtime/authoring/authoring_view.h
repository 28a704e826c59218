// The authors' session around the frame loop ("rewind 1"): reloading, the
// state line, the reload problems and the per-effect timing panel. None of
// it runs when the authoring keys are off, and none of it is ever captured.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/authoring/authoring.h"
#include "runtime/authoring/file_watch.h"
#include "runtime/authoring/timeline_strip.h"
#include "runtime/files/problem.h"
#include "runtime/frame_clock.h"
#include "runtime/settings.h"  // playEndTime

// One instance's smoothed figures, in milliseconds per frame.
struct TimingFigure {
  double renderMs = 0.0;  // its whole render, the GPU queue finished around it
  double scriptMs = 0.0;  // CPU time of its script runs
  bool seen = false;
};

struct AuthoringSession {
  std::string timelinePath;
  bool reloadOnChange = false;     // "reload 1": the production's loose files are watched
  FileWatch watch;
  std::vector<Problem> problems;   // of the last reload; shown until one succeeds
  std::vector<TimingFigure> timing;  // by timeline index
  bool trial = false;              // this frame is a reloaded production's first
  double reloadStart = 0.0;        // seconds, for the "reload: done in" line
  int64_t savedAt = 0;             // of the save that started it, nanoseconds since 1970; 0 for F5
  std::string lastStatus;          // the state line without its time, as last told to the debugger output
  double panelMs = 0.0;            // CPU time of the panels, smoothed like the effects' figures
  float playEnd = playEndTime;     // the production's end, where the strip ends
  BeatGrid beats;                  // the configuration's "tempo"; times set in the strip snap to it
};

extern AuthoringSession authoringSession;

// Around the start-up load (loadEffects), with the authoring keys on; after
// it, before the music and the clock start, what its codes read is learnt
// for the reloads (a fifth of a second for the sample production).
void beforeProductionLoad();
void afterProductionLoad();
void startAuthoringSession(const std::string& timelinePath, bool reloadOnChange, float playEnd = playEndTime,
                           const BeatGrid& beats = {});

// The section starts PageDown and PageUp move between: the timeline's and the comments'.
void collectSectionStarts(std::vector<float>& times);

// Before drawing: F5, or a changed file with "reload 1", loads the production
// anew; the frame then draws the new one as a trial (the music is resynced).
void reloadIfAsked(AuthoringSession& session, FrameClock& clock, uint32_t nowMs);
// After drawing: true when the frame must be drawn again because the trial
// failed and the previous production is back.
bool trialFailed(AuthoringSession& session);

// Timing is measured (the GPU queue finished around each instance) only
// while the panel is shown.
void beginTiming();
void endTiming(AuthoringSession& session);

// After the window opens and before the music starts: the panels. (Dear
// ImGui's SDL backend sets SDL hints, which the audio thread reads without a
// lock.) stopAuthoringView at the end of the run.
void startAuthoringView();
// Once the music plays and the session started: the music's loudness
// envelope up to the production's end, measured on a second thread.
void startMusicLoudness();
void stopAuthoringView();

// The state line, the problems, the timing panel, the timeline strip and the
// variable watch over the picture (authoring_panels.h). A state line whose
// words (not its time) changed also goes to the debugger output. A click or
// drag on the strip leaves a time request for the next frame.
void drawAuthoringView(AuthoringSession& session, const FrameClock& clock);
