/*
 * Steps a smoothed music spectrum kept per effect: a weighted filter over four bands, then a slow
 * follow of the filtered values, plus a clamped band lookup.
 */
#include "effects/shared/smoothed_spectrum.h"

#include <cstring>

namespace {

constexpr int filteredBands = spectrumBands - 8;
constexpr float followRate = 0.025f;

}  // namespace

void filterSpectrum(const float* s, float* t) {
  for (int i = 0; i < filteredBands; ++i) t[i] = (s[i] + 2.0f * s[i + 1] + 2.0f * s[i + 2] + s[i + 3]) / 6.0f;
  for (int i = filteredBands; i < spectrumBands; ++i) t[i] = 0.0f;
}

void stepSmoothedSpectrum(SmoothedSpectrum& state, const float* spectrum) {
  // Skips the copy when the caller passes state.raw itself, as the music step does, since memcpy
  // must not overlap.
  if (spectrum != state.raw) std::memcpy(state.raw, spectrum, sizeof state.raw);
  filterSpectrum(state.raw, state.filtered);
  for (int i = 0; i < spectrumBands; ++i) state.smoothed[i] += (state.filtered[i] - state.smoothed[i]) * followRate;
}

int32_t spectrumBandIndex(float v) {
  if (!(v > 0.0f)) return 0;  // also NaN
  // For example, 3.7 reads band 3 and 5000 reads the last band.
  if (v >= static_cast<float>(spectrumBands - 1)) return spectrumBands - 1;
  return static_cast<int32_t>(v);
}

float smoothedBand(const SmoothedSpectrum& state, float v) { return state.smoothed[spectrumBandIndex(v)]; }
