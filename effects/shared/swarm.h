// The particle swarm of the spring, swirl and cube-tube effects: particles
// stored in a mesh swirl about attractor points (a turn about each
// attractor's Z-parallel axis), are pushed off close in and pulled in from
// farther out, and are drawn with the attractors as depth-sorted,
// camera-facing sprites. One algorithm; each class differs only by its
// SwarmConstants entry and by where it puts the attractors.
//
// Particle state lives in the particle mesh's vertices between frames:
// position; normal = velocity; basePosition.x = sprite size;
// basePosition.y = sprite angle in degrees. The mesh is therefore not fit for
// lit drawing elsewhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mesh/mesh.h"

struct ScriptContext;

struct SwarmConstants {
  // particles: vertices j = 0, particleStride, 2 particleStride, ... with j < vertexCount / particleShare
  int32_t particleShare;
  int32_t particleStride;
  // d = p - a; q = 0.01 |(d.x, d.y, zStretch d.z)|^2; f = strength / (q + 0.01)
  float zStretch;
  // p turns about the attractor's Z-parallel axis by f dt swirl radians
  float swirl;
  // v += d f (pushGain f - pushBias) dt: pushes off while f > pushBias / pushGain, pulls in below
  float pushGain;
  float pushBias;
  // after all attractors: p += v dt; v *= 1 - damping dt
  float damping;
  // size = sizeRandom r^2 + sizeDistance min(|p - from|^2, sizeDistanceCap) + sizeBase
  float sizeRandom;
  float sizeDistance;
  float sizeDistanceCap;
  float sizeBase;
  // from = the camera position when set, else the world origin
  bool sizeFromCamera;
  // angle = (r - 0.5) 40 + angleTurn degrees (reset to 0 first when there are attractors)
  float angleTurn;
  // particle sprite: half-size (spriteAspect size, size), alpha particleAlpha opacity / size
  float spriteAspect;
  float particleAlpha;
};

// The classes' entries, one row each in swarm.cpp.
extern const SwarmConstants springySwarm;
extern const SwarmConstants springerSwarm;
extern const SwarmConstants breakerSwarm;
extern const SwarmConstants cubetubeSwarm;

struct SwarmAttractor {
  Vector3 position;
  float halfWidth = 1.0f;   // sprite half-size
  float halfHeight = 1.0f;
  float strength = 1.0f;    // 1 + 0.1 r, drawn by stepSwarm
};

struct Swarm {
  // Set by the effect before stepSwarm, every frame.
  std::vector<SwarmAttractor> attractors;
  // Results of stepSwarm: the vertex index of each particle, and the draw
  // order, farthest first; each entry's low 32 bits number a record,
  // particle i as i and attractor k as particle count + k.
  std::vector<int32_t> particleVertices;
  std::vector<uint64_t> drawOrder;
  // Working copies of positions and velocities for the attractor loop.
  std::vector<float> x, y, z, vx, vy, vz;
};

// One new value of the program-wide random sequence over 32767: 0 .. 1.
float randomUnit();

// The particle mesh of "meshParticles" (element 0), or null when the
// variable is missing, no mesh variable, or its list is empty: then the
// swarm has no particles.
Mesh* findParticleMesh(const ScriptContext& script);

// Picks the particles of mesh (null: none), seeds the program-wide random
// sequence with 123, draws the attractors' strengths, runs every particle
// against every attractor in order, then moves, damps, sizes and turns the
// particles (two random values each, size first) and depth-sorts them,
// with the attractors when sortAttractors is set, by (p - eye) . view.
void stepSwarm(Swarm& swarm, Mesh* mesh, const SwarmConstants& constants, float dt, const Vector3& eye,
               const Vector3& view, bool sortAttractors);

// The sorted records as camera-facing sprites: particles with the texture
// named by "textureParticle" in white, attractors with "textureDistor" in
// (1, 0.8, 0.5) at alpha opacity, turned by k / n * 360 degrees. Blending
// (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA) on, depth writes off inside.
void drawSwarm(const ScriptContext& script, const Swarm& swarm, const Mesh* mesh, const SwarmConstants& constants,
               float opacity);
// The same with the two texture names given.
void drawSwarm(const Swarm& swarm, const Mesh* mesh, const SwarmConstants& constants,
               const std::string& particleTexture, const std::string& attractorTexture, float opacity);
