// A tapered box-tube tentacle hanging on an invisible driver tube through one
// damped spring per vertex, stepped in sub-steps of 0.01 s. The spring
// effects move the driver along their own swim paths; the tentacle follows.
#pragma once

#include <vector>

#include "effects/shared/material_meshes.h"
#include "effects/shared/swarm.h"
#include "mesh/mesh.h"

struct ScriptContext;

struct Tentacle {
  Mesh driver;  // never drawn; posed every sub-step from its basePosition
  Mesh body;    // drawn; vertex i hangs on driver vertex i
  std::vector<Vector3> velocity;   // per body vertex, kept between frames
  std::vector<Vector3> force;      // per body vertex, this sub-step's pull
  std::vector<float> stepScale;    // 0.01 / (|driver basePosition|^2 + 0.2)
};

// The swim state a spring effect keeps program-wide (one per class, set back
// to a fresh start's on reload).
struct SwimState {
  Vector3 previous;    // swim position of the previous sub-step
  float heading = 0.0f;
  float lift = 0.0f;
};

// ((x + 1) / 2)^8: 1 at the crest of a wave x = sin or cos, flat near its trough.
inline float waveCrest8(float x) {
  float h = (x + 1.0f) * 0.5f;
  h *= h;
  h *= h;
  return h * h;
}

// Two 64-segment tubes of scale (32, 1, 2), uRepeat 4, tapered to points at
// both ends by f = (1 - |x| / 16)^4 on y and z, and one spring per vertex at rest.
void buildTentacle(Tentacle& tentacle);

// The driver pose of one sub-step: basePosition turned about the coordinate
// axes (0 X, 1 Y, 2 Z) in order, by radians, then moved by offset.
struct DriverPose {
  int axes[4] = {0, 0, 0, 0};
  float angles[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  int turnCount = 0;
  Vector3 offset;
};
void poseDriver(Tentacle& tentacle, const DriverPose& pose);

// force_i = 5 (driver_i - body_i) - damping velocity_i
void computeVertexForces(Tentacle& tentacle, float damping);
// velocity += force; step = velocity * stepScale; a vertex more than 100
// units from its driver snaps onto it with zero velocity; position += step
// (the step from before the snap).
void integrateVertexSprings(Tentacle& tentacle);

constexpr float springSubStep = 0.01f;  // seconds of simulated time per sub-step
constexpr int maxSpringSubSteps = 16;

// Runs step(t) for t = t0, t0 + 0.01, ... while t - t0 < dt, at least once
// and at most 16 times; returns how many ran.
template <typename Step>
int runSpringSubSteps(float t0, float dt, Step&& step) {
  float t = t0;
  int count = 0;
  do {
    step(t);
    t += springSubStep;
    ++count;
  } while (t - t0 < dt && count < maxSpringSubSteps);
  return count;
}

// Scale every vertex's y and z by taper(x) into position and basePosition.
template <typename Taper>
void taperTube(Mesh& mesh, Taper&& taper) {
  for (MeshVertex& v : mesh.vertices) {
    float f = taper(v.position.x);
    v.position.y *= f;
    v.position.z *= f;
    v.basePosition = v.position;
  }
}

// What both spring effects draw after their simulation: the tentacle once
// and "backNum" background copies lit by the lights, the light glows, then
// the swarm about attractor k = 0.4 x driver vertex 20 k (k below
// vertexCount / 20) stepped by dt.
void drawTentacleScene(const ScriptContext& script, Tentacle& tentacle, Mesh& background,
                       CopyPlacement backgroundCopy, Swarm& swarm, const SwarmConstants& swarmConstants, float dt);
// The attractors of that swarm.
void placeTentacleAttractors(Swarm& swarm, const Mesh& driver);
