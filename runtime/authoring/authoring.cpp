#include "runtime/authoring/authoring.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <utility>

#include "platform/vkeys.h"

namespace {

AuthoringState keys;

// True once when the key goes down; it must be released before it acts again.
bool wentDown(bool& held, bool down) {
  bool acts = down && !held;
  held = down;
  return acts;
}

// 0.2 s per frame toward the target, stopping within 0.2 s of it.
void continueGlide(AuthoringState& state, FrameClock& clock) {
  float t = clock.demoTime;
  clock.resyncMusic = true;
  if (t < glideTarget) {
    clock.seekOffset += 200;
    if (t + 0.2f > glideTarget) state.gliding = false;
  } else {
    clock.seekOffset -= 200;
    if (t - 0.2f < glideTarget) state.gliding = false;
  }
}

// The glide keys and a running glide, then the Space toggle: the first part
// of the authors' frame. Uses the previous frame's demoTime.
void runGlideAndPause(AuthoringState& state, FrameClock& clock, bool hasFocus, bool editing, KeyPoll keyDown,
                      const MusicControl& music) {
  if (hasFocus && !state.gliding) {
    bool plus = wentDown(state.plusHeld, keyDown(vk::numpadAdd));
    bool minus = wentDown(state.minusHeld, keyDown(vk::numpadSubtract));
    if (plus || minus) state.gliding = true;
  }
  if (state.gliding) continueGlide(state, clock);

  // Read on every frame: a Space typed into a text box must not pause once the box lets go.
  bool space = wentDown(state.spaceHeld, keyDown(vk::space));
  if (hasFocus && !editing && space) {
    clock.paused = !clock.paused;
    bool musicPlaying = music.playing && music.playing();
    if (musicPlaying && music.setPaused) music.setPaused(clock.paused);
    if (!clock.paused) clock.resyncMusic = true;
  }
}

// The arrows' seekOffset change per millisecond of frame: 40, or 5 with left
// Shift, backwards and forwards (both arrows add up).
int windRate(bool slow, bool back, bool forward) {
  int factor = slow ? 5 : 40;
  return (forward ? factor : 0) - (back ? factor : 0);
}

bool keyWentDown(AuthoringState& state, KeyPoll keyDown, int key) {
  return wentDown(state.held[key], keyDown(key));
}

// Playing: the design's winding. Paused: the same change per frame scrubs
// (on top of the standstill). The keys are read on every frame either way.
void windOrScrub(AuthoringState& state, FrameClock& clock, const AuthoringInput& in) {
  bool slow = in.keyDown(vk::leftShift);
  bool back = in.keyDown(vk::left);
  bool forward = in.keyDown(vk::right);
  state.windSpeed = 0;
  if (!in.hasFocus || (clock.paused && in.editing) || !(back || forward)) return;
  if (clock.paused) foldFrameSteps(clock, state.frameSteps);
  int change = windRate(slow, back, forward);
  clock.seekOffset += change * clock.frameMs;
  clock.resyncMusic = true;
  state.windSpeed = clock.paused ? change : change + 1;
}

// "A" sets the loop start, "B" the end, at the nearest beat (with Shift: at
// the time itself); with the other one down (or with Backspace) the loop is cleared.
void loopKeys(AuthoringState& state, const FrameClock& clock, KeyPoll keyDown, bool active) {
  bool a = keyWentDown(state, keyDown, 'A');
  bool b = keyWentDown(state, keyDown, 'B');
  bool clear = keyWentDown(state, keyDown, vk::backspace);
  if (!active) return;
  float mark = std::max(snapAuthoredTime(clock.demoTime, keyDown(vk::shift)), 0.0f);
  int32_t now = static_cast<int32_t>(mark * 1000.0f);
  if (clear || (a && state.held[int{'B'}]) || (b && state.held[int{'A'}])) {
    state.hasLoopA = state.hasLoopB = false;
    return;
  }
  if (a) {
    state.loopA = now;
    state.hasLoopA = true;
  }
  if (b) {
    state.loopB = now;
    state.hasLoopB = true;
  }
  // Marks set the wrong way round still make a loop.
  if (state.hasLoopA && state.hasLoopB && state.loopB < state.loopA) std::swap(state.loopA, state.loopB);
}

// "," and "." while paused: one frame back or forth; never below 0 s.
void frameStepKeys(AuthoringState& state, const FrameClock& clock, KeyPoll keyDown, bool active) {
  bool back = keyWentDown(state, keyDown, vk::oemComma);
  bool forth = keyWentDown(state, keyDown, vk::oemPeriod);
  if (!active || !clock.paused) return;
  if (forth) ++state.frameSteps;
  if (back) {
    double t = (static_cast<double>(clock.elapsed) + clock.seekOffset) * 0.001 + (state.frameSteps - 1) * frameStepSeconds;
    if (t >= 0.0) --state.frameSteps;
  }
}

// PageDown and PageUp: sections; "]" and "[": beats, with Shift bars; Home; the strip's pointer.
void jumpKeys(AuthoringState& state, FrameClock& clock, const AuthoringInput& in) {
  bool next = keyWentDown(state, in.keyDown, vk::pageDown);
  bool previous = keyWentDown(state, in.keyDown, vk::pageUp);
  bool nextBeat = keyWentDown(state, in.keyDown, vk::oem1);
  bool previousBeat = keyWentDown(state, in.keyDown, vk::oem6);
  bool home = keyWentDown(state, in.keyDown, vk::home);
  bool pointer = state.pointerJump;
  state.pointerJump = false;
  if (!in.hasFocus || in.editing) return;
  float target = 0.0f;
  bool jump = false;
  if (pointer) {
    target = state.pointerTime;
    jump = true;
  } else if (home) {
    target = state.homeTime;
    jump = true;
  } else if ((next || previous) && in.collectSections) {
    std::vector<float> times;
    in.collectSections(times);
    jump = neighbourSection(times, clock.demoTime, next, &target);
  } else if (nextBeat || previousBeat) {
    jump = neighbourBeat(state.beats, clock.demoTime, nextBeat, in.keyDown(vk::shift), &target);
  }
  if (!jump) return;
  state.frameSteps = 0;
  state.gliding = false;
  jumpClockTo(clock, target);
}

void viewKeys(AuthoringState& state, const AuthoringInput& in) {
  bool stateLine = keyWentDown(state, in.keyDown, vk::f1);
  bool timing = keyWentDown(state, in.keyDown, vk::f2);
  bool strip = keyWentDown(state, in.keyDown, vk::f3);
  bool watch = keyWentDown(state, in.keyDown, vk::f4);
  bool reload = keyWentDown(state, in.keyDown, vk::f5);
  bool curves = keyWentDown(state, in.keyDown, vk::f6);
  bool fly = keyWentDown(state, in.keyDown, vk::f7);
  bool z = keyWentDown(state, in.keyDown, vk::letterA + ('Z' - 'A'));
  bool y = keyWentDown(state, in.keyDown, vk::letterA + ('Y' - 'A'));
  if (!in.hasFocus || in.editing) return;
  if (in.keyDown(vk::control) && (z || y)) state.editStep = z && !in.keyDown(vk::shift) ? -1 : 1;
  if (stateLine) state.showStateLine = !state.showStateLine;
  if (timing) state.showTimingPanel = !state.showTimingPanel;
  if (strip) state.showTimelineStrip = !state.showTimelineStrip;
  if (watch) state.showVariableWatch = !state.showVariableWatch;
  if (reload) state.reloadRequested = true;
  if (curves) state.showCurvePanel = !state.showCurvePanel;
  if (fly) state.flying = !state.flying;
}

}  // namespace

