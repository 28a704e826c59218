#include "effects/shared/swarm.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/camera.h"
#include "render/targets.h"
#include "script/scalar.h"
#include "script/script.h"

// clang-format off
//                                share stride zStretch swirl   pushGain pushBias damping sizeRandom sizeDistance cap     base  fromCamera angleTurn aspect alpha
const SwarmConstants springySwarm  = {2,   1,     1.0f,    0.01f,  0.02f,   0.025f,  0.95f,  0.1f,      0.005f,      1000.0f,  2.0f, true,      180.0f,   2.0f,  1.0f};
const SwarmConstants springerSwarm = {2,   1,     1.0f,    0.001f, 0.025f,  0.01f,   0.95f,  0.1f,      0.0005f,     10000.0f, 2.0f, false,     180.0f,   2.0f,  0.15f};
const SwarmConstants breakerSwarm  = {1,   1,     1.0f,    0.002f, 0.01f,   0.02f,   0.75f,  3.0f,      0.01f,       10000.0f, 5.0f, false,     0.0f,     1.5f,  2.0f};
const SwarmConstants cubetubeSwarm = {5,   5,     1.5f,    0.005f, 0.025f,  0.075f,  0.95f,  0.1f,      0.005f,      1000.0f,  3.0f, false,     0.0f,     1.25f, 0.5f};
// clang-format on

namespace {

constexpr uint32_t swarmSeed = 123;
constexpr float strengthPerDraw = 3.051851e-06f;  // strength = 1 + rand * 0.1 / 32767
const Vector3 attractorColour{1.0f, 0.8f, 0.5f};
const Vector3 particleColour{1.0f, 1.0f, 1.0f};

float randomUnit() { return static_cast<float>(random15()) / 32767.0f; }

void pickParticles(Swarm& swarm, const Mesh* mesh, const SwarmConstants& k) {
  swarm.particleVertices.clear();
  if (!mesh || k.particleShare < 1 || k.particleStride < 1) return;
  // vertexCount and the array agree for every mesh made here; trust the smaller.
  size_t available = std::min(static_cast<size_t>(std::max(mesh->vertexCount, 0)), mesh->vertices.size());
  size_t limit = available / static_cast<size_t>(k.particleShare);
  for (size_t j = 0; j < limit; j += static_cast<size_t>(k.particleStride)) {
    swarm.particleVertices.push_back(static_cast<int32_t>(j));
  }
}

void loadWorkingCopies(Swarm& s, const Mesh& mesh) {
  size_t n = s.particleVertices.size();
  for (std::vector<float>* v : {&s.x, &s.y, &s.z, &s.vx, &s.vy, &s.vz}) v->resize(n);
  for (size_t i = 0; i < n; ++i) {
    const MeshVertex& v = mesh.vertices[static_cast<size_t>(s.particleVertices[i])];
    s.x[i] = v.position.x;
    s.y[i] = v.position.y;
    s.z[i] = v.position.z;
    s.vx[i] = v.normal.x;
    s.vy[i] = v.normal.y;
    s.vz[i] = v.normal.z;
  }
}

// One attractor against every particle; each particle meets the attractors
// in order, so looping attractors outside changes nothing and lets the
// particle loop run over plain arrays.
void pullTowards(Swarm& s, const SwarmAttractor& a, const SwarmConstants& k, float dt) {
  const size_t n = s.x.size();
  float* __restrict x = s.x.data();
  float* __restrict y = s.y.data();
  float* __restrict z = s.z.data();
  float* __restrict vx = s.vx.data();
  float* __restrict vy = s.vy.data();
  float* __restrict vz = s.vz.data();
  const float ax = a.position.x, ay = a.position.y, az = a.position.z;
  const float turnScale = dt * k.swirl;
  for (size_t i = 0; i < n; ++i) {
    float dx = x[i] - ax, dy = y[i] - ay, dz = z[i] - az;
    float sz = dz * k.zStretch;
    float q = 0.01f * (dx * dx + dy * dy + sz * sz);
    float f = a.strength / (q + 0.01f);
    float turn = f * turnScale;
    float c = std::cos(turn), sn = std::sin(turn);
    x[i] = ax + (c * dx - sn * dy);
    y[i] = ay + (sn * dx + c * dy);
    float push = f * (k.pushGain * f - k.pushBias) * dt;
    vx[i] += dx * push;
    vy[i] += dy * push;
    vz[i] += dz * push;
  }
}

// Depth keys that sort farthest first as plain unsigned numbers; every bit
// pattern (NaN too) has its place, so the order is always a strict one.
uint64_t drawKey(float depth, uint32_t record) {
  uint32_t bits;
  std::memcpy(&bits, &depth, sizeof bits);
  uint32_t ascending = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
  return (static_cast<uint64_t>(~ascending) << 32) | record;
}

float depthAlong(const Vector3& p, const Vector3& eye, const Vector3& view) {
  return (p.x - eye.x) * view.x + (p.y - eye.y) * view.y + (p.z - eye.z) * view.z;
}

}  // namespace

