// Reloading a production while it plays, on a headless GL context and a fake
// clock: new values on the next frame, the old production kept on any
// problem (shown in the compiler-style form), flat memory over 100 reloads.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>

#include "effects/framework/effects.h"
#include "effects/framework/reload.h"
#include "mesh/mesh.h"
#include "render/targets.h"
#include "runtime/authoring/authoring_view.h"
#include "runtime/run_options.h"
#include "tests/resources/picture_writers.h"
#include "tests/runtime/play_loop.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tools/lwo_writer.h"

namespace {

std::string binaryDir() {
  const char* dir = std::getenv("QUORIN_BINARY_DIR");
  return dir ? dir : ".";
}

// The spectrum effect's variables, then what the test changes.
std::string description(const std::string& tail) {
  return "code = spektrometri\n"
         "vec3 cameraLookAt = vec3(0, 0, 0);\n"
         "vec3 cameraPosition = vec3(0, 0, 9);\n"
         "float cameraPositionMul = 1;\n"
         "float cameraPositionMulDecrease = 0;\n"
         "float glenzBeatSpecLow = 0;\n"
         "float glenzBeatSpecHigh = 0;\n"
         "int numRevol = 2;\n"
         "float scaleX = 0.5;\n"
         "float suuruus = 1;\n" +
         tail;
}

const std::string brightness = "float kirkkaus = 200;\n";

class Live : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { play_loop::openPlayWindow(256, 144); }
  void SetUp() override {
    writeTextFile("datapack.dat", "");  // missing glyph files are then quiet
    writeTextFile("timeline.txt", "name = fx/a.txt start = 0 end = 100\n");
    writeTextFile("fx/a.txt", description(brightness + "float seen = 1;\n"));
    effects.timeline.clear();
    testing::internal::CaptureStderr();
    stopWatchingFiles(authoringSession.watch);
    authoringSession = AuthoringSession{};
    beforeProductionLoad();
    loadEffects("timeline.txt");
    startAuthoringSession("timeline.txt", false);
    testing::internal::GetCapturedStderr();
  }

  // A variable of the first instance, -2 without one.
  float value(const char* name) {
    float value[4] = {-1, 0, 0, 0};
    if (effects.timeline.empty()) return -2.0f;
    getFloats(effects.timeline[0]->script, name, value);
    return value[0];
  }
  float seen() { return value("seen"); }

  void frame(uint32_t ms = 20) { loop.frame(ms); }
  // F5 let go for a frame, then pressed: the reload's frame is the last.
  void pressF5() {
    testing::internal::CaptureStderr();
    loop.frame();
    loop.tap(vk::f5);
    stderrText = testing::internal::GetCapturedStderr();
  }
  std::string problemText() {
    std::string text;
    for (const Problem& p : authoringSession.problems) text += formatProblem(p) + "\n";
    return text;
  }

  ScopedTempDir dir;
  play_loop::Loop loop{1.0f};
  std::string stderrText;
};

