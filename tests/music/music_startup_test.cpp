// The program's music: start-up from the music file, resync, pause, release,
// and what happens when the file is missing or broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "runtime/music/music.h"
#include "tests/music/music_fixtures.h"
#include "tests/support/skip.h"
#include "tests/support/temp_dir.h"

namespace {

void writeBytes(const std::string& path, const DataBuffer& data) {
  writeTextFile(path, std::string(data.begin(), data.end()));
}

class MusicStartupTest : public ::testing::Test {
 protected:
  void SetUp() override { clearFileRequestLog(); }
  void TearDown() override {
    releaseMusic();
    setMusicEnabled(true);
  }
  ScopedTempDir dir;
};

TEST_F(MusicStartupTest, PlaysTheMusicFile) {
  writeBytes(musicFileName, toneMp3(1000.0, 2.0, 0.0));
  startMusic();
  ASSERT_TRUE(musicPlaying());
  EXPECT_EQ(fileRequestLog(), std::vector<std::string>{"./duvova/dodazovar.mp3"});
  EXPECT_TRUE(waitFor([] { return channelPositionFrames() > 0; })) << "started unpaused";

  // A demo time of 60 s sets 60000 ms, past the end of this music.
  syncMusicTo(60.0f);
  EXPECT_GE(channelPositionFrames(), frameOfMs(60000));
  pauseMusic();
  int64_t held = channelPositionFrames();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(channelPositionFrames(), held);
  syncMusicTo(1.2345f);  // truncated to whole milliseconds
  EXPECT_EQ(channelPositionFrames(), frameOfMs(1234));
  resumeMusic();
  EXPECT_TRUE(waitFor([] { return channelPositionFrames() > frameOfMs(1234); })) << "resumed";

  releaseMusic();
  EXPECT_FALSE(musicPlaying());
  EXPECT_FALSE(soundSystemCreated());
}

// The run goes on without music, as with "music 0", after a message naming
// the file.
TEST_F(MusicStartupTest, MissingOrBrokenFileIsReportedAndTheRunGoesOn) {
  struct Case {
    const char* what;
    bool write;
    DataBuffer contents;
    const char* problem;
  };
  std::string text = "not music";
  const DataBuffer png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13};
  const Case cases[] = {
      {"missing", false, {}, "not found"},
      {"empty", true, {}, "is empty"},
      {"text", true, DataBuffer(text.begin(), text.end()),
       "holds no sound format it knows (it starts with bytes 6e 6f 74 20 6d 75 73 69)"},
      {"picture", true, png, "holds a PNG picture, not music it plays (MP3, WAV, FLAC, Ogg Vorbis or Opus)"},
  };
  for (const Case& c : cases) {
    setMusicEnabled(true);
    if (c.write) writeBytes(musicFileName, c.contents);
    testing::internal::CaptureStderr();
    startMusic();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(std::string("Music ./duvova/dodazovar.mp3 ") + c.problem), std::string::npos)
        << c.what << ": " << err;
    EXPECT_FALSE(musicPlaying()) << c.what;
    EXPECT_FALSE(musicEnabled()) << c.what;
    EXPECT_FALSE(soundSystemCreated()) << c.what;
    std::vector<float> values(spectrumBands, 7.0f);
    getSpectrum(values.data(), spectrumWindowHanning, spectrumBands, 0);
    for (float v : values) ASSERT_EQ(v, 7.0f) << c.what;
    syncMusicTo(5.0f);
    pauseMusic();
    resumeMusic();
    releaseMusic();
  }
}

TEST_F(MusicStartupTest, MusicOffCreatesNothing) {
  writeBytes(musicFileName, toneMp3(1000.0, 1.0, 0.0));
  setMusicEnabled(false);
  startMusic();
  EXPECT_FALSE(musicPlaying());
  EXPECT_FALSE(soundSystemCreated());
  EXPECT_TRUE(fileRequestLog().empty());
}

// SDL's disk driver stands in for a sound card: the device pulls the music
// through the callback on its own thread and writes what it got to a file.
// What the device gets: the music, and never more than full scale (a float
// WAV at 14 times full scale reaches it clamped).
TEST_F(MusicStartupTest, DeviceOutputCarriesTheMusicWithinFullScale) {
  PcmAudio tooLoud = synthesiseTone(1000.0, 14.0, 2.0, 0.0);
  struct Case {
    const char* what;
    DataBuffer file;
    float loudest;
  };
  const Case cases[] = {
      {"MP3 tone at 0.5", toneMp3(1000.0, 2.0, 0.0, 0.5), 0.5f},
      {"float WAV at 14", wavFile(tooLoud, true), 1.0f},
  };
  const std::string raw = dir.path() + "/device.raw";
  for (const Case& c : cases) {
    std::filesystem::remove(raw);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    writeBytes(musicFileName, c.file);
    auto started = WallClock::now();
    startMusic();
    bool audible = soundOutputAudible();
    // The device has pulled 100 ms of music and written 2048 stereo frames.
    bool wrote = audible && waitFor([&] {
      std::error_code missing;
      std::uintmax_t size = std::filesystem::file_size(raw, missing);
      return channelPositionFrames() > frameOfMs(100) && !missing && size >= 8u * 2048;
    });
    pauseMusic();
    int64_t played = channelPositionFrames();
    double waited = msSince(started);
    releaseMusic();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!audible) SKIP_OUTSIDE_CI("SDL has no disk audio driver here");

    EXPECT_TRUE(wrote) << c.what << ": the device did not take the music";
    // The device pulls up to a buffer ahead of the clock, never seconds.
    EXPECT_LE(played, frameOfMs(static_cast<int64_t>(waited) + 500)) << c.what << ": ran ahead of the clock";
    std::string bytes = readTextFile(raw);
    ASSERT_GE(bytes.size(), 8u * 2048) << c.what;
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    float loudest = 0.0f;
    for (float s : samples) loudest = std::max(loudest, std::fabs(s));
    EXPECT_NEAR(loudest, c.loudest, 0.03f) << c.what;
    EXPECT_LE(loudest, 1.0f) << c.what;
  }
}

}  // namespace
