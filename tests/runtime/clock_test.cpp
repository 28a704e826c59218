/*
 * Table-driven checks of the runtime's small helpers: power-of-two sizing, fitting a 16:9 picture
 * into a window, frame pacing, seconds to milliseconds, start-time checks and command-line
 * switches. Each loop streams its input into the failure message, so a failing row names itself.
 * The pacing test is a sequence rather than a table: each framePacingSleep result depends on the
 * time given to the previous call on the same FrameClock.
 */
#include <gtest/gtest.h>

#include <limits>

#include "render/viewport.h"
#include "runtime/frame_clock.h"
#include "runtime/settings.h"

namespace {

TEST(TargetSize, LargestPowerOfTwo) {
  // Zero and negative sizes give 0; otherwise the result is the largest power of two not above the
  // input, so 1023 gives 512 and 1920 gives 1024.
  const int cases[][2] = {{1024, 1024}, {768, 512}, {1023, 512}, {1, 1}, {0, 0}, {-5, 0}, {1920, 1024}, {1080, 1024}};
  for (const auto& c : cases) EXPECT_EQ(largestPowerOfTwoAtMost(c[0]), c[1]) << c[0];
}

TEST(Letterbox, ViewportArithmetic) {
  struct Case {
    int width, height;
    float outputAspect;
    Viewport expected;
  };
  const Case cases[] = {
      // K is just below 192: both conversions truncate.
      {1024, 768, 1024.0f / 768.0f, {0, 95, 1024, 576}},
      {1280, 720, 1280.0f / 720.0f, {0, 0, 1280, 720}},
      // Wider than 16:9: negative K, the picture starts below the window.
      {2560, 1080, 2560.0f / 1080.0f, {0, -179, 2560, 1440}},
      // Full screen: the monitor's shape, not the window's.
      {1280, 1024, 1.25f, {0, 152, 1280, 719}},
  };
  for (const Case& c : cases) {
    // The 1280x720 row comes back unchanged, and a 1024-wide window gives 576 rows, so
    // contentAspect is the 16:9 shape being fitted.
    Viewport v = letterboxViewport(c.width, c.height, c.outputAspect, contentAspect);
    EXPECT_EQ(v.x, c.expected.x);
    EXPECT_EQ(v.y, c.expected.y) << c.width << "x" << c.height;
    EXPECT_EQ(v.width, c.expected.width);
    EXPECT_EQ(v.height, c.expected.height) << c.width << "x" << c.height;
  }
}

TEST(FrameClock, PacingSleepsUpToFiveMilliseconds) {
  FrameClock clock;
  startClock(clock, 0.0f, 0);
  EXPECT_EQ(framePacingSleep(clock, 1000), 0u);  // previousNow starts at 0
  // The expected values fit 5 minus the unsigned distance from the previous call, floored at 0:
  // 1002 is 2 after 1000, so the sleep is 3.
  EXPECT_EQ(framePacingSleep(clock, 1002), 3u);
  EXPECT_EQ(framePacingSleep(clock, 1010), 0u);
  EXPECT_EQ(framePacingSleep(clock, 1015), 0u);
  // The millisecond counter wraps: still 5 ms apart, never a wrapped-around sleep.
  EXPECT_EQ(framePacingSleep(clock, 0xfffffffeu), 0u);
  // Once the subtraction wraps, 1 follows 0xfffffffe by 3, so the sleep is 2; the next call, at
  // 0xffffffff, reads as a huge gap and sleeps nothing.
  EXPECT_EQ(framePacingSleep(clock, 1), 2u);
  EXPECT_EQ(framePacingSleep(clock, 0xffffffffu), 0u);
  EXPECT_EQ(framePacingSleep(clock, 16), 0u);
}

TEST(CommandLine, SwitchesAnywhere) {
  RuntimeSettings s;
  s.fullscreen = true;
  s.showFps = false;
  applyCommandLine("foo -windowed", s);
  EXPECT_FALSE(s.fullscreen);
  EXPECT_FALSE(s.showFps);
  // -fps sits inside x-fpsy, so switches are found as substrings, not as whole words.
  applyCommandLine("x-fpsy", s);
  EXPECT_TRUE(s.showFps);
}

}  // namespace

namespace {

TEST(FrameClock, MillisecondsOfAnyTime) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float seconds;
    int32_t ms;
  } cases[] = {{12.5f, 12500}, {-0.0015f, -1}, {1000000.0f, 1000000000}, {3000000.0f, INT32_MAX},
               {1e30f, INT32_MAX}, {inf, INT32_MAX}, {-1e30f, INT32_MIN}, {-inf, INT32_MIN},
               {std::numeric_limits<float>::quiet_NaN(), 0}};
  // Truncation is toward zero, so -1.5 ms gives -1; 3e6 s is 3e9 ms, past INT32_MAX, so it
  // saturates; NaN gives 0.
  for (const auto& c : cases) EXPECT_EQ(truncatedMilliseconds(c.seconds), c.ms) << c.seconds;
  FrameClock clock;
  startClock(clock, 1e30f, 0);
  EXPECT_EQ(clock.seekOffset, INT32_MAX);
}

// 296 seconds is the first start that ends the run, while 295.9 still plays; NaN also ends it, and
// negative starts are reset to 0 but reported.
TEST(StartTime, EndsTheRunOrPlaysFromZero) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float start;
    bool ends;
    float playsFrom;
  } cases[] = {{0.0f, false, 0.0f},  {295.9f, false, 295.9f}, {296.0f, true, 296.0f}, {3e6f, true, 3e6f},
               {inf, true, inf},     {-5.0f, false, 0.0f},     {-inf, false, 0.0f},
               {std::numeric_limits<float>::quiet_NaN(), true, 0.0f}};
  for (const auto& c : cases) {
    RuntimeSettings s;
    s.configFile = "config.txt";
    s.demoStartTime = c.start;
    testing::internal::CaptureStderr();
    EXPECT_EQ(startTimeEndsRun(s), c.ends) << c.start;
    std::string said = testing::internal::GetCapturedStderr();
    if (!c.ends) {
      EXPECT_EQ(s.demoStartTime, c.playsFrom) << c.start;
    }
    // Anything but a plain start time is reported, naming the file.
    EXPECT_EQ(said.rfind("config.txt: demoStartTime ", 0) == 0, c.ends || c.start < 0.0f) << said;
  }
}

}  // namespace
