// The authors' keys on the frame the program runs: winding and scrubbing,
// the music resync, glides and the pause.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/vkeys.h"
#include "tests/runtime/play_loop.h"

namespace {

using namespace play_loop;

// One 5 ms frame with the keys held, playing or paused: the change of the
// time and whether the music is set to it. The arrows change the time by
// 40 times the frame (5 with left Shift) on top of the frame's own 5 ms while
// playing, and by the same alone while paused; a change that would take the
// time below 0 s is dropped.
TEST(AuthoringKeys, WindingAndScrubbingPerFrame) {
  struct Case {
    bool paused;
    float from;
    std::set<int> keys;
    float change;
    bool resync;
  };
  const Case cases[] = {
      {false, 100.0f, {}, 0.005f, false},
      {false, 100.0f, {vk::right}, 0.205f, true},
      {false, 100.0f, {vk::right, vk::leftShift}, 0.030f, true},
      {false, 100.0f, {vk::left}, -0.195f, true},
      {false, 100.0f, {vk::left, vk::leftShift}, -0.020f, true},
      {false, 100.0f, {vk::left, vk::right}, 0.005f, true},
      {false, 100.0f, {vk::right, vk::rightShift}, 0.205f, true},  // only the left Shift slows down
      {false, 0.1f, {vk::left}, 0.005f, true},                      // would be -0.09 s
      {true, 100.0f, {}, 0.0f, false},
      {true, 100.0f, {vk::right}, 0.200f, true},
      {true, 100.0f, {vk::right, vk::leftShift}, 0.025f, true},
      {true, 100.0f, {vk::left}, -0.200f, true},
      {true, 100.0f, {vk::left, vk::leftShift}, -0.025f, true},
      {true, 0.1f, {vk::left}, 0.0f, true},  // would be -0.095 s: the paused time stays
  };
  for (const Case& c : cases) {
    Loop loop(c.from);
    loop.frame(5);
    if (c.paused) loop.tap(vk::space, 0);
    ASSERT_EQ(loop.clock.paused, c.paused);
    keys.down = c.keys;
    float before = loop.clock.demoTime;
    loop.frame(5);
    std::string which = std::string(c.paused ? "paused" : "playing") + " from " + std::to_string(c.from) + " with " +
                        std::to_string(c.keys.size()) + " keys, first " +
                        std::to_string(c.keys.empty() ? 0 : *c.keys.begin());
    EXPECT_NEAR(loop.clock.demoTime - before, c.change, 1e-4f) << which;
    EXPECT_EQ(loop.resync, c.resync) << which;
    EXPECT_GE(loop.clock.demoTime, 0.0f) << which;
  }
}

// The music is set to the time only when the time jumps: not on an ordinary
// frame, playing or paused, nor on the pause itself (the music pauses too),
// but on a jump, on resuming and when the A-B loop wraps.
TEST(AuthoringKeys, MusicResyncOnlyWhenTheTimeJumps) {
  Loop loop(5.0f);
  loop.frame();
  EXPECT_TRUE(loop.resync) << "the first frame";
  loop.frame();
  EXPECT_FALSE(loop.resync) << "an ordinary frame";
  loop.tap(vk::home);
  EXPECT_TRUE(loop.resync) << "Home";
  loop.frame();
  EXPECT_FALSE(loop.resync);

  loop.tap('A');
  for (int i = 0; i < 10; ++i) loop.frame();
  loop.tap('B');
  ASSERT_TRUE(loopActive(loop.state));
  int wraps = 0;
  for (int i = 0; i < 40; ++i) {
    float before = loop.clock.demoTime;
    loop.frame();
    bool wrapped = loop.clock.demoTime < before;
    wraps += wrapped;
    EXPECT_EQ(loop.resync, wrapped) << "frame " << i << " from " << before << " to " << loop.clock.demoTime;
  }
  EXPECT_GE(wraps, 2);
  loop.tap(vk::backspace);

  loop.tap(vk::space);
  EXPECT_TRUE(loop.clock.paused);
  EXPECT_FALSE(loop.resync) << "the pause";
  loop.frame();
  EXPECT_FALSE(loop.resync) << "a paused frame";
  loop.tap(vk::space);
  EXPECT_FALSE(loop.clock.paused);
  EXPECT_TRUE(loop.resync) << "resuming";
  EXPECT_EQ(pauseCalls, (std::vector<bool>{true, false}));
}

TEST(AuthoringKeys, GlideTowardZeroAtTwoTenthsPerFrame) {
  Loop loop(1.0f);
  loop.tap(vk::numpadSubtract, 5);
  EXPECT_TRUE(loop.state.gliding);
  EXPECT_TRUE(loop.resync);
  int frames = 1;
  while (loop.state.gliding && frames < 100) {
    loop.frame(5);
    ++frames;
  }
  EXPECT_FALSE(loop.state.gliding);
  // The last step may overshoot: within 0.2 s of the mark, either side.
  EXPECT_LT(std::fabs(loop.clock.demoTime), 0.2f);
  EXPECT_LE(frames, 7);
}

TEST(AuthoringKeys, PlusAlsoGlidesToZeroWithoutMarks) {
  Loop loop(0.0f);
  for (int i = 0; i < 200; ++i) loop.frame(5);  // 1 s
  loop.tap(vk::numpadAdd, 5);
  for (int i = 0; i < 20; ++i) loop.frame(5);
  EXPECT_FALSE(loop.state.gliding);
  EXPECT_LT(loop.clock.demoTime, 0.3f);
}

TEST(AuthoringKeys, SpaceHeldPausesOnceAndFreezesTheTime) {
  Loop loop(10.0f);
  loop.frame(5);
  keys.down = {vk::space};
  loop.frame(5);
  EXPECT_TRUE(loop.clock.paused);
  float frozen = loop.clock.demoTime;
  for (int i = 0; i < 50; ++i) loop.frame(5);  // still held: acts once
  EXPECT_TRUE(loop.clock.paused);
  EXPECT_FLOAT_EQ(loop.clock.demoTime, frozen);
  EXPECT_EQ(loop.clock.demoTimeStep, 0.0f);
  keys.down.clear();
  loop.frame(5);
  loop.tap(vk::space, 5);
  EXPECT_FALSE(loop.clock.paused);
  EXPECT_NEAR(loop.clock.demoTime, frozen + 0.005f, 1e-4f);
}

TEST(AuthoringKeys, NoPauseWhileEditingOrWithoutFocus) {
  Loop loop(1.0f);
  editing = true;
  loop.tap(vk::space, 5);
  EXPECT_FALSE(loop.clock.paused);
  editing = false;
  loop.frame(5);  // the Space typed into the box does not pause once the box lets go
  EXPECT_FALSE(loop.clock.paused);
  hasFocus = false;
  loop.tap(vk::space, 5);
  EXPECT_FALSE(loop.clock.paused);
}

}  // namespace