void startAuthoringKeys(const AuthoringKeysDesc& desc) {
  keys = AuthoringState{};
  keys.homeTime = desc.homeTime;
  if (!desc.hasLoop) return;
  keys.hasLoopA = keys.hasLoopB = true;
  keys.loopA = static_cast<int32_t>(desc.loopA * 1000.0f);
  keys.loopB = static_cast<int32_t>(desc.loopB * 1000.0f);
}

const AuthoringState& authoringKeys() { return keys; }

void requestTimeJump(float seconds) {
  keys.pointerJump = true;
  keys.pointerTime = seconds;
}

bool takeReloadRequest() {
  bool asked = keys.reloadRequested;
  keys.reloadRequested = false;
  return asked;
}

void requestReload() { keys.reloadRequested = true; }

void useBeatGrid(const BeatGrid& grid) { keys.beats = grid; }

float snapAuthoredTime(float t, bool free) { return free ? t : snapToBeat(keys.beats, t); }

int takeEditStep() {
  int step = keys.editStep;
  keys.editStep = 0;
  return step;
}

bool loopActive(const AuthoringState& state) {
  return state.hasLoopA && state.hasLoopB && state.loopA < state.loopB;
}

void runAuthoringFrame(FrameClock& clock, const AuthoringInput& in) {
  AuthoringState& state = keys;
  bool wasPaused = clock.paused;
  runGlideAndPause(state, clock, in.hasFocus, in.editing, in.keyDown, in.music);
  // Steps taken during the pause stay where they took the time.
  if (wasPaused && !clock.paused) foldFrameSteps(clock, state.frameSteps);
  if (state.gliding) foldFrameSteps(clock, state.frameSteps);
  if (clock.paused) clock.seekOffset -= clock.frameMs;  // the demo time stands still
  // A change below 0 s falls back to this: while paused, still standing still.
  int32_t offsetBeforeControls = clock.seekOffset;
  windOrScrub(state, clock, in);
  // While a comment is typed these keys are its letters and marks.
  bool active = in.hasFocus && !in.editing;
  loopKeys(state, clock, in.keyDown, active);
  frameStepKeys(state, clock, in.keyDown, active);
  jumpKeys(state, clock, in);
  viewKeys(state, in);
  if (!clock.paused && loopActive(state)) wrapClockLoop(clock, state.loopA, state.loopB);
  if (clock.paused) {
    updatePausedDemoTime(clock, offsetBeforeControls, state.frameSteps);
  } else {
    updateDemoTime(clock, offsetBeforeControls);
  }
}

