// Per-instance frame times for the benchmark and the authors' timing panel.
// Off in a normal play: the frame then pays one flag test per active instance.
#pragma once

#include <cstddef>
#include <vector>

#include "render/draw_counts.h"

class Effect;

struct EffectTimingSample {
  size_t instance;       // index in the timeline
  double renderSeconds;  // wall time of the whole render, GPU queue finished around it
  double scriptSeconds;  // CPU time of its script runs
  DrawTally draws;       // its full-target passes, copies and fragments
};

// Timing on or off from the next render on; the samples so far are dropped.
void setEffectTiming(bool on);
bool effectTimingOn();
// The samples of the renders timed since the last call, in render order.
std::vector<EffectTimingSample> takeEffectTimingSamples();

// renderEffectFrame with the GPU queue finished before and after, so the
// instance's own GPU work falls inside its time, and its draws and fragments
// counted; adds one sample.
void renderTimed(size_t index, Effect& effect, float time, float timeStep);

// Script runs add their CPU time to the instance being timed.
struct ScriptRunTimer {
  ScriptRunTimer();
  ~ScriptRunTimer();
  double begin;
};