TEST_F(Live, ReloadShowsTheNewValuesOnTheNextFrame) {
  frame();
  frame();
  EXPECT_EQ(seen(), 1.0f);
  EXPECT_FALSE(loop.resync) << "an ordinary frame";
  writeTextFile("fx/a.txt", description(brightness + "float seen = 2;\n"));
  pressF5();
  EXPECT_EQ(seen(), 2.0f);
  EXPECT_TRUE(authoringSession.problems.empty()) << problemText();
  EXPECT_TRUE(loop.resync) << "a reload";

  // A syntax error: the old production plays on and the message is shown.
  writeTextFile("fx/a.txt", description(brightness + "float seen = 3;\nseen = tme;\n"));
  pressF5();
  EXPECT_EQ(seen(), 2.0f);
  ASSERT_EQ(authoringSession.problems.size(), 1u);
  EXPECT_EQ(authoringSession.problems[0].file, "fx/a.txt");
  // The editor's place of "tme" in the file: line 13 (the header is line 1), column 8.
  EXPECT_EQ(authoringSession.problems[0].place.line, 13);
  EXPECT_EQ(authoringSession.problems[0].place.column, 8);
  EXPECT_EQ(problemText().rfind("fx/a.txt:13:8: error: ", 0), 0u) << problemText();
  EXPECT_NE(problemText().find(": error: "), std::string::npos);
  EXPECT_NE(stderrText.find("fx/a.txt:"), std::string::npos) << stderrText;
  frame();
  EXPECT_EQ(seen(), 2.0f);

  // A variable the effect reads on every frame is missing: the reading finds
  // it, and the production that plays draws this frame.
  writeTextFile("fx/a.txt", description("float seen = 5;\n"));
  pressF5();
  EXPECT_EQ(seen(), 2.0f);
  EXPECT_EQ(value("time"), loop.clock.demoTime) << "this frame drawn by the production that plays";
  EXPECT_EQ(problemText(), "fx/a.txt:1:8: error: variable 'kirkkaus' not found: the code 'spektrometri' reads it as "
                           "float on every frame\n");

  // A missing file, named by the timeline.
  writeTextFile("timeline.txt", "name = fx/a.txt start = 0 end = 100\nname = fx/b.txt start = 0 end = 5\n");
  writeTextFile("fx/a.txt", description(brightness + "float seen = 6;\n"));
  pressF5();
  EXPECT_EQ(seen(), 2.0f);
  EXPECT_EQ(problemText(), "timeline.txt:2: error: 'fx/b.txt' not found\n");

  // Fixed: the problems go and the new values come.
  writeTextFile("timeline.txt", "name = fx/a.txt start = 0 end = 100\n");
  pressF5();
  EXPECT_EQ(seen(), 6.0f);
  EXPECT_TRUE(authoringSession.problems.empty()) << problemText();
}

// Two layers where one list, layerTexture, has a single item: the reading
// passes (every variable is declared, of the type read), the new
// production's first frame reads past the list's end. The production that
// played comes back and draws this frame again.
TEST_F(Live, AFailedTrialFrameIsDrawnAgainByTheProductionThatPlayed) {
  frame();
  writeTextFile("timeline.txt", "name = fx/a.txt start = 0 end = 100\nname = fx/b.txt start = 0 end = 100\n");
  writeTextFile("fx/a.txt", description(brightness + "float seen = 2;\n"));
  writeTextFile("fx/b.txt",
                "code = layer\n"
                "int numLayers = 2;\n"
                "int clearScreen = 0;\n"
                "vec3 cameraPos = vec3(0, 0, 1);\n"
                "vec3 cameraLookAt = vec3(0, 0, 0);\n"
                "vec3 layerPos[2];\nvec3 layerScale[2];\nvec3 layerRot[2];\n"
                "vec3 layerBL[2];\nvec3 layerBR[2];\nvec3 layerTL[2];\nvec3 layerTR[2];\n"
                "int layerBlendMode[2];\n"
                "vec3 layerColor[2];\n"
                "float layerAlpha[2];\n"
                "int layerClear[2];\n"
                "texture layerTexture = textureMake(\"musta\", 4, 4);\n"
                "int layer3D[2];\n");
  pressF5();
  EXPECT_EQ(seen(), 1.0f) << "the production that played is back";
  EXPECT_EQ(value("time"), loop.clock.demoTime) << "this frame drawn again by it";
  EXPECT_EQ(problemText(), "fx/b.txt:17:9: error: the code 'layer' reads item 1 of 'layerTexture', which does not have "
                           "it (a play ends with \"Index out of range\")\n");
}

