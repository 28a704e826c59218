// CPU work of one sub-frame of the tube effects: the spectrum smoothing and
// the deformation of the whole tube, per mode.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "effects/cubetube.h"
#include "effects/shared/smoothed_spectrum.h"
#include "effects/shared/tube_deform.h"
#include "mesh/mesh.h"

namespace {

// A spectrum falling off with frequency, as music gives.
std::vector<float> musicLikeSpectrum() {
  // Band i gets 0.2 / (1 + 0.01 i): band 0 gets 0.2, band 100 gets 0.1.
  std::vector<float> s(spectrumBands);
  for (int i = 0; i < spectrumBands; ++i) s[static_cast<size_t>(i)] = 0.2f / (1.0f + 0.01f * static_cast<float>(i));
  return s;
}

void BM_SmoothSpectrum(benchmark::State& state) {
  auto smoothed = std::make_unique<SmoothedSpectrum>();
  std::vector<float> spectrum = musicLikeSpectrum();
  for (auto _ : state) {
    // The same input every iteration, so only the cost of one smoothing step is measured.
    stepSmoothedSpectrum(*smoothed, spectrum.data());
    benchmark::DoNotOptimize(smoothed->smoothed[100]);
  }
}
BENCHMARK(BM_SmoothSpectrum);

void BM_TwistDeform(benchmark::State& state) {
  Mesh tube;
  // 48 segments, against the 96 of buildCubeTube.
  buildBoxTube(tube, 48, 2.0f, 1.0f, 4, 4, {1.0f, 1.0f, 1.0f});
  auto spectrum = std::make_unique<SmoothedSpectrum>();
  // The spectrum is stepped once before the loop and then held, so only deformation and normals
  // are timed.
  stepSmoothedSpectrum(*spectrum, musicLikeSpectrum().data());
  const int32_t mode = static_cast<int32_t>(state.range(0));
  float t = 0.0f;
  for (auto _ : state) {
    deformTwistTube(tube, mode, t += 0.01f, *spectrum);
    // Mode 1 gets recomputeNormals with 0; modes 0 and 2 get smooth normals.
    if (mode != 1) recomputeSmoothNormals(tube);
    else recomputeNormals(tube, 0);
    benchmark::DoNotOptimize(tube.vertices[7].position.y);
  }
  // The label is set after the loop, from the tube's vertex count.
  state.SetLabel(std::to_string(tube.vertexCount) + " vertices, normals included");
}
BENCHMARK(BM_TwistDeform)->Arg(0)->Arg(1)->Arg(2);

void BM_CubeTubeDeform(benchmark::State& state) {
  Mesh tube;
  // The cube tube: 96 segments with the rest x stretched.
  buildCubeTube(tube);
  auto spectrum = std::make_unique<SmoothedSpectrum>();
  std::vector<float> music = musicLikeSpectrum();
  const int32_t mode = static_cast<int32_t>(state.range(0));
  float t = 0.0f, level = 0.0f;
  for (auto _ : state) {
    // One sub-frame's CPU part: smoothing, loudness, deformation, normals.
    stepSmoothedSpectrum(*spectrum, music.data());
    // level starts at 0 and moves 2% of the way to the band sum each iteration: with a sum S, the
    // first call gives 0.02 S, the second 0.0396 S.
    level = followSpectrumLevel(level, spectrum->filtered);
    // mode comes from the benchmark argument: 0, 1 or 2.
    deformCubeTube(tube, mode, t += 0.01f, level, *spectrum);
    recomputeNormals(tube, 0);
    benchmark::DoNotOptimize(tube.vertices[7].position.y);
  }
  state.SetLabel(std::to_string(tube.vertexCount) + " vertices, smoothing and normals included");
}
BENCHMARK(BM_CubeTubeDeform)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
