// Frame-exact capture, the video pipe, the benchmark and the program's
// switches: the real program, headless, on a small production (the spectrum
// fan and a lit mask) with a short generated soundtrack.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/process.h"
#include "runtime/capture/capture.h"
#include "runtime/files/datapack.h"
#include "runtime/music/music.h"
#include "runtime/run_options.h"
#include "tests/music/music_fixtures.h"
#include "tests/support/run_process.h"
#include "tests/support/skip.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string binaryDir() {
  const char* dir = std::getenv("QUORIN_BINARY_DIR");
  return dir ? dir : ".";
}

std::string quorin() { return binaryDir() + "/app/quorin"; }

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fixture's text files with the mask mesh and 20 s of the project's music.
void makeProduction() {
  const char* source = std::getenv("QUORIN_SOURCE_DIR");
  fs::copy(std::string(source ? source : ".") + "/tests/runtime/fixtures/capture", ".", fs::copy_options::recursive);
  fs::create_directories("duvova/meshes");
  ASSERT_EQ(runProcess({binaryDir() + "/tools/make_mask", "duvova/meshes/naamari_meta_open.lwo"}, 60.0, "gen.log")
                .exitStatus,
            0);
  ASSERT_EQ(
      runProcess({binaryDir() + "/tools/make_music", "--seconds", "20", "duvova/dodazovar.mp3"}, 120.0, "gen.log")
          .exitStatus,
      0);
}

ProcessResult runQuorin(std::vector<std::string> args, const std::string& log = "run.log") {
  args.insert(args.begin(), quorin());
  std::remove(log.c_str());
  return runProcess(args, 120.0, log);
}

size_t countFrames(const std::string& dir) {
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().rfind("frame_", 0) == 0) ++count;
  }
  return count;
}

// Bytes 40..43 of a plain 44-byte WAV header: the size of the samples.
uint32_t wavDataBytes(const std::string& wav) {
  if (wav.size() < 44) return 0;
  return static_cast<uint32_t>(static_cast<uint8_t>(wav[40]) | static_cast<uint8_t>(wav[41]) << 8 |
                               static_cast<uint8_t>(wav[42]) << 16 | static_cast<uint8_t>(wav[43]) << 24);
}

class Capture : public ::testing::Test {
 protected:
  void SetUp() override { makeProduction(); }
  ScopedTempDir dir;
};

TEST_F(Capture, TwoCapturesOfTheSameRangeAreByteIdentical) {
  for (const char* out : {"a", "b"}) {
    ProcessResult run = runQuorin({"--capture", out, "--fps", "30", "--to", "2", "--size", "256x144"});
    ASSERT_EQ(run.exitStatus, 0) << readTextFile("run.log");
  }
  EXPECT_EQ(countFrames("a"), 60u);
  EXPECT_TRUE(fs::exists("a/frame_000059.png"));
  for (const auto& entry : fs::directory_iterator("a")) {
    std::string name = entry.path().filename().string();
    EXPECT_EQ(readBytes("a/" + name), readBytes("b/" + name)) << name;
  }
  // 2 s of 16-bit stereo at 44.1 kHz.
  EXPECT_EQ(wavDataBytes(readBytes("a/soundtrack.wav")), 2u * 44100u * 2u * 2u);
}

// A folder that holds an earlier capture's frames is refused (old frames
// beside new ones would read as one capture); --overwrite removes them first.
TEST_F(Capture, AFolderOfEarlierFramesNeedsOverwrite) {
  const std::vector<std::string> capture = {"--capture", "out", "--fps", "10", "--to", "0.5", "--size", "64x36"};
  ASSERT_EQ(runQuorin(capture).exitStatus, 0) << readTextFile("run.log");
  writeTextFile("out/frame_000999.png", "from a longer capture");
  writeTextFile("out/notes.txt", "the author's");
  ProcessResult refused = runQuorin(capture);
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_NE(readTextFile("run.log").find("--capture out: the folder holds 6 frames of an earlier capture "
                                         "(frame_*.png); add --overwrite to remove them first"),
            std::string::npos)
      << readTextFile("run.log");
  EXPECT_TRUE(fs::exists("out/frame_000999.png"));
  std::vector<std::string> overwrite = capture;
  overwrite.push_back("--overwrite");
  ASSERT_EQ(runQuorin(overwrite).exitStatus, 0) << readTextFile("run.log");
  EXPECT_EQ(countFrames("out"), 5u);
  EXPECT_FALSE(fs::exists("out/frame_000999.png"));
  EXPECT_TRUE(fs::exists("out/notes.txt")) << "only frames go";
}

