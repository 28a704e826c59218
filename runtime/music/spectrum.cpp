// The spectrum: magnitudes from a windowed real FFT (KISS FFT) of the samples
// that end at the channel's play position.
#include <kiss_fftr.h>

#include <cmath>
#include <vector>

#include "runtime/music/music.h"

namespace {

// The FFT plan and buffers, kept between calls of one size and window.
struct SpectrumWorkspace {
  int fftSize = 0;
  int windowType = -1;
  kiss_fftr_cfg plan = nullptr;
  std::vector<float> weights;  // window x normalisation
  std::vector<float> samples;
  std::vector<kiss_fft_scalar> input;
  std::vector<kiss_fft_cpx> output;
};

SpectrumWorkspace spectrum;

constexpr double pi = 3.14159265358979323846;

// Periodic windows of length n (period n, so the Hanning sum is exactly n/2).
double windowWeight(int type, int i, int n) {
  const double x = 2.0 * pi * i / n;
  switch (type) {
    case spectrumWindowRect: return 1.0;
    case spectrumWindowTriangle: return 1.0 - std::fabs(2.0 * i / n - 1.0);
    case spectrumWindowHamming: return 0.54 - 0.46 * std::cos(x);
    case spectrumWindowHanning: return 0.5 - 0.5 * std::cos(x);
    case spectrumWindowBlackman: return 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x);
    case spectrumWindowBlackmanHarris:
      return 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
    default: return 0.0;
  }
}

bool validSpectrumRequest(int count, int windowType) {
  bool powerOfTwo = count > 0 && (count & (count - 1)) == 0;
  return powerOfTwo && count >= 64 && count <= 8192 && windowType >= spectrumWindowRect &&
         windowType <= spectrumWindowBlackmanHarris;
}

void prepareSpectrum(SpectrumWorkspace& w, int count, int windowType) {
  int n = 2 * count;
  if (w.fftSize == n && w.windowType == windowType) return;
  if (w.fftSize != n) {
    kiss_fftr_free(w.plan);
    w.plan = kiss_fftr_alloc(n, 0, nullptr, nullptr);
    w.fftSize = n;
    w.samples.assign(n, 0.0f);
    w.input.assign(n, 0.0f);
    w.output.assign(count + 1, kiss_fft_cpx{0.0f, 0.0f});
  }
  // Normalisation: a sine A*sin(2*pi*k*i/n) with k a whole band number has
  // |X[k]| = A * sum(w) / 2 after windowing (the other half of its energy sits
  // in band n - k), so every weight is scaled by 2 / sum(w) and band k reads A.
  // A full-scale sine centred in a band therefore reads 1.0; Hanning has
  // sum(w) = n/2, making the factor 4/n. Sines between band centres read less
  // (Hanning: 0.85 halfway) and spread into the neighbouring bands.
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += windowWeight(windowType, i, n);
  w.weights.resize(n);
  for (int i = 0; i < n; ++i) w.weights[i] = static_cast<float>(windowWeight(windowType, i, n) * 2.0 / sum);
  w.windowType = windowType;
}

}  // namespace

bool spectrumOfSamples(const float* samples, int count, int windowType, float* values) {
  if (!samples || !values || !validSpectrumRequest(count, windowType)) return false;
  SpectrumWorkspace& w = spectrum;
  prepareSpectrum(w, count, windowType);
  for (int i = 0; i < w.fftSize; ++i) w.input[i] = samples[i] * w.weights[i];
  kiss_fftr(w.plan, w.input.data(), w.output.data());
  for (int k = 0; k < count; ++k) values[k] = std::sqrt(w.output[k].r * w.output[k].r + w.output[k].i * w.output[k].i);
  return true;
}

void getSpectrum(float* values, int windowType, int count, int channelOffset) {
  if (!musicEnabled()) return;
  if (!values || !validSpectrumRequest(count, windowType)) return;
  SpectrumWorkspace& w = spectrum;
  prepareSpectrum(w, count, windowType);
  if (!channelSamples(w.samples.data(), w.fftSize, channelOffset)) return;
  spectrumOfSamples(w.samples.data(), count, windowType, values);
}