// A reload reads the whole production as the check does, whatever plays
// now: a section that starts later with a misspelt variable, a declaration of
// another type than its code reads, statements that do not parse, a file it
// names that is missing; each keeps the running production and says so with
// the check's own lines. The check, run on the same files, gives exactly
// those errors.
TEST_F(Live, AReloadFailsOnWhatTheCheckFailsInASectionNotPlaying) {
  struct Case {
    const char* what;
    std::string later;  // what fx/b.txt, at 200 s, has after the code's variables
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"a misspelt variable",
       "float kirkaus = 200;\n",
       {"fx/b.txt:11:7: error: 'kirkaus' — did you mean 'kirkkaus'? variable 'kirkkaus' not found: the code "
        "'spektrometri' reads it as float on every frame"}},
      {"a declaration of another type",
       "int kirkkaus = 200;\n",
       {"fx/b.txt:11:5: error: 'kirkkaus' is int, but the code 'spektrometri' reads it as float: a play leaves the "
        "effect's own value in its place, unchanged by the script"}},
      {"two statements that do not parse",
       brightness + "x = 1;\ny = 2;\n",
       {"fx/b.txt:12:1: error: Undefined parameter x.", "fx/b.txt:13:1: error: Undefined parameter y."}},
      {"a missing curve", brightness + "curve path = \"curves/gone.crv\";\n",
       {"fx/b.txt:12:14: error: 'curves/gone.crv' not found"}},
  };
  writeTextFile("demo.qrn", "config = config.txt\ntimeline = timeline.txt\n");
  writeTextFile("config.txt", "[config]\nresolution 256 144\ndialog 0\nmusic 0\n");
  writeTextFile("timeline.txt", "name = fx/a.txt start = 0 end = 100\nname = fx/b.txt start = 200 end = 250\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeTextFile("fx/a.txt", description(brightness + "float seen = 2;\n"));
    writeTextFile("fx/b.txt", description(c.later));
    pressF5();
    EXPECT_EQ(seen(), 1.0f) << "the running production plays on";
    std::vector<std::string> reloadLines;
    for (const Problem& p : authoringSession.problems) reloadLines.push_back(formatProblem(p));
    EXPECT_EQ(reloadLines, c.problems);

    std::vector<std::string> checkErrors;
    std::remove("check.out");
    ProcessResult check = runProcess({binaryDir() + "/app/quorin", "--check"}, 120.0, "check.out");
    std::istringstream out(readTextFile("check.out"));
    for (std::string line; std::getline(out, line);) {
      if (line.find(": error: ") != std::string::npos) checkErrors.push_back(line);
    }
    EXPECT_EQ(check.exitStatus, 1);
    std::sort(reloadLines.begin(), reloadLines.end());
    EXPECT_EQ(checkErrors, reloadLines) << readTextFile("check.out");
  }
  writeTextFile("fx/b.txt", description(brightness));
  pressF5();
  EXPECT_TRUE(authoringSession.problems.empty()) << problemText();
  EXPECT_EQ(seen(), 2.0f);
}

// A reload that loads a JPEG, a PNG and a material says only that it is done:
// its reading of the descriptions loads no resources and keeps quiet.
TEST_F(Live, AReloadWithPicturesAndAMaterialPrintsOnlyDone) {
  writeBytes("pic.jpg", solidRgbJpeg(4, 4, 200, 100, 50));
  writeBytes("pic.png", encodeRgbaPng(2, 2, std::vector<uint8_t>(16, 255)));
  writeTextFile("gold.mat", "diffuse = 1,0.75,0.35\ntexture = pic.jpg\ntextureBump = pic.png\n");
  writeTextFile("fx/a.txt", description(brightness + "float seen = 2;\n"
                                        "texture j = textureLoad(\"pic.jpg\");\n"
                                        "texture p = textureLoad(\"pic.png\");\n"
                                        "material m = \"gold.mat\";\n"));
  pressF5();
  EXPECT_EQ(seen(), 2.0f) << problemText();
  ASSERT_EQ(stderrText.rfind("reload: done", 0), 0u) << stderrText;
  EXPECT_EQ(stderrText.find('\n'), stderrText.size() - 1) << stderrText;
}