// "demoEndTime S": a capture without --to ends there, and --to may not pass it.
TEST_F(Capture, TheConfiguredEndEndsACapture) {
  std::ofstream("config.txt", std::ios::app) << "demoEndTime 1.5\n";
  ASSERT_EQ(runQuorin({"--capture", "out", "--fps", "10", "--size", "64x36"}).exitStatus, 0) << readTextFile("run.log");
  EXPECT_EQ(countFrames("out"), 15u);
  EXPECT_EQ(runQuorin({"--bench", "--to", "3"}).exitStatus, 2);
  EXPECT_NE(readTextFile("run.log").find("--to 3: the production ends at 1.5 s"), std::string::npos)
      << readTextFile("run.log");
}

TEST_F(Capture, AFrameEqualsTheFirstFrameOfACaptureStartingAtItsTime) {
  // The lit mask (60 s to 90 s) depends on the time alone.
  ASSERT_EQ(runQuorin({"--capture", "long", "--fps", "10", "--from", "60", "--to", "61", "--size", "256x144"})
                .exitStatus,
            0);
  ASSERT_EQ(runQuorin({"--capture", "late", "--fps", "10", "--from", "60.5", "--to", "61", "--size", "256x144"})
                .exitStatus,
            0);
  EXPECT_EQ(countFrames("long"), 10u);
  EXPECT_EQ(readBytes("long/frame_000005.png"), readBytes("late/frame_000000.png"));
  EXPECT_NE(readBytes("long/frame_000000.png"), readBytes("late/frame_000000.png"));
}

// Frame k does not depend on where the capture started, on a 22.05 kHz
// soundtrack too: the spectrum and the WAV come from one decoding from the
// first frame, never from a seek.
TEST_F(Capture, AFrameIsTheSameWhereverTheCaptureStarted) {
  DataBuffer mp3 = encodeFixture(musicAt(22050, 1, 3.0), 64);
  std::ofstream("duvova/dodazovar.mp3", std::ios::binary).write(reinterpret_cast<const char*>(mp3.data()),
                                                                static_cast<std::streamsize>(mp3.size()));
  ASSERT_EQ(runQuorin({"--capture", "zero", "--fps", "10", "--to", "2.5", "--size", "256x144"}).exitStatus, 0);
  ASSERT_EQ(
      runQuorin({"--capture", "one", "--fps", "10", "--from", "1", "--to", "2.5", "--size", "256x144"}).exitStatus, 0);
  ASSERT_EQ(countFrames("one"), 15u);
  for (int k = 0; k < 15; ++k) {
    char zero[32], one[32];
    std::snprintf(zero, sizeof zero, "zero/frame_%06d.png", k + 10);
    std::snprintf(one, sizeof one, "one/frame_%06d.png", k);
    EXPECT_EQ(readBytes(zero), readBytes(one)) << "frame " << k + 10 << " of a capture from 0 s";
  }
  const std::string fromZero = readBytes("zero/soundtrack.wav"), fromOne = readBytes("one/soundtrack.wav");
  ASSERT_EQ(wavDataBytes(fromOne), 22050u * 3u);  // 1.5 s of 16-bit mono
  EXPECT_EQ(fromZero.substr(44 + 22050 * 2), fromOne.substr(44));
}

