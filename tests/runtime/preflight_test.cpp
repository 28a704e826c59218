// The preflight: its picture figures on small synthetic frames, its scenes
// and rules, and the real program on a fixture production whose script turns
// a variable NaN and reads past an array, each from a known time.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "runtime/check/picture_health.h"
#include "runtime/check/preflight_rules.h"
#include "runtime/run_options.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr int side = 20;

std::vector<uint8_t> filled(uint8_t level) { return std::vector<uint8_t>(side * side * 3, level); }

// A black frame with a white square of 4 x 4 pixels whose left edge is at x.
std::vector<uint8_t> squareAt(int x) {
  std::vector<uint8_t> rgb = filled(0);
  for (int row = 8; row < 12; ++row) {
    for (int column = x; column < x + 4; ++column) {
      for (int c = 0; c < 3; ++c) rgb[(row * side + column) * 3 + c] = 255;
    }
  }
  return rgb;
}

TEST(PictureFigures, SyntheticFrames) {
  struct Case {
    const char* name;
    std::vector<uint8_t> before, after;
    double clipped, meanLuma, subject, change;
  };
  const double square = 16.0 / (side * side);
  const Case cases[] = {
      {"all white", filled(255), filled(255), 1.0, 1.0, 0.0, 0.0},
      {"all black", filled(0), filled(0), 0.0, 0.0, 0.0, 0.0},
      // Just under the clip level: bright, but not clipped.
      {"all 249", filled(249), filled(249), 0.0, 249.0 / 255.0, 0.0, 0.0},
      // The square moves by its own width: it leaves 16 pixels and covers 16.
      {"moving square", squareAt(2), squareAt(6), square, square, square, 2.0 * square},
      {"static frame", squareAt(2), squareAt(2), square, square, square, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictureFigures f = measurePicture(c.after, side, side);
    EXPECT_NEAR(f.clipped, c.clipped, 1e-9);
    EXPECT_NEAR(f.meanLuma, c.meanLuma, 1e-6);
    EXPECT_NEAR(f.subject, c.subject, 1e-9);
    EXPECT_NEAR(frameChange(c.before, c.after), c.change, 1e-6);
  }
  // A grey subject on grey: more than 0.08 off the median stands out, less does not.
  std::vector<uint8_t> grey = filled(100);
  for (int i = 0; i < 40; ++i) grey[i * 3] = grey[i * 3 + 1] = grey[i * 3 + 2] = 100 + 25;  // +0.098
  for (int i = 40; i < 80; ++i) grey[i * 3] = grey[i * 3 + 1] = grey[i * 3 + 2] = 100 + 15;  // +0.059
  EXPECT_NEAR(measurePicture(grey, side, side).subject, 40.0 / (side * side), 1e-9);
  // Short buffers and other sizes are read as nothing, not past their end.
  EXPECT_EQ(measurePicture(filled(255), side + 1, side).clipped, 0.0);
  EXPECT_EQ(frameChange(filled(0), std::vector<uint8_t>(3, 255)), 0.0);
}

TEST(PreflightRules, ScenesEdgesAndBreaks) {
  std::vector<TimelineSection> sections(4);
  sections[0] = {"fx/a.txt", 0.0f, 10.0f, {}, {}, {}, 3};
  sections[1] = {"fx/glow.txt", 0.0f, 10.0f, {}, {}, {}, 4};
  sections[2] = {"fx/b.txt", 10.0f, 20.0f, {}, {}, {}, 6};
  sections[3] = {"fx/fade.txt", 18.0f, 20.0f, {}, {}, {}, 8};
  std::vector<PreflightScene> scenes = preflightScenes(sections);
  ASSERT_EQ(scenes.size(), 3u);
  EXPECT_EQ(scenes[0].names, "a, glow");
  EXPECT_EQ(scenes[0].line, 3);
  EXPECT_EQ(scenes[1].end, 18.0f);
  EXPECT_EQ(scenes[2].names, "fade");
  EXPECT_EQ(sceneAt(scenes, 9.99), 0);
  EXPECT_EQ(sceneAt(scenes, 10.0), 1);
  EXPECT_EQ(sceneAt(scenes, 25.0), -1);

  PreflightRules rules;
  rules.fps = 10;
  PreflightScene& a = scenes[0];
  // Inside the first second: left out, however white.
  addSceneFrame(a, rules, 0.5, {1.0, 1.0, 0.0}, 0.5);
  EXPECT_EQ(a.frames, 0);
  addSceneFrame(a, rules, 2.0, {0.05, 0.3, 0.3}, 0.01);
  addSceneFrame(a, rules, 3.0, {0.12, 0.4, 0.2}, 0.01);
  addSceneFrame(a, rules, 4.0, {0.0, 0.1, 0.01}, 0.01);
  std::vector<RuleBreak> breaks = sceneBreaks(a, rules);
  ASSERT_EQ(breaks.size(), 2u);
  EXPECT_EQ(breaks[0].kind, "clipped");
  EXPECT_EQ(breaks[0].time, 3.0);
  EXPECT_NE(breaks[0].message.find("12.0 %"), std::string::npos) << breaks[0].message;
  EXPECT_EQ(breaks[1].kind, "no-subject");
  EXPECT_EQ(breaks[1].time, 4.0);
  // A still picture: 0.001 a frame at 10 frames a second is 0.01 a second.
  PreflightScene& b = scenes[1];
  addSceneFrame(b, rules, 12.0, {0.0, 0.3, 0.3}, 0.001);
  addSceneFrame(b, rules, 13.0, {0.0, 0.3, 0.3}, 0.001);
  breaks = sceneBreaks(b, rules);
  ASSERT_EQ(breaks.size(), 1u);
  EXPECT_EQ(breaks[0].kind, "still");
  // The table, the JSON lines and the message give the figure the rule judges.
  EXPECT_NEAR(changePerSecond(b, rules), 0.01, 1e-12);
  EXPECT_NE(breaks[0].message.find("0.0100 a second"), std::string::npos) << breaks[0].message;
  // A transition of 3.5 s (a fade to black) is shown, not judged.
  PreflightScene fade;
  fade.start = 100.0f;
  fade.end = 103.5f;
  addSceneFrame(fade, rules, 102.0, {0.0, 0.0, 0.0}, 0.0);
  EXPECT_EQ(fade.frames, 1);
  EXPECT_TRUE(sceneBreaks(fade, rules).empty());
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PreflightRun, NaNVariableAndIndexOutOfRangeAreReportedWithTheirTimes) {
  ScopedTempDir dir;
  fs::copy(std::string(std::getenv("QUORIN_SOURCE_DIR")) + "/tests/runtime/fixtures/preflight", ".",
           fs::copy_options::recursive);
  std::string quorin = std::string(std::getenv("QUORIN_BINARY_DIR")) + "/app/quorin";
  ProcessResult run = runProcess(
      {"/bin/sh", "-c", "'" + quorin + "' --preflight --json --size 64x36 > preflight.out 2> preflight.err"}, 120.0);
  std::string out = readFile("preflight.out");
  ASSERT_EQ(run.exitStatus, 1) << out << readFile("preflight.err");
  EXPECT_NE(out.find("\"kind\":\"nan-variable\",\"message\":\"at 2.10 s, fx/layers.txt (timeline.txt:3): the "
                     "variable 'wobble' is NaN (first time)\""),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\"kind\":\"runtime-error\",\"message\":\"at 3.10 s, fx/layers.txt (timeline.txt:3): item 1 of "
                     "'layerPos' read, which it does not have (index out of range)\""),
            std::string::npos)
      << out;
  // Each reported once, though every later frame does it again (and the
  // layer reads past all its arrays); the run went on to its end (the
  // scene's figures cover 4 s of frames).
  EXPECT_EQ(out.find("nan-variable", out.find("nan-variable") + 1), std::string::npos) << out;
  EXPECT_NE(out.find("\"frames\":40"), std::string::npos) << out;
  EXPECT_EQ(out.find("runtime-error", out.find("runtime-error") + 1), std::string::npos) << out;
  EXPECT_NE(readFile("preflight.err").find("preflight: 2960 frames in"), std::string::npos);
}

