#include "runtime/music/tempo_detection.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

constexpr double pi = 3.14159265358979323846;
// The tracker's analysis: 1024-sample windows every 512 samples (aubio's
// defaults), onsets by energy, so the grid falls on the kicks rather than on
// the hats that a spectral onset finds (a sixteenth off the beat in the
// sample production).
constexpr unsigned windowSize = 1024, hopSize = 512;
// Fewer beats than this tell no steady tempo.
constexpr size_t fewestBeats = 8;

// How closely the beats keep to a grid of this period: 1 when every beat
// falls on it, near 0 when they fall anywhere. phase: the grid's phase in turns.
double gridAgreement(const std::vector<double>& beats, double period, double* phase) {
  std::complex<double> sum;
  for (double t : beats) sum += std::polar(1.0, 2.0 * pi * t / period);
  if (phase) *phase = std::arg(sum) / (2.0 * pi);
  return std::abs(sum) / static_cast<double>(beats.size());
}

}  // namespace

std::vector<double> trackBeats(const DecodedSound& sound) {
  std::vector<double> beats;
  if (sound.sampleRate <= 0 || sound.channels <= 0) return beats;
  aubio_tempo_t* tracker = new_aubio_tempo("energy", windowSize, hopSize, static_cast<unsigned>(sound.sampleRate));
  if (!tracker) return beats;
  fvec_t* in = new_fvec(hopSize);
  fvec_t* out = new_fvec(1);
  const size_t channels = static_cast<size_t>(sound.channels);
  const size_t frames = sound.samples.size() / channels;
  const float scale = 1.0f / (32768.0f * static_cast<float>(channels));
  // Mixed a hop at a time, so no second copy of the whole sound is made.
  for (size_t at = 0; at + hopSize <= frames; at += hopSize) {
    for (size_t i = 0; i < hopSize; ++i) {
      float sum = 0.0f;
      for (size_t c = 0; c < channels; ++c) sum += sound.samples[(at + i) * channels + c];
      in->data[i] = sum * scale;
    }
    aubio_tempo_do(tracker, in, out);
    if (out->data[0] != 0.0f) beats.push_back(aubio_tempo_get_last_s(tracker));
  }
  del_fvec(out);
  del_fvec(in);
  del_aubio_tempo(tracker);
  return beats;
}

DetectedTempo fitBeatGrid(const std::vector<double>& beats) {
  DetectedTempo tempo;
  tempo.beats = static_cast<int>(beats.size());
  if (beats.size() < fewestBeats) return tempo;
  std::vector<double> gaps;
  for (size_t i = 1; i < beats.size(); ++i) gaps.push_back(beats[i] - beats[i - 1]);
  std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2), gaps.end());
  double median = gaps[gaps.size() / 2];
  if (!(median > 0.0)) return tempo;
  // Tempos within 4 % of the median gap's, 0.005 beats a minute apart.
  double around = 60.0 / median, best = 0.0, bestBpm = around;
  for (double bpm = around * 0.96; bpm <= around * 1.04; bpm += 0.005) {
    double agreement = gridAgreement(beats, 60.0 / bpm, nullptr);
    if (agreement > best) best = agreement, bestBpm = bpm;
  }
  // Half the beats off the grid is no steady tempo.
  if (best < 0.5) return tempo;
  double period = 60.0 / bestBpm, phase = 0.0;
  gridAgreement(beats, period, &phase);
  tempo.found = true;
  tempo.bpm = bestBpm;
  tempo.firstBeat = (phase - std::floor(phase)) * period;
  return tempo;
}

DetectedTempo detectTempo(const DecodedSound& sound) {
  DetectedTempo tempo = fitBeatGrid(trackBeats(sound));
  if (sound.sampleRate > 0 && sound.channels > 0) {
    tempo.seconds = static_cast<double>(sound.samples.size() / static_cast<size_t>(sound.channels)) / sound.sampleRate;
  }
  return tempo;
}