TEST_F(Capture, TheSoundtrackIsTheMusicFromTheStartSampleOn) {
  ASSERT_EQ(runQuorin({"--capture", "out", "--fps", "5", "--from", "10", "--to", "11", "--size", "64x36"}).exitStatus,
            0);
  std::string wav = readBytes("out/soundtrack.wav");
  ASSERT_EQ(wavDataBytes(wav), 44100u * 4u);
  // The same samples through the music channel's own streaming decoder and seek.
  DataBuffer mp3;
  std::string bytes = readBytes("duvova/dodazovar.mp3");
  mp3.assign(bytes.begin(), bytes.end());
  useSteppedSoundOutput();
  createSoundSystem();
  ASSERT_EQ(createMusicStream(mp3), SoundResult::ok);
  ASSERT_EQ(playMusicPaused(), SoundResult::ok);
  const int count = 4096;
  int worst = 0;
  bool heard = false;
  for (int block = 0; block < 8; ++block) {
    int64_t first = 10 * 44100 + block * 5000;
    setChannelPositionFrames(first + count);
    float left[count], right[count];
    ASSERT_TRUE(channelSamples(left, count, 0));
    ASSERT_TRUE(channelSamples(right, count, 1));
    for (int i = 0; i < count; ++i) {
      size_t at = 44 + static_cast<size_t>(first - 10 * 44100 + i) * 4;
      int16_t l = static_cast<int16_t>(static_cast<uint8_t>(wav[at]) | static_cast<uint8_t>(wav[at + 1]) << 8);
      int16_t r = static_cast<int16_t>(static_cast<uint8_t>(wav[at + 2]) | static_cast<uint8_t>(wav[at + 3]) << 8);
      heard = heard || l != 0;
      worst = std::max(worst, std::abs(l - static_cast<int>(std::lrint(left[i] * 32767.0f))));
      worst = std::max(worst, std::abs(r - static_cast<int>(std::lrint(right[i] * 32767.0f))));
    }
  }
  releaseSoundSystem();
  EXPECT_TRUE(heard) << "the music at 10 s is silent: the comparison would prove nothing";
  EXPECT_LE(worst, 1) << "the soundtrack is not the music from sample 10 x rate on";
}

TEST_F(Capture, VideoHasPictureAndSoundOfTheRightLength) {
  if (platform::findProgram("ffprobe").empty()) SKIP_OUTSIDE_CI("no ffprobe");
  ASSERT_EQ(runQuorin({"--video", "clip.mp4", "--fps", "30", "--to", "2", "--size", "128x72"}).exitStatus, 0)
      << readTextFile("run.log");
  EXPECT_FALSE(fs::exists("frame_000000.png"));
  EXPECT_EQ(readTextFile("run.log").find("PNG"), std::string::npos) << "no PNG was written";
  EXPECT_NE(readTextFile("run.log").find("capture: written: video clip.mp4\n"), std::string::npos)
      << readTextFile("run.log");
  ASSERT_EQ(runProcess({platform::findProgram("ffprobe"), "-v", "error", "-show_entries",
                        "stream=codec_type,codec_name,duration", "-of", "csv=p=0", "clip.mp4"},
                       60.0, "probe.log")
                .exitStatus,
            0);
  std::string probe = readTextFile("probe.log");
  // Lines "codec,type,duration"; AAC frames may round the sound's end a little.
  auto duration = [&probe](const std::string& prefix) {
    size_t at = probe.find(prefix);
    return at == std::string::npos ? -1.0 : std::atof(probe.c_str() + at + prefix.size());
  };
  EXPECT_NEAR(duration("h264,video,"), 2.0, 0.001) << probe;
  EXPECT_NEAR(duration("aac,audio,"), 2.0, 0.05) << probe;
}

TEST_F(Capture, VideoWithoutTheEncoderFailsCleanly) {
  std::string log = "nopath.log";
  const char* path = std::getenv("PATH");
  std::string saved = path ? path : "";
  setenv("PATH", "/nonexistent", 1);
  ProcessResult run = runQuorin({"--video", "clip.mp4", "--to", "1", "--size", "64x36"}, log);
  setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(readTextFile(log).find("ffmpeg"), std::string::npos) << readTextFile(log);
  EXPECT_FALSE(fs::exists("clip.mp4"));
}

