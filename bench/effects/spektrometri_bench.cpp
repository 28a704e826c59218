// One frame of the spectrum effect at 1024 x 576 (targets 1024 x 512), with
// the spectrum of a playing tone, finished on the GPU (llvmpipe here).
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>

#include "effects/framework/effects.h"
#include "platform/platform.h"
#include "render/gpu.h"
#include "render/targets.h"
#include "runtime/files/text_readers.h"
#include "runtime/music/music.h"
#include "tools/music_gen.h"

namespace {

// Everything is set up on the first call only; later calls return the stored effect.
Effect* loadSpectrumEffect() {
  static Effect* effect = nullptr;
  if (effect) return effect;
  // The last argument 0 keeps any driver the environment already names; otherwise offscreen video
  // and dummy audio let the bench run with no display or sound device.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setFrameSize(1024, 512);
  platform::WindowRequest request{1024, 576, false, false, "spektrometri bench"};
  if (platform::openWindow(request) != platform::WindowResult::ok) std::abort();
  initGpu();
  createStandardTargets();
  // The effect description goes into a fresh temporary directory, made the working directory,
  // under the same name the section is given below.
  char dir[] = "/tmp/quorin-bench-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
  std::FILE* f = std::fopen("spectrum.txt", "w");
  std::fputs(
      "code = spektrometri\nvec3 cameraLookAt = vec3(0, 0, 0);\nvec3 cameraPosition = vec3(0, 1.5, 9);\n"
      "float cameraPositionMul = 1;\nfloat cameraPositionMulDecrease = 0.0005;\nfloat glenzBeatSpecLow = 0;\n"
      "float glenzBeatSpecHigh = 1;\nfloat kirkkaus = 40;\nint numRevol = 5;\nfloat scaleX = 0.6;\n"
      "float suuruus = 1;\n",
      f);
  std::fclose(f);
  TimelineSection section;
  section.name = "spectrum.txt";
  section.end = 296.0f;
  std::vector<Problem> problems;
  // release hands the effect to the static pointer, which keeps it for the rest of the process.
  effect = loadEffect(section, problems).release();
  setMusicEnabled(true);
  createSoundSystem();
  std::vector<uint8_t> mp3;
  std::string error;
  // Ten seconds of synthesised music become the stream.
  encodeMp3(synthesiseMusic(10.0), 192, mp3, error);
  createMusicStream(mp3);
  // The stream starts paused and is then unpaused, so each timed frame sees the spectrum of a
  // playing tone.
  playMusicPaused();
  setChannelPaused(false);
  return effect;
}

void spektrometriFrame(benchmark::State& state) {
  Effect* effect = loadSpectrumEffect();
  float time = 1.0f;
  for (auto _ : state) {
    glViewport(0, 0, renderFrame().targetWidth, renderFrame().targetHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Time starts at 1 s and advances by the same 0.005 that is passed as the time step.
    renderEffectFrame(*effect, time, 0.005f);
    // glFinish waits for the GPU, so each iteration's time includes the rendering itself; with
    // UseRealTime below it is wall time.
    glFinish();
    time += 0.005f;
  }
}
BENCHMARK(spektrometriFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
