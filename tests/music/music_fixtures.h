// MP3 fixtures made on the spot by the project's own generator.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "runtime/files/datapack.h"
#include "tools/music_gen.h"

constexpr int fixtureRate = 44100;
constexpr double fixturePi = 3.14159265358979323846;

inline DataBuffer encodeFixture(const PcmAudio& audio, int kbps) {
  DataBuffer mp3;
  std::string error;
  EXPECT_TRUE(encodeMp3(audio, kbps, mp3, error)) << error;
  return mp3;
}

// A mono sine, amplitude 0.5 unless given, then silence. 320 kbps: at lower
// rates the encoder lets a pure tone lose a few per cent of its level.
inline DataBuffer toneMp3(double hz, double toneSeconds, double silenceSeconds, double amplitude = 0.5) {
  return encodeFixture(synthesiseTone(hz, amplitude, toneSeconds, silenceSeconds), 320);
}

// Milliseconds of wall clock since a start.
using WallClock = std::chrono::steady_clock;
inline double msSince(WallClock::time_point start) {
  return std::chrono::duration<double, std::milli>(WallClock::now() - start).count();
}

// Waits until the condition holds, or gives up (false) after a limit generous
// enough for a busy machine: the tests wait on what they expect to happen
// rather than sleep for it.
template <typename Condition>
bool waitFor(Condition holds, double limitMs = 30000.0) {
  auto start = WallClock::now();
  while (!holds()) {
    if (msSince(start) > limitMs) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The frame of a millisecond, as the sound layer rounds it.
inline int64_t frameOfMs(int64_t ms) { return ms * fixtureRate / 1000; }
