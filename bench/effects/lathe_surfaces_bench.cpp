// The CPU part of a lathe surface frame: the morph of a 200 x 64 surface
// between its two shapes and the normal recomputation that follows it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "effects/shared/lathe_surfaces.h"
#include "mesh/lathe.h"
#include "script/curve.h"

namespace {

// Builds a Curve from curve text by handing its bytes to parseCurveData as a DataBuffer.
Curve curveFrom(const std::string& text) {
  Curve curve;
  parseCurveData(DataBuffer(text.begin(), text.end()), curve);
  return curve;
}

// source and target are the two shapes; working receives the blend of them each iteration.
struct Surface {
  Mesh source, target, working;
};

Surface& surface() {
  // The static is built on the first call only, so both benchmarks share one surface and setup
  // stays out of the timings.
  static Surface s = [] {
    Surface made;
    // The outline is 16 points on the unit circle after a leading "1" line: point k is written as
    // "k+1,0,cos a,sin a" with a = 2π k / 16.
    std::string circle = "1\n";
    for (int k = 0; k < 16; ++k) {
      const double a = 6.283185307 * k / 16;
      circle += std::to_string(k + 1) + ",0," + std::to_string(std::cos(a)) + "," + std::to_string(std::sin(a)) + "\n";
    }
    Curve outline = curveFrom(circle);
    Curve one = curveFrom("0,0,0,1\n1,0,0,1\n2,0,0,1\n3,0,0,1\n");
    Curve vase = curveFrom("0,0,0.6,-2\n1,0,1.2,-1\n2,0,0.8,0\n3,0,0.5,1\n4,0,0.9,2\n5,0,1.1,3\n");
    Curve column = curveFrom("0,0,0.7,-2\n1,0,0.7,-1\n2,0,0.9,0\n3,0,0.7,1\n4,0,0.7,2\n5,0,0.8,3\n");
    LatheParams params;
    // params points at these locals, so it is used only inside this lambda; both shapes get the
    // same params.
    params.scaleYCurve = params.scaleCenterCurve = &one;
    params.outCurve = &outline;
    params.divisions = 200;
    params.revolutions = 64;
    buildLatheSurface(made.source, vase, params);
    buildLatheSurface(made.target, column, params);
    // working starts as a copy of source, so it already has the vertex storage that morphPositions
    // writes into.
    made.working = made.source;
    return made;
  }();
  return s;
}

void morphAndNormals200x64(benchmark::State& state) {
  Surface& s = surface();
  // A surface that did not come out 200 x 64 vertices marks the run as an error.
  if (s.working.vertexCount != 200 * 64) state.SkipWithError("surface not built");
  float a = 0.0f;
  for (auto _ : state) {
    // a rises by 0.01 per iteration and returns to 0 once it reaches 1, so about every hundred
    // iterations sweep the whole morph.
    a = a < 1.0f ? a + 0.01f : 0.0f;
    morphPositions(s.source, s.target, a, s.working);
    recomputeNormals(s.working, 0);
    // Keeps the vertex writes from being optimised away.
    benchmark::DoNotOptimize(s.working.vertices.data());
  }
}
BENCHMARK(morphAndNormals200x64)->Unit(benchmark::kMicrosecond);

void morphOnly200x64(benchmark::State& state) {
  Surface& s = surface();
  for (auto _ : state) {
    // A fixed blend of 0.5 without normals times the morph alone, for comparison with the
    // benchmark above.
    morphPositions(s.source, s.target, 0.5f, s.working);
    benchmark::DoNotOptimize(s.working.vertices.data());
  }
}
BENCHMARK(morphOnly200x64)->Unit(benchmark::kMicrosecond);

}  // namespace
