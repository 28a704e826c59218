#include "effects/cubetube.h"

#include <GL/gl.h>

#include "effects/shared/accumulation.h"
#include "effects/shared/material_meshes.h"
#include "effects/shared/scene_variables.h"
#include "effects/shared/script_run.h"
#include "effects/shared/smoothed_spectrum.h"
#include "effects/shared/tube_deform.h"
#include "render/camera.h"
#include "render/gpu.h"
#include "render/targets.h"
#include "script/scalar.h"

namespace {

// Shared by every cube-tube instance, apart from the twist effect's.
struct CubeTubeState {
  SmoothedSpectrum spectrum;
  float spectrumLevel = 0.0f;
  AccumulationRing ring;
};

CubeTubeState cubeTubeState;

constexpr int32_t attractorSpacing = 15;

}  // namespace

void buildCubeTube(Mesh& tube) {
  buildBoxTube(tube, 96, 2.0f, 1.0f, 4, 4, {1.0f, 1.0f, 1.0f});
  for (MeshVertex& v : tube.vertices) v.basePosition.x = powSigned(4.0f * v.basePosition.x, 4.0f, true);
}

float followSpectrumLevel(float level, const float* filtered) {
  float sum = 0.0f;
  for (int i = 0; i < spectrumBands / 2; ++i) sum += filtered[i];
  return level + (sum - level) * 0.020000001f;
}

void placeCubeTubeAttractors(Swarm& swarm, const Mesh& tube) {
  size_t count = static_cast<size_t>(tube.vertexCount / attractorSpacing);
  swarm.attractors.resize(count);
  for (size_t k = 0; k < count; ++k) {
    swarm.attractors[k] = SwarmAttractor{};
    swarm.attractors[k].position = tube.vertices[k * attractorSpacing].position;
  }
}

void resetCubeTubeShared() { cubeTubeState = CubeTubeState{}; }

void CubeTubeEffect::setup() {
  buildCubeTube(tubeMesh);
  runEffectScript(*this, 0.0f, 0.0f);
  accumNum = createAccumulationRing(script);
  // For other effects and scripts to use by name; nothing here draws into it.
  makeTexture(false, 0, "cubetubeBack", 0, nullptr, GL_RGBA);
}

void CubeTubeEffect::render(float time, float timeStep) {
  // Read before the first sub-frame: the values the script left last time.
  bool use16 = readInt(script, "use16") != 0;
  int32_t subFrames = readInt(script, "accumTimes", 1);
  Mesh* particles = findParticleMesh(script);
  Vector3 back = readVector3(script, "backColor");
  const float clear[4] = {back.x, back.y, back.z, 0.0f};
  CubeTubeState& state = cubeTubeState;

  accumulateSubFrames(*this, state.ring, accumNum, time, subFrames, clear, [&](const SubFrame& sub) {
    glEnable(GL_DEPTH_TEST);
    readCameraBlock(script);
    glDisable(GL_CULL_FACE);
    int32_t mode = readInt(script, "mode");

    stepSmoothedSpectrumFromMusic(state.spectrum);
    state.spectrumLevel = followSpectrumLevel(state.spectrumLevel, state.spectrum.filtered);
    deformCubeTube(tubeMesh, mode, sub.time, state.spectrumLevel, state.spectrum);
    MaterialMesh tube{&tubeMesh};
    drawMaterialMeshes(script, &tube, 1);

    // The frame's whole step in every sub-frame: n sub-frames move the swarm n dt.
    placeCubeTubeAttractors(swarm, tubeMesh);
    stepSwarm(swarm, particles, cubetubeSwarm, timeStep, camera.pose.position, camera.direction, true);
    drawSwarm(script, swarm, particles, cubetubeSwarm, 1.0f);
  });

  RingComposite how;
  how.tint = RingTint::orangeToBlue;
  how.target = use16 ? RingTarget::hdr : RingTarget::frame;
  how.clearFirst = true;
  how.clearFrame = false;  // the 16-bit picture replaces the frame with blending off
  compositeAccumulationRing(accumNum, how);
}