bool neighbourSection(const std::vector<float>& times, float t, bool forward, float* found) {
  bool any = false;
  for (float s : times) {
    bool candidate = forward ? s > t + 0.001f : s < t - 0.5f;
    if (!candidate) continue;
    if (!any || (forward ? s < *found : s > *found)) *found = s;
    any = true;
  }
  return any;
}

std::string stateLineText(const AuthoringState& state, const FrameClock& clock,
                          const std::vector<std::string>& activeSections) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", static_cast<double>(clock.demoTime));
  return text + stateLineStatus(state, clock, activeSections);
}

std::string stateLineStatus(const AuthoringState& state, const FrameClock& clock,
                            const std::vector<std::string>& activeSections) {
  char text[128];
  std::string line;
  if (state.gliding) {
    // Time runs toward the mark whether paused or not.
    std::snprintf(text, sizeof text, "   gliding to %.3f s", static_cast<double>(glideTarget));
    line += text;
  } else if (state.windSpeed != 0) {
    std::snprintf(text, sizeof text, "   winding x%d", state.windSpeed);
    line += text;
  } else if (clock.paused) {
    line += "   paused";
  }
  if (state.hasLoopA || state.hasLoopB) {
    line += "   loop";
    if (state.hasLoopA) {
      std::snprintf(text, sizeof text, " A %.3f", state.loopA * 0.001);
      line += text;
    }
    if (state.hasLoopB) {
      std::snprintf(text, sizeof text, " B %.3f", state.loopB * 0.001);
      line += text;
    }
  }
  if (!activeSections.empty()) line += "  ";
  for (const std::string& name : activeSections) line += "  " + name;
  return line;
}
