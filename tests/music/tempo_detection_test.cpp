#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "runtime/music/tempo_detection.h"

namespace {

// Distance between two beat times on a grid of this period, folded into half a period.
double phaseDistance(double a, double b, double period) {
  double d = std::fmod(std::fabs(a - b), period);
  return std::min(d, period - d);
}

// A click track: a kick (a sine falling from 150 to 50 Hz, 180 ms) on every
// beat over a faint noise bed (without one the tracker takes the quiet
// between the clicks for silence and skips beats); stereo.
DecodedSound clickTrack(double bpm, double firstBeat, double seconds) {
  DecodedSound sound;
  sound.sampleRate = 44100;
  sound.channels = 2;
  size_t frames = static_cast<size_t>(seconds * sound.sampleRate);
  sound.samples.assign(frames * 2, 0);
  uint32_t seed = 1;
  for (int16_t& s : sound.samples) {
    seed = seed * 1664525u + 1013904223u;
    s = static_cast<int16_t>(static_cast<int>(seed >> 16) % 400 - 200);
  }
  for (double beat = firstBeat; beat < seconds; beat += 60.0 / bpm) {
    size_t at = static_cast<size_t>(beat * sound.sampleRate);
    double phase = 0.0;
    for (size_t i = 0; i < 8000 && at + i < frames; ++i) {
      double t = static_cast<double>(i) / sound.sampleRate;
      phase += (50.0 + 100.0 * std::exp(-t * 30.0)) / sound.sampleRate;
      auto s = static_cast<int16_t>(20000.0 * std::exp(-t * 20.0) * std::sin(2.0 * 3.14159265358979 * phase));
      sound.samples[(at + i) * 2] = static_cast<int16_t>(sound.samples[(at + i) * 2] + s);
      sound.samples[(at + i) * 2 + 1] = static_cast<int16_t>(sound.samples[(at + i) * 2 + 1] + s);
    }
  }
  return sound;
}

}  // namespace

TEST(TempoDetection, AClickTrackGivesItsTempoAndFirstBeat) {
  struct Case {
    double bpm, firstBeat;
  };
  for (Case c : {Case{107.625, 0.25}, Case{140.0, 0.05}, Case{75.0, 0.3}}) {
    DetectedTempo got = detectTempo(clickTrack(c.bpm, c.firstBeat, 30.0));
    ASSERT_TRUE(got.found) << c.bpm;
    EXPECT_NEAR(got.bpm, c.bpm, 0.15);
    EXPECT_LT(phaseDistance(got.firstBeat, c.firstBeat, 60.0 / c.bpm), 0.015) << got.firstBeat;
    EXPECT_LT(got.firstBeat, 60.0 / got.bpm);
    EXPECT_NEAR(got.seconds, 30.0, 0.001);
  }
}

TEST(TempoDetection, TheGridFitsBeatsWithGapsJitterAndAStrayBeat) {
  // 120 beats a minute from 0.3 s, every seventh beat missed, 5 ms of jitter, one beat half off.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> jitter(-0.005, 0.005);
  std::vector<double> beats;
  for (int k = 0; k < 200; ++k) {
    if (k % 7 == 3) continue;
    beats.push_back(0.3 + k * 0.5 + (k == 50 ? 0.25 : jitter(random)));
  }
  DetectedTempo got = fitBeatGrid(beats);
  ASSERT_TRUE(got.found);
  EXPECT_NEAR(got.bpm, 120.0, 0.01);
  EXPECT_NEAR(got.firstBeat, 0.3, 0.005);
}

TEST(TempoDetection, NoSteadyBeatIsNoTempo) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> anywhere(0.0, 100.0);
  std::vector<double> scattered;
  for (int i = 0; i < 200; ++i) scattered.push_back(anywhere(random));
  std::sort(scattered.begin(), scattered.end());
  EXPECT_FALSE(fitBeatGrid(scattered).found);
  EXPECT_FALSE(fitBeatGrid({0.5, 1.0, 1.5}).found);  // too few
  EXPECT_FALSE(detectTempo(clickTrack(120.0, 0.0, 0.0)).found);  // silence of no length
}
