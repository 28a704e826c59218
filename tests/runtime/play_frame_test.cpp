// The play's frame without the authors' keys: the clock, the music moved
// only when the time jumps, and the end of the play or of each --repeat loop.
#include <gtest/gtest.h>

#include "runtime/settings.h"
#include "tests/runtime/play_loop.h"

namespace {

using namespace play_loop;

TEST(PlayFrame, ClockStepsFromTheStartTime) {
  Loop loop(12.5f, false);
  EXPECT_EQ(loop.clock.seekOffset, 12500);
  loop.frame(3);
  EXPECT_FLOAT_EQ(loop.clock.demoTime, 12.503f);
  EXPECT_NEAR(loop.clock.demoTimeStep, 0.003f, 1e-5f);
  EXPECT_EQ(loop.clock.frameMs, 3);
  EXPECT_TRUE(loop.resync) << "the first frame moves the music to the start";
  loop.frame(17);
  EXPECT_EQ(loop.clock.frameMs, 17);
  EXPECT_FLOAT_EQ(loop.clock.demoTime, 12.52f);
  EXPECT_FALSE(loop.resync) << "an ordinary frame";
  ASSERT_EQ(musicMoves.size(), 1u);
  EXPECT_FLOAT_EQ(musicMoves[0], 12.503f);
}

// The play ends at the first frame whose time reaches the end; Escape or a
// quit request end it at once.
TEST(PlayFrame, EndsAtTheEndOnEscapeOrOnAQuitRequest) {
  Loop loop(playEndTime - 0.05f, false);
  loop.frame(30);
  EXPECT_TRUE(loop.goesOn);
  loop.frame(19);
  EXPECT_TRUE(loop.goesOn) << loop.clock.demoTime;
  loop.frame(1);
  EXPECT_GE(loop.clock.demoTime, playEndTime);
  EXPECT_FALSE(loop.goesOn);

  Loop escaped(10.0f, false, true);
  escaped.frame();
  EXPECT_TRUE(escaped.goesOn);
  escaped.tap(vk::escape);
  EXPECT_FALSE(escaped.goesOn);
  Loop closed(10.0f);
  quit = true;
  closed.frame();
  EXPECT_FALSE(closed.goesOn);
}

// "demoEndTime S": the play ends at its own end, not the design's.
TEST(PlayFrame, EndsAtTheConfiguredEnd) {
  Loop loop(9.95f, false, false, [](PlayDesc& d) { d.endTime = 10.0f; });
  loop.frame(40);
  EXPECT_TRUE(loop.goesOn);
  loop.frame(10);
  EXPECT_FALSE(loop.goesOn) << loop.clock.demoTime;
}

// Without a display a line every 10 s of the clock says how far the play is,
// the frame rate over those 10 s and the sections drawn (none here).
TEST(PlayFrame, AHeadlessPlayTellsItsProgressEveryTenSeconds) {
  Loop loop(5.0f, false, false, [](PlayDesc& d) {
    d.tellProgress = true;
    d.endTime = 120.0f;
  });
  testing::internal::CaptureStderr();
  for (int k = 0; k < 400; ++k) loop.frame(50);  // 20 s at 20 frames per second
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "play: 15.0 s of 120 s, 20.0 frames per second, no section\n"
            "play: 25.0 s of 120 s, 20.0 frames per second, no section\n");
  Loop quiet(5.0f, false);
  testing::internal::CaptureStderr();
  for (int k = 0; k < 30; ++k) quiet.frame(1000);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// --repeat: at the end the clock starts again from the start time and the
// next frame moves the music there; each loop says so on stderr.
TEST(PlayFrame, RepeatStartsAgainFromTheStartTime) {
  Loop loop(playEndTime - 0.05f, false, true);
  loop.frame(20);
  testing::internal::CaptureStderr();
  loop.frame(40);
  EXPECT_TRUE(loop.goesOn);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "quorin: repeat 1 starts\n");
  EXPECT_FLOAT_EQ(loop.clock.demoTime, playEndTime - 0.05f);
  loop.frame(20);
  EXPECT_TRUE(loop.resync) << "the music back at the start";
  EXPECT_NEAR(loop.clock.demoTime, playEndTime - 0.03f, 1e-4f);
  loop.frame(20);
  EXPECT_FALSE(loop.resync);
  testing::internal::CaptureStderr();
  loop.frame(20);
  loop.frame(20);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "quorin: repeat 2 starts\n");
  EXPECT_TRUE(loop.goesOn);
}

}  // namespace
