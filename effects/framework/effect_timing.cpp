/*
 * Records per-instance render timings in one file-local state while timing is enabled. renderTimed
 * clears scriptSeconds, renders the instance, and appends one sample. During that render, each
 * ScriptRunTimer adds the thread CPU time it spans to scriptSeconds. takeEffectTimingSamples hands
 * the gathered samples to the caller and leaves the list empty.
 */
#include "effects/framework/effect_timing.h"

#include <GL/gl.h>

#include <utility>

#include "effects/framework/effect.h"
#include "platform/process.h"

namespace {

struct EffectTimingState {
  bool enabled = false;
  double scriptSeconds = 0.0;               // script runs of the instance being rendered
  std::vector<EffectTimingSample> samples;  // since the last take
};

EffectTimingState timing;

}  // namespace

void setEffectTiming(bool on) {
  timing.enabled = on;
  timing.samples.clear();
}

bool effectTimingOn() { return timing.enabled; }

std::vector<EffectTimingSample> takeEffectTimingSamples() {
  std::vector<EffectTimingSample> taken = std::move(timing.samples);
  // Clearing leaves the moved-from vector empty, ready for the next samples.
  timing.samples.clear();
  return taken;
}

void renderTimed(size_t index, Effect& effect, float time, float timeStep) {
  // Finishing first keeps earlier instances' queued GPU work out of this instance's time.
  glFinish();
  timing.scriptSeconds = 0.0;
  beginDrawTally();
  double begin = platform::monotonicSeconds();
  renderEffectFrame(effect, time, timeStep);
  glFinish();
  double seconds = platform::monotonicSeconds() - begin;
  timing.samples.push_back({index, seconds, timing.scriptSeconds, endDrawTally()});
}

ScriptRunTimer::ScriptRunTimer() : begin(timing.enabled ? platform::threadCpuSeconds() : 0.0) {}

ScriptRunTimer::~ScriptRunTimer() {
  if (timing.enabled) timing.scriptSeconds += platform::threadCpuSeconds() - begin;
}
