// "cubetube": a long square tube deformed in time with the music, lit by the
// material light passes, circled by a particle swarm and smeared by the
// sub-frame accumulation with an orange-to-blue tinted ring.
#pragma once

#include <cstdint>

#include "effects/framework/effect.h"
#include "effects/shared/swarm.h"
#include "mesh/mesh.h"

class CubeTubeEffect : public Effect {
 public:
  void render(float time, float timeStep) override;
  void setup() override;

  Mesh tubeMesh;
  Swarm swarm;
  int32_t accumNum = 0;
};

// The spectrum smoothing, its level and the ring position shared by every
// instance, as at a fresh start.
void resetCubeTubeShared();

// 96 segments, 97 rings of 16 points; rest x = spow(4 x, 4), so from -16 to
// 16 with the rings crowded near the middle. Positions keep the unstretched
// tube until the first deformation.
void buildCubeTube(Mesh& tube);

// level += (T[0] + ... + T[1023] - level) * 0.02: the loudness, followed slowly.
float followSpectrumLevel(float level, const float* filtered);

// Attractor k sits on tube vertex 15 k, for k < vertexCount / 15.
void placeCubeTubeAttractors(Swarm& swarm, const Mesh& tube);
