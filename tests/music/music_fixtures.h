// MP3 fixtures made on the spot by the project's own generator.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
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

// The project's music at rate (44100 or 22050; every other frame for the
// latter) and channel count.
inline PcmAudio musicAt(int rate, int channels, double seconds) {
  const PcmAudio source = synthesiseMusic(seconds);
  PcmAudio out;
  out.sampleRate = rate;
  out.channels = channels;
  const size_t step = static_cast<size_t>(44100 / rate);
  for (size_t f = 0; f * step * 2 < source.samples.size(); ++f) {
    for (int c = 0; c < channels; ++c) out.samples.push_back(source.samples[f * step * 2 + c]);
  }
  return out;
}

// A WAV file, byte by byte: 16-bit PCM, or 32-bit float samples as they are
// (beyond full scale too).
inline DataBuffer wavFile(const PcmAudio& audio, bool floats = false) {
  DataBuffer out;
  auto put = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  auto text = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  const uint32_t width = floats ? 4 : 2;
  const uint32_t data = static_cast<uint32_t>(audio.samples.size()) * width;
  const uint32_t channels = static_cast<uint32_t>(audio.channels), rate = static_cast<uint32_t>(audio.sampleRate);
  text("RIFF"), put(36 + data, 4), text("WAVE"), text("fmt "), put(16, 4), put(floats ? 3 : 1, 2), put(channels, 2);
  put(rate, 4), put(rate * channels * width, 4), put(channels * width, 2), put(8 * width, 2), text("data");
  put(data, 4);
  for (float s : audio.samples) {
    uint32_t bits = 0;
    std::memcpy(&bits, &s, 4);
    put(floats ? bits : static_cast<uint16_t>(static_cast<int16_t>(std::lrint(s * 32767.0f))), static_cast<int>(width));
  }
  return out;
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
