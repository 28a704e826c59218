// Per-instance frame times for the benchmark. Off in a normal play: the
// frame then pays one flag test per active instance.
#pragma once

#include <cstddef>
#include <vector>

struct EffectTimingSample {
  size_t instance;       // index in the timeline
  double renderSeconds;  // wall time of the whole render, GPU queue finished around it
  double scriptSeconds;  // CPU time of its script runs
};

struct EffectTimingState {
  bool enabled = false;
  double scriptSeconds = 0.0;               // script runs of the instance being rendered
  std::vector<EffectTimingSample> samples;  // this frame's; the caller empties it
};

extern EffectTimingState effectTiming;

// Script runs add their CPU time here while timing is on.
struct ScriptRunTimer {
  ScriptRunTimer();
  ~ScriptRunTimer();
  double begin;
};
