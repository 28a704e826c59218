// CPU time of one frame of the spring effects' simulation (64-segment tubes,
// 16 sub-steps) and of the particle swarm (2,000 particles x 100
// attractors, step and depth sort), without OpenGL.
#include <benchmark/benchmark.h>

#include <cmath>

#include "effects/shared/swarm.h"
#include "effects/shared/tentacle.h"
#include "effects/springer.h"
#include "effects/springy.h"

namespace {

void springySimulation(benchmark::State& state) {
  Tentacle tentacle;
  buildTentacle(tentacle);
  SwimState swim;
  float t = 1.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(simulateSpringy(tentacle, swim, t, 0.5f));  // 0.5 s: all 16 sub-steps
    t += 0.02f;
  }
}
BENCHMARK(springySimulation)->Unit(benchmark::kMicrosecond);

// The same with springer's 5,760 edge springs on top.
void springerSimulation(benchmark::State& state) {
  Tentacle tentacle;
  buildTentacle(tentacle);
  std::vector<EdgeSpring> edges = buildEdgeSprings(tentacle);
  SwimState swim;
  float t = 1.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(simulateSpringer(tentacle, edges, swim, t, 0.5f, 0.0f));
    t += 0.02f;
  }
}
BENCHMARK(springerSimulation)->Unit(benchmark::kMicrosecond);

// A cloud of particles about a cross of attractors, as the swirl effect has it.
void swarmStep(benchmark::State& state) {
  const int particles = static_cast<int>(state.range(0));
  const int attractors = static_cast<int>(state.range(1));
  Mesh mesh;
  allocateMesh(mesh, particles, 0);
  for (int j = 0; j < particles; ++j) {
    float a = 0.37f * static_cast<float>(j), r = 5.0f + 0.01f * static_cast<float>(j);
    mesh.vertices[static_cast<size_t>(j)].position = {r * std::cos(a), r * std::sin(a), 0.003f * static_cast<float>(j) - 3.0f};
  }
  Swarm swarm;
  swarm.attractors.resize(static_cast<size_t>(attractors));
  for (int k = 0; k < attractors; ++k) {
    float u = 0.02f * static_cast<float>(k % 50) - 0.5f;
    swarm.attractors[static_cast<size_t>(k)].position = k < 50 ? Vector3{30.0f * u, 0.0f, 0.0f} : Vector3{0.0f, 30.0f * u, 0.0f};
  }
  const Vector3 eye{0.0f, 0.0f, 40.0f}, view{0.0f, 0.0f, -1.0f};
  for (auto _ : state) {
    stepSwarm(swarm, &mesh, breakerSwarm, 0.02f, eye, view, true);
    benchmark::DoNotOptimize(swarm.drawOrder.data());
  }
}
BENCHMARK(swarmStep)->Args({2000, 100})->Args({2000, 0})->Unit(benchmark::kMicrosecond);

}  // namespace
