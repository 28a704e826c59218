// The authors' frame: jumps, the A-B loop, frame steps, scrubbing while
// paused, the state line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/vkeys.h"
#include "tests/runtime/play_loop.h"

namespace {

using namespace play_loop;

TEST(AuthoringFrame, JumpsBetweenSectionStartsInOrder) {
  sections = {30.0f, 0.0f, 5.0f, 12.5f, 12.5f, 7.25f /* a comment */};
  Loop loop(1.0f);
  loop.frame();
  struct Step {
    int key;
    float expected;
  };
  const Step steps[] = {
      {vk::pageDown, 5.0f}, {vk::pageDown, 7.25f}, {vk::pageDown, 12.5f}, {vk::pageDown, 30.0f},
      {vk::pageDown, 30.0f},  // none after the last: the time only plays on
      {vk::pageUp, 12.5f},    {vk::pageUp, 7.25f},  {vk::home, 1.0f},     {vk::pageUp, 0.0f},
  };
  for (const Step& s : steps) {
    float before = loop.clock.demoTime;
    loop.resynced = false;
    loop.tap(s.key);
    bool stays = s.key == vk::pageDown && s.expected == 30.0f && before >= 30.0f;
    if (stays) {
      EXPECT_NEAR(loop.clock.demoTime, before + 0.02f, 1e-4f);
    } else {
      EXPECT_NEAR(loop.clock.demoTime, s.expected, 1e-4f) << "key " << s.key << " from " << before;
      EXPECT_TRUE(loop.resynced);
    }
    loop.frame();
  }
}

// Played on, the time wraps from B back to A (by what it ran past B), with
// the music resynced; A and B together, or Backspace, clear the loop.
TEST(AuthoringFrame, LoopWrapsFromBToA) {
  Loop loop(2.0f);
  loop.tap('A');  // at the previous frame's time, 2.0 s
  for (int i = 0; i < 49; ++i) loop.frame();
  loop.tap('B');  // 3.0 s
  ASSERT_TRUE(loopActive(loop.state));
  EXPECT_EQ(loop.state.loopA, 2000);
  EXPECT_EQ(loop.state.loopB, 3000);
  loop.resynced = false;
  float lowest = 10.0f, highest = 0.0f;
  for (int i = 0; i < 200; ++i) {  // 4 s
    loop.frame();
    lowest = std::min(lowest, loop.clock.demoTime);
    highest = std::max(highest, loop.clock.demoTime);
  }
  EXPECT_TRUE(loop.resynced);
  EXPECT_GE(lowest, 2.0f);
  EXPECT_LT(highest, 3.0f);

  loop.frame();
  keys.down = {'A'};
  loop.frame();
  loop.tap('B');
  keys.down.clear();
  EXPECT_FALSE(loop.state.hasLoopA || loop.state.hasLoopB);
  loop.frame();
  loop.tap('A');
  loop.tap('B', 500);
  EXPECT_TRUE(loopActive(loop.state));
  loop.tap(vk::backspace);
  EXPECT_FALSE(loopActive(loop.state));
}

// "]" and "[" move along the beats of the grid in use, with Shift the bars;
// "[" goes past a beat the time is within a quarter beat of.
TEST(AuthoringFrame, BeatAndBarJumpsAlongTheGrid) {
  Loop loop(1.0f);
  useBeatGrid({120.0f, 0.1f, 4});  // beats every 0.5 s from 0.1 s, bars every 2 s
  loop.tap(vk::space);
  struct Step {
    int key;
    bool shift;
    float expected;
  };
  const Step steps[] = {{vk::oem1, false, 1.1f}, {vk::oem1, false, 1.6f}, {vk::oem1, true, 2.1f},
                        {vk::oem1, true, 4.1f},  {vk::oem6, false, 3.6f}, {vk::oem6, true, 2.1f},
                        {vk::oem6, false, 1.6f}, {vk::oem6, true, 0.1f},  {vk::oem6, true, 0.1f}};
  for (const Step& s : steps) {
    keys.down.clear();
    if (s.shift) keys.down.insert(vk::shift);
    loop.tap(s.key);
    EXPECT_NEAR(loop.clock.demoTime, s.expected, 1.5e-3f) << "key " << s.key << (s.shift ? " with Shift" : "");
    loop.frame();  // released
  }
  keys.down.clear();
  loop.tap(vk::space);  // playing: 30 ms past a beat, "[" goes on to the one before
  loop.tap(vk::oem1);
  EXPECT_NEAR(loop.clock.demoTime, 0.6f, 1.5e-3f);
  loop.frame(10);
  loop.tap(vk::oem6, 10);
  EXPECT_NEAR(loop.clock.demoTime, 0.1f, 1.5e-3f);
  useBeatGrid({});
  loop.frame();
  float before = loop.clock.demoTime;
  loop.tap(vk::oem1);  // no grid: no jump
  EXPECT_NEAR(loop.clock.demoTime, before + 0.02f, 1e-4f);
}

// A and B set the loop at the nearest beat; with Shift, at the time itself.
TEST(AuthoringFrame, LoopMarksSnapToTheBeatUnlessShiftIsHeld) {
  Loop loop(2.0f);
  useBeatGrid({120.0f, 0.1f, 4});
  loop.tap('A');  // 2.0 s: the beat at 2.1
  for (int i = 0; i < 49; ++i) loop.frame();
  keys.down = {vk::shift};
  loop.tap('B');  // 3.0 s, as it is
  keys.down.clear();
  EXPECT_EQ(loop.state.loopA, 2100);
  EXPECT_NEAR(loop.state.loopB, 3000, 1);
  EXPECT_NEAR(snapAuthoredTime(2.34f, false), 2.1f, 1e-5f);
  EXPECT_EQ(snapAuthoredTime(2.34f, true), 2.34f);
  useBeatGrid({});
}

TEST(AuthoringFrame, FrameStepsAreExactlyOneSixtieth) {
  Loop loop(0.0f);
  for (int i = 0; i < 5; ++i) loop.frame();  // 0.1 s
  loop.tap(vk::space);
  float paused = loop.clock.demoTime;
  struct Step {
    int key;
    int stepsFromPause;
  };
  const Step steps[] = {{vk::oemPeriod, 1}, {vk::oemPeriod, 2}, {vk::oemPeriod, 3}, {vk::oemComma, 2},
                        {vk::oemComma, 1},  {vk::oemComma, 0},  {vk::oemComma, -1}};
  for (const Step& s : steps) {
    loop.tap(s.key, 35);
    EXPECT_NEAR(loop.clock.demoTime, paused + s.stepsFromPause / 60.0, 1e-6) << s.stepsFromPause;
    EXPECT_EQ(loop.clock.demoTimeStep, 0.0f);
    loop.frame(35);  // held or not, nothing moves between steps
    EXPECT_NEAR(loop.clock.demoTime, paused + s.stepsFromPause / 60.0, 1e-6);
  }
  // Never below 0: from 0.1 s - 1/60 the steps back stop at the last one >= 0.
  for (int i = 0; i < 10; ++i) {
    loop.tap(vk::oemComma);
    loop.frame();
  }
  EXPECT_GE(loop.clock.demoTime, 0.0f);
  EXPECT_LT(loop.clock.demoTime, 1.0f / 60.0f);
  // Resuming plays on from the stepped time (to the millisecond).
  float stepped = loop.clock.demoTime;
  loop.tap(vk::space, 10);
  EXPECT_NEAR(loop.clock.demoTime, stepped + 0.010f, 0.0011f);
  // Not while playing.
  float playing = loop.clock.demoTime;
  loop.tap(vk::oemPeriod, 10);
  EXPECT_NEAR(loop.clock.demoTime, playing + 0.010f, 1e-5f);
}

// Scrubbing while paused moves at the winding's per-frame change; a Right
// tap while paused scrubs once, then, and resuming continues from there.
TEST(AuthoringFrame, TapWhilePausedDoesNotJumpOnResume) {
  Loop loop(10.0f);
  loop.frame();
  loop.tap(vk::space);
  float paused = loop.clock.demoTime;
  keys.down = {vk::right};
  loop.frame(20);
  EXPECT_NEAR(loop.clock.demoTime, paused + 40 * 0.020f, 1e-4f);
  EXPECT_EQ(loop.clock.demoTimeStep, 0.0f);
  keys.down.clear();
  loop.frame();
  float scrubbed = loop.clock.demoTime;

  loop.tap(vk::right, 20);  // a tap between two paused frames
  EXPECT_NEAR(loop.clock.demoTime, scrubbed + 40 * 0.020f, 1e-4f);
  float afterTap = loop.clock.demoTime;
  for (int i = 0; i < 30; ++i) loop.frame(20);
  EXPECT_FLOAT_EQ(loop.clock.demoTime, afterTap);
  // Resume on a slow frame: the time moves by that frame only.
  loop.tap(vk::space, 100);
  EXPECT_FALSE(loop.clock.paused);
  EXPECT_NEAR(loop.clock.demoTime, afterTap + 0.100f, 1e-4f);
  loop.frame(100);
  EXPECT_NEAR(loop.clock.demoTime, afterTap + 0.200f, 1e-4f);
}

// While a comment is typed, letters, "," "." and Backspace belong to it.
TEST(AuthoringFrame, EditingKeepsTheLettersForTheComment) {
  Loop loop(4.0f);
  loop.tap(vk::space);
  editing = true;
  float paused = loop.clock.demoTime;
  for (int key : {int{'A'}, int{'B'}, vk::oemPeriod, vk::pageDown, vk::f5}) loop.tap(key);
  keys.down = {vk::right};
  loop.frame();
  EXPECT_FALSE(loop.state.hasLoopA || loop.state.hasLoopB || loop.state.reloadRequested);
  EXPECT_FLOAT_EQ(loop.clock.demoTime, paused);
}

TEST(AuthoringFrame, StateLine) {
  Loop loop(12.0f);
  loop.frame();
  loop.tap('A');
  loop.tap(vk::space);
  std::string line = stateLineText(loop.state, loop.clock, {"fx/a.txt", "fx/b.txt"});
  EXPECT_NE(line.find("12.0"), std::string::npos) << line;
  EXPECT_NE(line.find("paused"), std::string::npos) << line;
  EXPECT_NE(line.find("loop A 12.0"), std::string::npos) << line;
  EXPECT_NE(line.find("fx/a.txt  fx/b.txt"), std::string::npos) << line;
  loop.frame();
  loop.tap(vk::space);
  keys.down = {vk::right};
  loop.frame();
  EXPECT_NE(stateLineText(loop.state, loop.clock, {}).find("winding x41"), std::string::npos);
}

}  // namespace
