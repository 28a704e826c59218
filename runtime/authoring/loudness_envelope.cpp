/*
 * Turns interleaved 16-bit samples into RMS bins of a twentieth of a second. addEnvelopeSamples
 * adds squares into the open bin and closes it when the absolute frame count reaches that bin's
 * end, so pieces of any length give the same bins; finishEnvelope closes a last part-filled bin.
 */
#include "runtime/authoring/loudness_envelope.h"

#include <cmath>

namespace {

// The first frame after bin `bin`: floor((bin + 1) x rate / 20).
int64_t binEnd(const LoudnessEnvelope& e, size_t bin) {
  // Rounding down makes bins differ by a frame where the rate is not a multiple of 20: at 22050 Hz
  // bin 0 ends at frame 1102 and bin 1 at 2205, so they hold 1102 and 1103 frames.
  return static_cast<int64_t>(bin + 1) * e.sampleRate / envelopeBinsPerSecond;
}

void closeBin(LoudnessEnvelope& e) {
  double mean = e.binSamples > 0 ? e.sumOfSquares / static_cast<double>(e.binSamples) : 0.0;
  e.bins.push_back(static_cast<float>(std::sqrt(mean)));
  e.sumOfSquares = 0.0;
  e.binSamples = 0;
}

}  // namespace

void startEnvelope(LoudnessEnvelope& envelope, int sampleRate, int channels) {
  envelope = LoudnessEnvelope{};
  envelope.sampleRate = sampleRate;
  envelope.channels = channels;
}

void addEnvelopeSamples(LoudnessEnvelope& e, const int16_t* samples, size_t frameCount) {
  if (e.sampleRate <= 0 || e.channels <= 0) return;
  for (size_t f = 0; f < frameCount; ++f) {
    for (int c = 0; c < e.channels; ++c) {
      double s = samples[f * static_cast<size_t>(e.channels) + static_cast<size_t>(c)] / 32768.0;
      e.sumOfSquares += s * s;
    }
    e.binSamples += e.channels;
    ++e.frame;
    if (e.frame >= binEnd(e, e.bins.size())) closeBin(e);
  }
}

void finishEnvelope(LoudnessEnvelope& e) {
  if (e.binSamples > 0) closeBin(e);
}
