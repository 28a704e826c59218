/*
 * Keeps demo time as this frame's elapsed milliseconds since loopStart plus seekOffset. readClock
 * must run first each frame, since updateDemoTime, updatePausedDemoTime, jumpClockTo and
 * wrapClockLoop all use this frame's elapsed. Seeks and loops change only seekOffset and set
 * resyncMusic.
 */
#include "runtime/frame_clock.h"

#include <cmath>


void startClock(FrameClock& clock, float demoStartTime, uint32_t now) {
  clock = FrameClock{};
  clock.demoTime = demoStartTime;
  // With elapsed still 0, elapsed + seekOffset equals the start time in milliseconds.
  clock.seekOffset = truncatedMilliseconds(demoStartTime);
  clock.resyncMusic = true;
  clock.loopStart = now;
}

void readClock(FrameClock& clock, uint32_t now) {
  // Subtracting in unsigned and then casting keeps elapsed right across a wrap of the counter.
  int32_t elapsed = static_cast<int32_t>(now - clock.loopStart);
  clock.frameMs = elapsed - clock.elapsed;
  clock.elapsed = elapsed;
}

void updateDemoTime(FrameClock& clock, int32_t offsetBeforeControls) {
  // Summed in 64 bits, so a large offset cannot overflow the check.
  if (static_cast<int64_t>(clock.elapsed) + clock.seekOffset < 0) clock.seekOffset = offsetBeforeControls;
  float time = static_cast<float>(static_cast<int64_t>(clock.elapsed) + clock.seekOffset) * 0.001f;
  clock.demoTimeStep = time - clock.demoTime;
  clock.demoTime = time;
}

uint32_t framePacingSleep(FrameClock& clock, uint32_t now) {
  // Measured as a difference, so the wrap of the 32-bit counter is harmless.
  uint32_t since = now - clock.previousNow;
  clock.previousNow = now;
  return since < 5 ? 5 - since : 0;
}

void jumpClockTo(FrameClock& clock, float seconds) {
  if (!(seconds > 0.0f)) seconds = 0.0f;
  if (seconds > 2000000.0f) seconds = 2000000.0f;  // keeps the milliseconds in range
  // For example, 2.5 s at elapsed 1000 gives an offset of 1500, so this frame reads 2500 ms.
  clock.seekOffset = static_cast<int32_t>(seconds * 1000.0f) - clock.elapsed;
  clock.resyncMusic = true;
}

void wrapClockLoop(FrameClock& clock, int32_t a, int32_t b) {
  if (!(a < b)) return;
  int64_t time = static_cast<int64_t>(clock.elapsed) + clock.seekOffset;
  if (time < b) return;
  // With a=1000, b=3000 and time 3500, past is 500 and the time becomes 1500.
  int64_t past = (time - b) % (static_cast<int64_t>(b) - a);
  clock.seekOffset = static_cast<int32_t>(a + past - clock.elapsed);
  clock.resyncMusic = true;
}

namespace {
int64_t stepMs(int32_t frameSteps) { return std::llround(frameSteps * frameStepSeconds * 1000.0); }
}  // namespace

void updatePausedDemoTime(FrameClock& clock, int32_t offsetBeforeControls, int32_t frameSteps) {
  if (static_cast<int64_t>(clock.elapsed) + clock.seekOffset < 0) clock.seekOffset = offsetBeforeControls;
  double ms = static_cast<double>(clock.elapsed) + clock.seekOffset;
  // Steps are added unrounded here; they are rounded only when folded.
  float time = static_cast<float>(ms * 0.001 + frameSteps * frameStepSeconds);
  clock.demoTimeStep = 0.0f;
  clock.demoTime = time;
}

void foldFrameSteps(FrameClock& clock, int32_t& frameSteps) {
  // One step rounds to 17 ms.
  clock.seekOffset = static_cast<int32_t>(clock.seekOffset + stepMs(frameSteps));
  frameSteps = 0;
}
