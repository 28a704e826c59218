// The sample production played whole, headless, from its pack alone: a
// capture of one frame a second over the whole timeline at 256 x 144, and
// the per-effect benchmark over the same frames (not under the sanitizers).
// Checked: no fatal or missing-file message, every effect code instantiated
// and rendered, no black frame while the timeline shows something, golden
// frames, and the same frames from the loose files as from the pack.
//
// Golden frames are compared by PSNR over RGB, at least goldenPsnr dB. A
// different Mesa rasterises edges, smooth lines and blends a little
// differently: such changes touch few pixels or move many by a level or
// two, and cost a few dB at most; a missing effect, a wrong colour or a
// moved camera costs far more. A per-pixel threshold would fail on the
// first edge that moved. After a deliberate change the references are
// rewritten by scripts/golden.sh.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr double goldenPsnr = 30.0;
// Under the sanitizers the capture alone runs: it draws every effect, and
// the benchmark would only time the same work again.
#ifdef QUORIN_SANITIZED
constexpr bool runBenchmark = false;
#else
constexpr bool runBenchmark = true;
#endif
// The chosen times: one in each kind of scene.
const int goldenSeconds[] = {12, 30, 52, 72, 95, 115, 138, 160, 182, 200, 222, 245, 266, 285};

const char* const allCodes[] = {"spektrometri", "basicmesh", "glow",    "layer",  "sorver",  "sorverBreak",
                                "text",         "bumpheight", "motion", "springy", "springer", "breaker",
                                "curvex",       "box",       "meshi",   "twist",  "cubetube", "projectioner"};

std::string sourceDir() { return std::getenv("QUORIN_SOURCE_DIR"); }
std::string binaryDir() { return std::getenv("QUORIN_BINARY_DIR"); }

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

bool readPng(const std::string& path, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  bool ok = png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr);
  png_image_free(&image);
  return ok;
}

bool writePng(const std::string& path, const Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(), 0, nullptr);
}

// 10 log10(255^2 / mean squared error); infinite for equal pictures.
double psnr(const Picture& a, const Picture& b) {
  if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 0.0;
  double sum = 0.0;
  for (size_t i = 0; i < a.rgb.size(); ++i) {
    double d = static_cast<double>(a.rgb[i]) - b.rgb[i];
    sum += d * d;
  }
  double mse = sum / a.rgb.size();
  return mse == 0.0 ? INFINITY : 10.0 * std::log10(255.0 * 255.0 / mse);
}

std::string frameName(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06d.png", index);
  return name;
}

// One capture and one benchmark of the whole production, shared by the tests.
class Production : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new ScopedTempDir();
    fs::create_directories("pack");
    fs::copy_file(binaryDir() + "/production/datapack.dat", "pack/datapack.dat");
    fs::current_path("pack");
    const std::string quorin = binaryDir() + "/app/quorin";
    capture = runProcess({quorin, "--capture", "../frames", "--fps", "1", "--size", "256x144"}, 900.0, "../capture.log");
    if (runBenchmark) {
      bench = runProcess({quorin, "--bench", "--fps", "1", "--size", "256x144", "--bench-csv", "../bench.csv"}, 900.0,
                         "../bench.log");
    }
    fs::current_path("..");
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  static ScopedTempDir* dir;
  static ProcessResult capture, bench;
};

ScopedTempDir* Production::dir = nullptr;
ProcessResult Production::capture;
ProcessResult Production::bench;

TEST_F(Production, PlaysToTheEndWithoutAnErrorMessage) {
  for (const char* log : {"capture.log", "bench.log"}) {
    if (!fs::exists(log)) continue;
    std::string text = readTextFile(log);
    EXPECT_EQ(text.find("rror"), std::string::npos) << log << ":\n" << text;
    EXPECT_EQ(text.find("Missing variable"), std::string::npos) << log << ":\n" << text;
  }
  EXPECT_EQ(capture.exitStatus, 0) << readTextFile("capture.log");
  if (runBenchmark) {
    EXPECT_EQ(bench.exitStatus, 0) << readTextFile("bench.log");
  }
  EXPECT_TRUE(fs::exists("frames/" + frameName(295)));
  EXPECT_FALSE(fs::exists("frames/" + frameName(296)));
}