Mesh* findParticleMesh(const ScriptContext& script) {
  const Variable* v = findVariable(script, "meshParticles");
  if (!v || v->type != varMesh || v->meshes.empty()) return nullptr;
  return v->meshes[0].get();
}

void stepSwarm(Swarm& swarm, Mesh* mesh, const SwarmConstants& k, float dt, const Vector3& eye, const Vector3& view,
               bool sortAttractors) {
  pickParticles(swarm, mesh, k);
  seedRandom15(swarmSeed);
  for (SwarmAttractor& a : swarm.attractors) a.strength = 1.0f + static_cast<float>(random15()) * strengthPerDraw;

  const size_t count = swarm.particleVertices.size();
  swarm.drawOrder.clear();
  if (count > 0) {
    loadWorkingCopies(swarm, *mesh);
    for (const SwarmAttractor& a : swarm.attractors) pullTowards(swarm, a, k, dt);
    const Vector3 origin;
    const Vector3& sizeFrom = k.sizeFromCamera ? eye : origin;
    for (size_t i = 0; i < count; ++i) {
      MeshVertex& v = mesh->vertices[static_cast<size_t>(swarm.particleVertices[i])];
      v.normal = {swarm.vx[i], swarm.vy[i], swarm.vz[i]};
      v.position = {swarm.x[i] + v.normal.x * dt, swarm.y[i] + v.normal.y * dt, swarm.z[i] + v.normal.z * dt};
      scale(v.normal, 1.0f - k.damping * dt);
      Vector3 fromCentre = v.position;
      subtract(fromCentre, sizeFrom);
      float r = randomUnit();
      v.basePosition.x = k.sizeRandom * r * r +
                         k.sizeDistance * std::min(dot(fromCentre, fromCentre), k.sizeDistanceCap) + k.sizeBase;
      if (!swarm.attractors.empty()) v.basePosition.y = 0.0f;
      r = randomUnit();
      v.basePosition.y += (r - 0.5f) * 2.0f * 20.0f + k.angleTurn;
      swarm.drawOrder.push_back(drawKey(depthAlong(v.position, eye, view), static_cast<uint32_t>(i)));
    }
  }
  if (sortAttractors) {
    for (size_t a = 0; a < swarm.attractors.size(); ++a) {
      float depth = depthAlong(swarm.attractors[a].position, eye, view);
      swarm.drawOrder.push_back(drawKey(depth, static_cast<uint32_t>(count + a)));
    }
  }
  std::sort(swarm.drawOrder.begin(), swarm.drawOrder.end());
}

void drawSwarm(const Swarm& swarm, const Mesh* mesh, const SwarmConstants& k, const std::string& particleTexture,
               const std::string& attractorTexture, float opacity) {
  beginSprites();
  setTextureParameters(attractorTexture, GL_REPEAT, GL_LINEAR);
  bool particleBound = false;
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const size_t count = swarm.particleVertices.size();
  const float attractorCount = static_cast<float>(swarm.attractors.size());
  for (uint64_t entry : swarm.drawOrder) {
    size_t record = static_cast<size_t>(entry & 0xFFFFFFFFu);
    bool particle = record < count;
    if (particle != particleBound) {
      setTextureParameters(particle ? particleTexture : attractorTexture, GL_REPEAT, GL_LINEAR);
      particleBound = particle;
    }
    if (particle) {
      const MeshVertex& v = mesh->vertices[static_cast<size_t>(swarm.particleVertices[record])];
      float size = v.basePosition.x;
      drawSprite(v.position, k.spriteAspect * size, size, particleColour, v.basePosition.y,
                 k.particleAlpha * opacity / size);
    } else {
      size_t a = record - count;
      const SwarmAttractor& attractor = swarm.attractors[a];
      drawSprite(attractor.position, attractor.halfWidth, attractor.halfHeight, attractorColour,
                 static_cast<float>(a) / attractorCount * 360.0f, opacity);
    }
  }
  endSprites();
}