// "reload 1": a saved file (here a new one renamed over it) reloads on the
// frame that hears of it, which waits the settling time out rather than
// leave it to the next frame; the reload line says how long the reload took
// and how long after the save its picture came.
TEST_F(Live, ASavedFileReloadsOnTheFrameThatHearsOfIt) {
  startAuthoringSession("timeline.txt", true);  // "reload 1"
  frame();
  writeTextFile("fx/a.txt.new", description(brightness + "float seen = 7.5;\n"));
  std::rename("fx/a.txt.new", "fx/a.txt");
  testing::internal::CaptureStderr();
  frame();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(seen(), 7.5f);
  EXPECT_TRUE(std::regex_match(said, std::regex("reload: done in [0-9]+ ms \\([0-9]+ ms after the save\\)\n"))) << said;
  frame();
  frame(1000);
  EXPECT_FALSE(loop.resync) << "taken once";
}

// Sets a file's modification time back, as if it had not been written.
void setModified(const char* name, const struct timespec& modified) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, modified};
  utimensat(AT_FDCWD, name, times, 0);
}

struct timespec modifiedTime(const char* name) {
  struct stat info {};
  stat(name, &info);
  return info.st_mtim;
}

void writeTriangle(const char* name, float x) {
  writeLwoFile(name, {{{x, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}}}, nullptr);
}

float firstMeshX(const Effect& effect) {
  Mesh* mesh = nullptr;
  if (!getMesh(effect.script, "m", &mesh, 0) || !mesh || mesh->vertices.empty()) return -1.0f;
  return mesh->vertices[0].position.x;
}

// One point at x: "key, tension, x, y, z".
void writeCurve(const char* name, int x) { writeTextFile(name, "0,0," + std::to_string(x) + ",0,0\n"); }

float firstCurveX(const Effect& effect) {
  const Curve* curve = readCurve(effect.script, "c");
  return curve && !curve->points.empty() ? curve->points[0].x : -1.0f;
}

// A reload keeps the pictures, meshes and curves whose files did not
// change: the running production's texture itself, and the mesh and curve as
// they were made even when the file's bytes changed behind an unchanged stamp
// (same file, size and time), which shows it was not read. A file whose
// stamp changed is read.
TEST_F(Live, AReloadKeepsUnchangedPicturesMeshesAndCurves) {
  const std::string resources = "texture p = textureLoad(\"pic.png\");\n"
                                "mesh m = \"m.lwo\";\n"
                                "curve c = \"c.crv\";\n";
  writeBytes("pic.png", encodeRgbaPng(2, 2, std::vector<uint8_t>(16, 255)));
  writeTriangle("m.lwo", 1.0f);
  writeCurve("c.crv", 1);
  writeTextFile("fx/a.txt", description(brightness + "float seen = 2;\n" + resources));
  pressF5();
  ASSERT_EQ(seen(), 2.0f) << problemText();
  ASSERT_NE(findTexture("pic.png"), nullptr);
  const GLuint picture = findTexture("pic.png")->id;
  EXPECT_EQ(firstMeshX(*effects.timeline[0]), 1.0f);
  EXPECT_EQ(firstCurveX(*effects.timeline[0]), 1.0f);

  const struct timespec meshTime = modifiedTime("m.lwo");
  const struct timespec curveTime = modifiedTime("c.crv");
  writeTriangle("m.lwo", 2.0f);
  writeCurve("c.crv", 2);
  setModified("m.lwo", meshTime);
  setModified("c.crv", curveTime);
  writeTextFile("fx/a.txt", description(brightness + "float seen = 3;\n" + resources));
  pressF5();
  ASSERT_EQ(seen(), 3.0f) << problemText();
  EXPECT_EQ(findTexture("pic.png")->id, picture) << "the picture kept";
  EXPECT_EQ(firstMeshX(*effects.timeline[0]), 1.0f) << "the mesh kept, its file not read";
  EXPECT_EQ(firstCurveX(*effects.timeline[0]), 1.0f) << "the curve kept, its file not read";
  const std::vector<std::string> watched = [] {
    std::vector<std::string> names;
    for (const FileRead& read : productionOutline().files) names.push_back(read.name);
    return names;
  }();
  EXPECT_NE(std::find(watched.begin(), watched.end(), "pic.png"), watched.end()) << "a kept file is still watched";
  EXPECT_NE(std::find(watched.begin(), watched.end(), "m.lwo"), watched.end());
  EXPECT_NE(std::find(watched.begin(), watched.end(), "c.crv"), watched.end());

  setModified("m.lwo", {meshTime.tv_sec + 1, meshTime.tv_nsec});
  setModified("c.crv", {curveTime.tv_sec + 1, curveTime.tv_nsec});
  writeBytes("pic.png", encodeRgbaPng(4, 4, std::vector<uint8_t>(64, 255)));
  pressF5();
  EXPECT_TRUE(authoringSession.problems.empty()) << problemText();
  EXPECT_NE(findTexture("pic.png")->id, picture) << "a changed picture read again";
  EXPECT_EQ(firstMeshX(*effects.timeline[0]), 2.0f) << "a changed mesh read again";
  EXPECT_EQ(firstCurveX(*effects.timeline[0]), 2.0f) << "a changed curve read again";

  // A reload that fails once loaded (a variable missing) gives back the
  // picture both held, alive.
  const GLuint second = findTexture("pic.png")->id;
  writeTextFile("fx/a.txt", description("float seen = 4;\ntexture p = textureLoad(\"pic.png\");\n"));
  pressF5();
  ASSERT_FALSE(authoringSession.problems.empty());
  EXPECT_EQ(seen(), 3.0f);
  EXPECT_EQ(findTexture("pic.png")->id, second);
  EXPECT_TRUE(glIsTexture(second));
}