// Read from the benchmark's table, which the sanitized build does not make.
#ifndef QUORIN_SANITIZED
TEST_F(Production, RendersEveryEffectCode) {
  std::string csv = readTextFile("bench.csv");
  std::set<std::string> rendered;
  for (const char* code : allCodes) {
    // Rows read "file","code",frames,...; a row with frames counts.
    std::string field = std::string(",\"") + code + "\",";
    size_t at = csv.find(field);
    if (at != std::string::npos && csv.compare(at + field.size(), 2, "0,") != 0) rendered.insert(code);
    EXPECT_TRUE(rendered.count(code)) << code << " never rendered:\n" << csv;
  }
}
#endif

// Fade-in and fade-out aside, every frame shows something.
TEST_F(Production, NoFrameIsBlack) {
  for (int second = 1; second <= 293; ++second) {
    Picture frame;
    ASSERT_TRUE(readPng("frames/" + frameName(second), frame)) << second;
    int brightest = 0;
    for (uint8_t v : frame.rgb) brightest = std::max<int>(brightest, v);
    EXPECT_GT(brightest, 24) << "the frame at " << second << " s is black";
  }
}

TEST_F(Production, MatchesTheGoldenFrames) {
  const std::string golden = sourceDir() + "/tests/production/golden/";
  const bool update = std::getenv("QUORIN_UPDATE_GOLDEN") != nullptr;
  for (int second : goldenSeconds) {
    std::string name = frameName(second);
    Picture frame, reference;
    ASSERT_TRUE(readPng("frames/" + name, frame)) << name;
    if (update) {
      ASSERT_TRUE(writePng(golden + name, frame)) << golden + name;
      continue;
    }
    ASSERT_TRUE(readPng(golden + name, reference)) << "no reference " << golden + name;
    EXPECT_GE(psnr(frame, reference), goldenPsnr) << "the frame at " << second << " s differs from " << golden + name;
  }
}

// Loose files beat the pack; with the same bytes they give the same frames.
// The preflight over the whole production at 160x90 and 10 frames a second
// (about 40 s on two cores, 2960 frames; swarms step once a frame, and at
// fewer frames a second they fly apart where a play's gather into a white
// ball): no run-time error, no variable that
// turns NaN and no picture rule broken, so a change that blows a scene out,
// blacks it or stills it fails here, naming the timeline line and the rule.
TEST_F(Production, PassesThePreflight) {
  fs::current_path("pack");
  ProcessResult run = runProcess({binaryDir() + "/app/quorin", "--preflight", "--json", "--size", "160x90", "--fps",
                                  "10"},
                                 600.0, "../preflight.log");
  fs::current_path("..");
  std::string log = readTextFile("preflight.log");
  std::set<std::string> found;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    size_t kind = line.find("\"kind\":\"");
    if (kind == std::string::npos) continue;
    size_t file = line.find("\"file\":\"") + 8;
    size_t number = line.find("\"line\":") + 7;
    std::string name = line.substr(file, line.find('"', file) - file) + ":" +
                       std::to_string(std::atoi(line.c_str() + number));
    kind += 8;
    found.insert(name + " " + line.substr(kind, line.find('"', kind) - kind));
  }
  EXPECT_EQ(found, std::set<std::string>{}) << log;
  EXPECT_EQ(run.exitStatus, 0) << log;
  EXPECT_NE(log.find("\"scene\":\"backdrop, tentacle, glow, crossfade\""), std::string::npos) << log;
}

TEST_F(Production, LooseFilesPlayLikeThePack) {
  fs::current_path(binaryDir() + "/production");
  const std::string quorin = binaryDir() + "/app/quorin";
  for (int second : {72}) {
    std::string out = dir->path() + "/loose" + std::to_string(second);
    ProcessResult run = runProcess({quorin, "--capture", out, "--fps", "1", "--from", std::to_string(second), "--to",
                                    std::to_string(second + 1), "--size", "256x144"},
                                   300.0, dir->path() + "/loose.log");
    ASSERT_EQ(run.exitStatus, 0) << readTextFile(dir->path() + "/loose.log");
  }
  fs::current_path(dir->path());
  // A capture from the pack that starts at the same second.
  fs::current_path("pack");
  for (int second : {72}) {
    std::string out = dir->path() + "/packed" + std::to_string(second);
    ASSERT_EQ(runProcess({binaryDir() + "/app/quorin", "--capture", out, "--fps", "1", "--from",
                          std::to_string(second), "--to", std::to_string(second + 1), "--size", "256x144"},
                         300.0, dir->path() + "/packed.log")
                  .exitStatus,
              0);
    EXPECT_EQ(readBytes(out + "/frame_000000.png"), readBytes(dir->path() + "/loose" + std::to_string(second) +
                                                              "/frame_000000.png"))
        << second;
  }
  fs::current_path(dir->path());
}

}  // namespace
