#include "effects/shared/swarm.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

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

// Particles are worked in blocks of this many lanes; the working copies are
// padded to whole blocks, so the block loop has a fixed trip count and
// compiles to vector code.
constexpr size_t lanes = 8;

void loadWorkingCopies(Swarm& s, const Mesh& mesh) {
  size_t n = s.particleVertices.size();
  size_t padded = (n + lanes - 1) / lanes * lanes;
  for (std::vector<float>* v : {&s.x, &s.y, &s.z, &s.vx, &s.vy, &s.vz}) v->assign(padded, 0.0f);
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

// Turns larger than this take the library's sine and cosine.
constexpr float polynomialTurnLimit = 8192.0f;

// sin and cos of x for |x| up to polynomialTurnLimit, to a few ulp:
// x = n pi/2 + r with |r| <= pi/4 (pi/2 split in three for an exact n pi/2),
// minimax polynomials on r, then the quadrant n mod 4 picks and signs them.
// Only float operations, so NaN stays NaN and the loop vectorises.
inline void polynomialSinCos(float x, float& s, float& c) {
  const float roundMagic = 12582912.0f;  // 1.5 * 2^23: adding and taking it away rounds to a whole number
  float n = (x * 0.63661977f + roundMagic) - roundMagic;
  float r = ((x - n * 1.5703125f) - n * 4.8375129699707031e-4f) - n * 7.5497899548918821e-8f;
  float z = r * r;
  float sr = ((-1.9515295891e-4f * z + 8.3321608736e-3f) * z - 1.6666654611e-1f) * z * r + r;
  float cr = ((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f) * z * z - 0.5f * z + 1.0f;
  float quarter = (n * 0.25f + roundMagic) - roundMagic;
  float q = n - 4.0f * quarter;  // n mod 4 as -2 .. 2
  // Bitwise, not short-circuit: no branches, so the loop stays one vector path.
  bool odd = q * q == 1.0f;
  bool negateSin = (q > 1.5f) | (q < -0.5f);  // quadrants 2 and 3
  bool negateCos = (q > 0.5f) | (q < -1.5f);  // quadrants 1 and 2
  float sv = odd ? cr : sr;
  float cv = odd ? sr : cr;
  s = negateSin ? -sv : sv;
  c = negateCos ? -cv : cv;
}

inline void librarySinCos(float x, float& s, float& c) {
  s = std::sin(x);
  c = std::cos(x);
}

// One attractor against every particle; each particle meets the attractors
// in order, so looping attractors outside changes nothing and lets the
// particle loop run over plain arrays:
//   d = p - a; q = 0.01 |(d.x, d.y, zStretch d.z)|^2; f = strength / (q + 0.01)
//   p.xy = a.xy + turn(d.xy, f dt swirl); v += d f (pushGain f - pushBias) dt
template <void (*sinCos)(float, float&, float&)>
void pullTowards(float* __restrict x, float* __restrict y, const float* __restrict z, float* __restrict vx,
                 float* __restrict vy, float* __restrict vz, size_t n, const SwarmAttractor& a,
                 const SwarmConstants& k, float dt) {
  const float ax = a.position.x, ay = a.position.y, az = a.position.z, strength = a.strength;
  const float turnScale = dt * k.swirl, zStretch = k.zStretch, gain = k.pushGain, bias = k.pushBias;
  for (size_t block = 0; block < n; block += lanes) {
    for (size_t i = block; i < block + lanes; ++i) {
      float dx = x[i] - ax, dy = y[i] - ay, dz = z[i] - az;
      float sz = dz * zStretch;
      float q = 0.01f * (dx * dx + dy * dy + sz * sz);
      float f = strength / (q + 0.01f);
      float sn, c;
      sinCos(f * turnScale, sn, c);
      x[i] = ax + (c * dx - sn * dy);
      y[i] = ay + (sn * dx + c * dy);
      float push = f * (gain * f - bias) * dt;
      vx[i] += dx * push;
      vy[i] += dy * push;
      vz[i] += dz * push;
    }
  }
}

void pullTowardsAll(Swarm& s, const SwarmConstants& k, float dt) {
  // f is at most strength / 0.01, so this bounds every turn of the frame.
  float largestTurn = 0.0f;
  for (const SwarmAttractor& a : s.attractors) largestTurn = std::max(largestTurn, a.strength / 0.01f);
  largestTurn *= std::fabs(dt * k.swirl);
  bool polynomial = largestTurn <= polynomialTurnLimit;  // false for NaN as well
  for (const SwarmAttractor& a : s.attractors) {
    auto pull = polynomial ? pullTowards<polynomialSinCos> : pullTowards<librarySinCos>;
    pull(s.x.data(), s.y.data(), s.z.data(), s.vx.data(), s.vy.data(), s.vz.data(), s.x.size(), a, k, dt);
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

float randomUnit() { return static_cast<float>(random15()) / 32767.0f; }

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
    pullTowardsAll(swarm, k, dt);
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

void drawSwarm(const ScriptContext& script, const Swarm& swarm, const Mesh* mesh, const SwarmConstants& k,
               float opacity) {
  std::string particleTexture, attractorTexture;
  getText(script, "textureParticle", &particleTexture, 0);
  getText(script, "textureDistor", &attractorTexture, 0);
  drawSwarm(swarm, mesh, k, particleTexture, attractorTexture, opacity);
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