// Two lines of one description at one start are two instances, each named
// by its own line.
TEST(PreflightRun, TwoSectionsOfOneDescriptionAtOneStartKeepTheirOwnLines) {
  ScopedTempDir dir;
  fs::copy(std::string(std::getenv("QUORIN_SOURCE_DIR")) + "/tests/runtime/fixtures/preflight", ".",
           fs::copy_options::recursive);
  writeTextFile("timeline.txt", "\n\nname = fx/layers.txt start = 0 end = 6\nname = fx/layers.txt start = 0 end = 6\n");
  std::string quorin = std::string(std::getenv("QUORIN_BINARY_DIR")) + "/app/quorin";
  ProcessResult run = runProcess({"/bin/sh", "-c",
                                  "'" + quorin + "' --preflight --json --size 64x36 --to 2.5 > preflight.out 2> preflight.err"},
                                 120.0);
  std::string out = readFile("preflight.out");
  ASSERT_EQ(run.exitStatus, 1) << out << readFile("preflight.err");
  for (const char* line : {"timeline.txt:3", "timeline.txt:4"}) {
    EXPECT_NE(out.find("\"kind\":\"nan-variable\",\"message\":\"at 2.10 s, fx/layers.txt (" + std::string(line) +
                       "): the variable 'wobble' is NaN (first time)\""),
              std::string::npos)
        << line << "\n" << out;
  }
}

TEST(PreflightRun, SwitchesAndDefaultsWithTheRepeatSwitch) {
  RunOptions o;
  std::string message;
  ASSERT_TRUE(parseRunOptions({"--preflight"}, o, message)) << message;
  EXPECT_EQ(o.mode, RunMode::preflight);
  EXPECT_EQ(o.width, 320);
  EXPECT_EQ(o.height, 180);
  EXPECT_EQ(o.fps, 10);
  RunOptions sized;
  ASSERT_TRUE(parseRunOptions({"--preflight", "--size", "640x360", "--fps", "2", "--json"}, sized, message));
  EXPECT_EQ(sized.width, 640);
  EXPECT_EQ(sized.fps, 2);
  EXPECT_TRUE(sized.json);
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--preflight", "--capture", "out"}, {"--preflight", "--loop", "1", "2"},
        {"--preflight", "--bench-csv", "x.csv"}, {"--bench", "--json"}, {"--repeat", "--loop", "1", "2"},
        {"--repeat", "--capture", "out"}, {"--repeat", "--preflight"}}) {
    RunOptions r;
    EXPECT_FALSE(parseRunOptions(bad, r, message)) << bad[0] << " " << bad[1];
  }
  RunOptions repeat;
  ASSERT_TRUE(parseRunOptions({"--repeat", "--from", "30"}, repeat, message)) << message;
  EXPECT_TRUE(repeat.repeat);
  EXPECT_EQ(repeat.mode, RunMode::play);
  std::string help = runOptionsHelp();
  for (const char* name : {"  --preflight ", "  --repeat ", "with --check or --preflight"}) {
    EXPECT_NE(help.find(name), std::string::npos) << name;
  }
}

}  // namespace
