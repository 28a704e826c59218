// The music's spectrum softened across neighbouring bands and followed slowly
// over time, for the tube effects. Each effect class keeps its own record.
#pragma once

#include <cstdint>

#include "runtime/music/music.h"

struct SmoothedSpectrum {
  float raw[spectrumBands] = {};       // S: this sub-frame's spectrum
  float filtered[spectrumBands] = {};  // T: S across four neighbouring bands
  float smoothed[spectrumBands] = {};  // follows T by 2.5 % of the difference per step
};

// T[i] = (S[i] + 2 S[i+1] + 2 S[i+2] + S[i+3]) / 6 for i < 2040; the last
// eight bands lack their neighbours and are 0 (so their smoothed values decay).
void filterSpectrum(const float* spectrum, float* filtered);

// raw = spectrum, then filtered, then smoothed[i] += (T[i] - smoothed[i]) * 0.025.
void stepSmoothedSpectrum(SmoothedSpectrum& state, const float* spectrum);

// One step from the music's current spectrum (Hanning window); without music
// the spectrum reads as silence. (smoothed_music.cpp)
void stepSmoothedSpectrumFromMusic(SmoothedSpectrum& state);

// The smoothed value of band index v truncated towards zero and clamped to
// 0..2047 (NaN reads band 0).
float smoothedBand(const SmoothedSpectrum& state, float v);
int32_t spectrumBandIndex(float v);