// Freed memory the allocator keeps for later is given back first, so that
// only memory still in use counts.
size_t residentBytes() {
  malloc_trim(0);
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  long pages = 0, resident = 0;
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Each reload makes a 512 x 512 texture (a megabyte) and a new instance; the
// old ones go.
TEST_F(Live, HundredReloadsKeepMemoryFlat) {
  writeTextFile("fx/a.txt", description(brightness + "float seen = 1;\ntexture t = textureMake(\"big\", 512, 512);\n"));
  for (int i = 0; i < 10; ++i) pressF5();
  ASSERT_TRUE(authoringSession.problems.empty()) << problemText();
  size_t before = residentBytes();
  for (int i = 0; i < 100; ++i) pressF5();
  size_t after = residentBytes();
  EXPECT_TRUE(authoringSession.problems.empty()) << problemText();
#ifdef __SANITIZE_ADDRESS__
  // Freed memory waits in the sanitizer's quarantine, so the resident size
  // says nothing here; the normal build checks it.
  (void)before;
  (void)after;
#else
  EXPECT_LT(after, before + 4u * 1024u * 1024u) << "resident " << before << " -> " << after;
#endif
  EXPECT_NE(findTexture("big"), nullptr);
  std::printf("resident size over 100 reloads: %.1f MiB -> %.1f MiB\n", before / 1048576.0, after / 1048576.0);
}

TEST(LoopSwitch, Table) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    const char* message;
  };
  const Case cases[] = {
      {{"--loop", "10", "12.5"}, true, ""},
      {{"--from", "11", "--loop", "10", "12"}, true, ""},
      {{"--loop", "12", "10"}, false, "--loop 12 10: A and B must be seconds, 0 or more, with A before B"},
      {{"--loop", "1"}, false, "--loop needs two values, A and B in seconds (quorin --help lists the switches)"},
      {{"--loop", "a", "2"}, false, "--loop a 2: A and B must be seconds, 0 or more, with A before B"},
      {{"--bench", "--loop", "1", "2"}, false, "--loop goes with a play, not with --capture, --video or --bench"},
  };
  for (const Case& c : cases) {
    RunOptions options;
    std::string message;
    EXPECT_EQ(parseRunOptions(c.args, options, message), c.ok) << c.args[0];
    EXPECT_EQ(message, c.message);
    if (c.ok) {
      EXPECT_TRUE(options.hasLoop);
    }
  }
}

}  // namespace