TEST_F(Capture, BenchPrintsARowPerActiveInstanceAndTheFrame) {
  ASSERT_EQ(runQuorin({"--bench", "--fps", "10", "--from", "59", "--to", "61", "--size", "256x144", "--bench-csv",
                       "bench.csv"})
                .exitStatus,
            0)
      << readTextFile("run.log");
  std::string table = readTextFile("run.log");
  EXPECT_NE(table.find("fx/spectrum.txt"), std::string::npos) << table;
  EXPECT_NE(table.find("basicmesh"), std::string::npos) << table;
  EXPECT_NE(table.find("frames per second"), std::string::npos) << table;
  std::string csv = readTextFile("bench.csv");
  EXPECT_NE(csv.find("\"fx/spectrum.txt\",\"spektrometri\",10,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\"fx/mask.txt\",\"basicmesh\",10,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\"(frame)\",\"\",20,"), std::string::npos) << csv;
  EXPECT_FALSE(fs::exists("frame_000000.png"));

  // Where the pixels go: the present draws the 256 x 144 window from "screen"
  // (one pass), 1.125 times the 256 x 128 frame, with no copy: both
  // effects leave the frame in "screen" (their "out"), the spectrum after
  // copying it into "back".
  EXPECT_NE(table.find("where the pixels go"), std::string::npos) << table;
  EXPECT_NE(csv.find("effect,code,frames,mean_ms,p95_ms,script_ms,shaded_x,passed_x,passes,copies\n"),
            std::string::npos)
      << csv;
  std::string present = csv.substr(csv.find("\"(present)\""));
  present = present.substr(0, present.find('\n'));
  EXPECT_NE(present.find(",1.1250,1.00,0.00"), std::string::npos) << present;
  std::string spectrum = csv.substr(csv.find("\"fx/spectrum.txt\""));
  spectrum = spectrum.substr(0, spectrum.find('\n'));
  EXPECT_NE(spectrum.find(",0.00,2.00"), std::string::npos) << spectrum;
}

// Frame k is written while S + k / N < E, in exact arithmetic on the times as
// written: as many frames as the soundtrack of [S, E) lasts, rounded up.
TEST(CaptureFrames, CountIsTheSoundtracksLengthInFrames) {
  struct Case {
    float from, to;
    int fps;
    long frames;
  };
  const Case cases[] = {
      {0.0f, 1.1f, 60, 66},       // 66 / 60 is 1.1: not before the end
      {0.0f, 1.1f, 30, 33},       //
      {0.0f, 1.101f, 60, 67},     // a millisecond more: frame 66 at 1.1 s is in
      {17.84f, 19.34f, 60, 90},   // times that floats do not hold exactly
      {0.1f, 0.3f, 10, 2},        // 0.1 + 0.2 is before 0.3 only in floating point
      {0.0f, 296.0f, 60, 17760},  // the whole production
      {295.99f, 296.0f, 60, 1},   // one frame at the start
      {2.0f, 2.0f, 60, 0},        // nothing to capture
      {0.0f, 0.001f, 1000, 1},    //
  };
  for (const Case& c : cases) {
    EXPECT_EQ(captureFrameCount(c.from, c.to, c.fps), c.frames) << c.from << " " << c.to << " " << c.fps;
    const double soundFrames = (std::llround(c.to * 1000.0) - std::llround(c.from * 1000.0)) * c.fps / 1000.0;
    EXPECT_EQ(c.frames, static_cast<long>(std::ceil(soundFrames - 1e-9))) << c.from << " " << c.to << " " << c.fps;
  }
}

