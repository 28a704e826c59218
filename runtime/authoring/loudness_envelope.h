// The soundtrack's loudness over time: the RMS of every 1/20 s, for the
// timeline strip. Fed in pieces of any length, so a long soundtrack is
// decoded a few seconds at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int envelopeBinsPerSecond = 20;

struct LoudnessEnvelope {
  int sampleRate = 0;
  int channels = 0;
  int64_t frame = 0;          // sample frames taken so far
  double sumOfSquares = 0.0;  // of the bin being filled, samples scaled to -1..1
  int64_t binSamples = 0;
  std::vector<float> bins;    // RMS of each finished bin, 0..1
};

void startEnvelope(LoudnessEnvelope& envelope, int sampleRate, int channels);
// Interleaved 16-bit samples, frameCount frames of every channel. Bin i holds
// the frames [i x rate / 20, (i + 1) x rate / 20), rounded down.
void addEnvelopeSamples(LoudnessEnvelope& envelope, const int16_t* samples, size_t frameCount);
// Closes a bin left part-filled at the end.
void finishEnvelope(LoudnessEnvelope& envelope);
