// The smoothed spectrum's step from the playing music: in the effects library,
// so the filter and the tube shapes link no sound output.
#include <cstring>

#include "effects/shared/smoothed_spectrum.h"

void stepSmoothedSpectrumFromMusic(SmoothedSpectrum& state) {
  // Music off leaves the array untouched: silence rather than the last frame's values.
  std::memset(state.raw, 0, sizeof state.raw);
  getSpectrum(state.raw, spectrumWindowHanning, spectrumBands, 0);
  stepSmoothedSpectrum(state, state.raw);
}