// The real run: 66 frames beside a 1.1 s soundtrack, and a closing line that
// names what was written.
TEST_F(Capture, FramesAndSoundtrackEndTogetherAndTheLastLineNamesThem) {
  ASSERT_EQ(runQuorin({"--capture", "out", "--fps", "60", "--to", "1.1", "--size", "64x36"}).exitStatus, 0)
      << readTextFile("run.log");
  EXPECT_EQ(countFrames("out"), 66u);
  EXPECT_EQ(wavDataBytes(readBytes("out/soundtrack.wav")), 48510u * 2u * 2u);  // 1.1 s of 44.1 kHz stereo
  std::string log = readTextFile("run.log");
  EXPECT_NE(log.find("capture: written: frames out/frame_%06d.png, soundtrack out/soundtrack.wav\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("PNG encoding"), std::string::npos) << log;
  // The fixture has no text section: the glyph sets are not asked for, and
  // nothing is said of the glyph meshes it lacks.
  EXPECT_EQ(log.find("glyph"), std::string::npos) << log;
}

TEST_F(Capture, VideoIntoAMissingFolderNamesTheFolder) {
  ProcessResult run = runQuorin({"--video", "no/such/clip.mp4", "--to", "1", "--size", "64x36"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(readTextFile("run.log").find("--video no/such/clip.mp4: the folder no/such does not exist"),
            std::string::npos)
      << readTextFile("run.log");
}

TEST_F(Capture, AnUnwritableDirectoryEndsTheRunBeforeRendering) {
  writeTextFile("plain-file", "x");
  ProcessResult run = runQuorin({"--capture", "plain-file/frames", "--to", "1"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(readTextFile("run.log").find("--capture plain-file/frames"), std::string::npos) << readTextFile("run.log");
  EXPECT_EQ(readTextFile("run.log").find("capture:"), std::string::npos) << "nothing may be rendered";
}

// (arguments, part of the message, exit status)
struct BadSwitch {
  std::vector<std::string> args;
  const char* message;
  int status;
};

TEST(RunOptions, BadSwitchesGetAClearMessageAndANonZeroStatus) {
  const BadSwitch cases[] = {
      {{"--fps", "0", "--bench"}, "--fps 0: the frame rate must be a whole number", 2},
      {{"--bench", "--size", "12"}, "--size 12: the size must be WIDTHxHEIGHT", 2},
      {{"--from", "abc"}, "--from abc: the start must be a number of seconds", 2},
      {{"--bench", "--from", "20", "--to", "10"}, "--from must be before the end", 2},
      {{"--overwrite"}, "--overwrite goes with --capture DIR", 2},
      {{"--frobnicate"}, "unknown switch --frobnicate", 2},
      {{"--capture"}, "--capture needs a value", 2},
      {{"--fps", "30"}, "go with --capture, --video or --bench", 2},
      {{"--bench", "--capture", "x"}, "--bench writes nothing", 2},
  };
  ScopedTempDir dir;
  for (const BadSwitch& c : cases) {
    ProcessResult run = runQuorin(c.args);
    std::string log = readTextFile("run.log");
    EXPECT_EQ(run.exitStatus, c.status) << c.message;
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
  }
}

TEST(RunOptions, ClassicSwitchesKeepWorkingBesideTheNewOnes) {
  RunOptions options;
  std::string message;
  ASSERT_TRUE(parseRunOptions({"-window", "--from", "12.5", "-fps"}, options, message)) << message;
  EXPECT_EQ(options.mode, RunMode::play);
  EXPECT_TRUE(options.hasFrom);
  EXPECT_FLOAT_EQ(options.from, 12.5f);
  EXPECT_EQ(options.classicCommandLine, "-window -fps");

  RunOptions capture;
  ASSERT_TRUE(parseRunOptions({"--capture", "out", "--size", "640x360", "--fps", "24"}, capture, message));
  EXPECT_EQ(capture.mode, RunMode::capture);
  EXPECT_EQ(capture.width, 640);
  EXPECT_EQ(capture.height, 360);
  EXPECT_EQ(capture.fps, 24);
  EXPECT_FLOAT_EQ(capture.to, 296.0f);
  EXPECT_FALSE(capture.hasFrom);
}

TEST(RunOptions, HelpListsEverySwitch) {
  ScopedTempDir dir;
  ASSERT_EQ(runQuorin({"--help"}).exitStatus, 0);
  std::string help = readTextFile("run.log");
  for (const char* name : {"-window", "-fps", "--from", "--capture", "--video", "--bench", "--bench-csv", "--fps",
                           "--to", "--size", "--help"}) {
    EXPECT_NE(help.find(std::string("  ") + name + " "), std::string::npos) << name;
  }
}

}  // namespace
