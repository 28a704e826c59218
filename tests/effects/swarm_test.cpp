// The particle swarm's step, without OpenGL: which vertices are particles,
// the swirl and push of one attractor for every class's constants, sizes and
// angles from the random sequence, and the depth order.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/shared/swarm.h"
#include "script/scalar.h"

namespace {

Mesh particleMesh(int vertices) {
  Mesh mesh;
  allocateMesh(mesh, vertices, 0);
  return mesh;
}

const Vector3 eye{0.0f, 0.0f, 0.0f};
const Vector3 view{0.0f, 0.0f, -1.0f};

TEST(Swarm, ParticlesAreTheVerticesEachClassTakes) {
  struct Case {
    const SwarmConstants* constants;
    int vertices;
    std::vector<int32_t> particles;
  };
  const Case cases[] = {
      {&springySwarm, 7, {0, 1, 2}},       // the first half, rounded down
      {&springerSwarm, 1, {}},
      {&breakerSwarm, 3, {0, 1, 2}},       // every vertex
      {&cubetubeSwarm, 100, {0, 5, 10, 15}},  // every fifth of the first fifth
      {&cubetubeSwarm, 4, {}},
      {&breakerSwarm, 0, {}},
  };
  for (const Case& c : cases) {
    Mesh mesh = particleMesh(c.vertices);
    Swarm swarm;
    stepSwarm(swarm, &mesh, *c.constants, 0.02f, eye, view, true);
    EXPECT_EQ(swarm.particleVertices, c.particles) << c.vertices;
  }
  // A record claiming more vertices than it holds is read only as far as it goes.
  Mesh shortMesh = particleMesh(4);
  shortMesh.vertexCount = 1000;
  Swarm swarm;
  stepSwarm(swarm, &shortMesh, breakerSwarm, 0.02f, eye, view, true);
  EXPECT_EQ(swarm.particleVertices.size(), 4u);
  // No mesh: no particles, the attractors alone are sorted.
  swarm.attractors.resize(2);
  stepSwarm(swarm, nullptr, springySwarm, 0.02f, eye, view, true);
  EXPECT_TRUE(swarm.particleVertices.empty());
  EXPECT_EQ(swarm.drawOrder.size(), 2u);
}

// One particle one unit from one attractor, in x or (for the z stretch) in z.
// The expected values come from each class's design numbers, written here.
TEST(Swarm, OneAttractorTurnsAndPushesByEachClassesConstants) {
  struct Case {
    const char* name;
    const SwarmConstants* constants;
    int particleShare;  // particles among the first vertexCount / share vertices
    Vector3 offset;
    float q;  // 0.01 |stretched offset|^2
    float swirl, pushGain, pushBias, damping;
  };
  const Case cases[] = {
      {"springy", &springySwarm, 2, {1, 0, 0}, 0.01f, 0.01f, 0.02f, 0.025f, 0.95f},
      {"springer", &springerSwarm, 2, {1, 0, 0}, 0.01f, 0.001f, 0.025f, 0.01f, 0.95f},
      {"breaker", &breakerSwarm, 1, {1, 0, 0}, 0.01f, 0.002f, 0.01f, 0.02f, 0.75f},
      {"cubetube", &cubetubeSwarm, 5, {1, 0, 0}, 0.01f, 0.005f, 0.025f, 0.075f, 0.95f},
      {"cubetube z", &cubetubeSwarm, 5, {0, 0, 1}, 0.0225f, 0.005f, 0.025f, 0.075f, 0.95f},  // z stretched by 1.5
  };
  const float dt = 0.04f;
  const Vector3 a{2.0f, -1.0f, 3.0f};
  for (const Case& c : cases) {
    Mesh mesh = particleMesh(c.particleShare);
    MeshVertex& v = mesh.vertices[0];
    v.position = {a.x + c.offset.x, a.y + c.offset.y, a.z + c.offset.z};
    Swarm swarm;
    swarm.attractors.resize(1);
    swarm.attractors[0].position = a;
    stepSwarm(swarm, &mesh, *c.constants, dt, eye, view, true);

    seedRandom15(123);
    float s = 1.0f + static_cast<float>(random15()) * 3.051851e-06f;
    EXPECT_FLOAT_EQ(swarm.attractors[0].strength, s) << c.name;
    float f = s / (c.q + 0.01f);
    float turn = f * dt * c.swirl;
    float push = f * (c.pushGain * f - c.pushBias) * dt;
    Vector3 velocity{c.offset.x * push, c.offset.y * push, c.offset.z * push};
    // The offset turns about the Z-parallel axis through the attractor; z keeps.
    Vector3 turned{c.offset.x * std::cos(turn) - c.offset.y * std::sin(turn),
                   c.offset.x * std::sin(turn) + c.offset.y * std::cos(turn), c.offset.z};
    EXPECT_NEAR(v.position.x, a.x + turned.x + velocity.x * dt, 1e-5f) << c.name;
    EXPECT_NEAR(v.position.y, a.y + turned.y + velocity.y * dt, 1e-5f) << c.name;
    EXPECT_NEAR(v.position.z, a.z + turned.z + velocity.z * dt, 1e-5f) << c.name;
    float damp = 1.0f - c.damping * dt;
    EXPECT_NEAR(v.normal.x, velocity.x * damp, 1e-5f) << c.name;
    EXPECT_NEAR(v.normal.z, velocity.z * damp, 1e-5f) << c.name;
  }
}

// size = sizeRandom r^2 + sizeDistance min(|p - from|^2, cap) + base, from the
// camera for springy and the world origin for the others; angle = (r - 0.5) 40
// + turn. Three still particles per class: near, past the lower cap, past both.
TEST(Swarm, SizesAndAnglesFollowEachClassesNumbers) {
  struct Case {
    const char* name;
    const SwarmConstants* constants;
    int particleShare, particleStride;
    float sizeRandom, sizeDistance, cap, base;
    bool fromCamera;
    float angleTurn;
  };
  const Case cases[] = {
      {"springy", &springySwarm, 2, 1, 0.1f, 0.005f, 1000.0f, 2.0f, true, 180.0f},
      {"springer", &springerSwarm, 2, 1, 0.1f, 0.0005f, 10000.0f, 2.0f, false, 180.0f},
      {"breaker", &breakerSwarm, 1, 1, 3.0f, 0.01f, 10000.0f, 5.0f, false, 0.0f},
      {"cubetube", &cubetubeSwarm, 5, 5, 0.1f, 0.005f, 1000.0f, 3.0f, false, 0.0f},
  };
  const Vector3 camera{1.0f, 2.0f, 2.0f};
  const Vector3 places[3] = {{3.0f, 4.0f, 0.0f}, {50.0f, 0.0f, 0.0f}, {200.0f, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh mesh = particleMesh(3 * c.particleShare * c.particleStride);
    for (int i = 0; i < 3; ++i) mesh.vertices[static_cast<size_t>(i * c.particleStride)].position = places[i];
    Swarm swarm;
    swarm.attractors.resize(1);
    swarm.attractors[0].position = {0.0f, -500.0f, 0.0f};
    stepSwarm(swarm, &mesh, *c.constants, 0.0f, camera, view, true);

    seedRandom15(123);
    random15();  // the attractor's strength
    for (int i = 0; i < 3; ++i) {
      const MeshVertex& v = mesh.vertices[static_cast<size_t>(i * c.particleStride)];
      Vector3 from = c.fromCamera ? camera : Vector3{0.0f, 0.0f, 0.0f};
      Vector3 d{places[i].x - from.x, places[i].y - from.y, places[i].z - from.z};
      float r1 = static_cast<float>(random15()) / 32767.0f;
      float r2 = static_cast<float>(random15()) / 32767.0f;
      float distance = std::fmin(d.x * d.x + d.y * d.y + d.z * d.z, c.cap);
      EXPECT_FLOAT_EQ(v.basePosition.x, c.sizeRandom * r1 * r1 + c.sizeDistance * distance + c.base) << i;
      EXPECT_FLOAT_EQ(v.basePosition.y, (r2 - 0.5f) * 40.0f + c.angleTurn) << i;
    }
  }
}

TEST(Swarm, AParticleOnAnAttractorFeelsAboutAHundred) {
  Mesh mesh = particleMesh(1);
  const float off = 1e-3f, dt = 0.01f;
  mesh.vertices[0].position = {off, 0.0f, 0.0f};
  Swarm swarm;
  swarm.attractors.resize(1);
  stepSwarm(swarm, &mesh, breakerSwarm, dt, eye, view, true);
  // f = s / (q + 0.01) with q nearly 0 and the strength s in [1, 1.1].
  float f = swarm.attractors[0].strength / (0.01f * off * off + 0.01f);
  EXPECT_GE(f, 99.99f);
  EXPECT_LE(f, 110.0f);
  // v = d f (0.01 f - 0.02) dt, damped by 1 - 0.75 dt: outwards, hard.
  EXPECT_NEAR(mesh.vertices[0].normal.x, off * f * (0.01f * f - 0.02f) * dt * (1.0f - 0.75f * dt), 1e-7f);
  EXPECT_GT(mesh.vertices[0].normal.x, 0.0f);
}

TEST(Swarm, WithoutTimeNothingMovesButSizesAndAnglesAreRecomputed) {
  Mesh mesh = particleMesh(2);
  mesh.vertices[0].position = {3.0f, 4.0f, 0.0f};
  mesh.vertices[0].normal = {0.5f, 0.0f, 0.0f};
  mesh.vertices[1].position = {100.0f, 0.0f, 0.0f};
  for (MeshVertex& v : mesh.vertices) v.basePosition = {0.0f, 999.0f, 0.0f};
  Swarm swarm;
  swarm.attractors.resize(3);
  stepSwarm(swarm, &mesh, breakerSwarm, 0.0f, eye, view, true);

  EXPECT_EQ(mesh.vertices[0].position.x, 3.0f);
  EXPECT_EQ(mesh.vertices[0].position.y, 4.0f);
  EXPECT_EQ(mesh.vertices[0].normal.x, 0.5f);
  // The strengths draw first, then each particle its size and its angle.
  seedRandom15(123);
  for (int k = 0; k < 3; ++k) random15();
  const float distanceSquared[2] = {25.0f, 10000.0f};  // the second capped at 10000
  for (int j = 0; j < 2; ++j) {
    float r1 = static_cast<float>(random15()) / 32767.0f;
    float r2 = static_cast<float>(random15()) / 32767.0f;
    EXPECT_FLOAT_EQ(mesh.vertices[j].basePosition.x, 3.0f * r1 * r1 + 0.01f * distanceSquared[j] + 5.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[j].basePosition.y, (r2 - 0.5f) * 40.0f);  // reset first
  }

  // Without attractors the angle is not reset but turned further (springy adds 180).
  Swarm alone;
  Mesh one = particleMesh(2);
  one.vertices[0].basePosition.y = 10.0f;
  stepSwarm(alone, &one, springySwarm, 0.0f, eye, view, true);
  seedRandom15(123);
  random15();
  float r2 = static_cast<float>(random15()) / 32767.0f;
  EXPECT_FLOAT_EQ(one.vertices[0].basePosition.y, 10.0f + (r2 - 0.5f) * 40.0f + 180.0f);
}

TEST(Swarm, ParticlesAndAttractorsSortTogetherFarthestFirst) {
  Mesh mesh = particleMesh(4);
  const float z[4] = {-1.0f, -10.0f, -5.0f, NAN};
  for (int j = 0; j < 4; ++j) mesh.vertices[static_cast<size_t>(j)].position = {0.0f, 0.0f, z[j]};
  Swarm swarm;
  swarm.attractors.resize(1);
  swarm.attractors[0].position = {50.0f, 0.0f, -7.0f};
  stepSwarm(swarm, &mesh, breakerSwarm, 0.0f, eye, view, true);
  std::vector<uint32_t> records;
  for (uint64_t entry : swarm.drawOrder) {
    uint32_t record = static_cast<uint32_t>(entry & 0xFFFFFFFFu);
    if (record != 3) records.push_back(record);
  }
  // The NaN depth takes a place of its own without upsetting the others.
  ASSERT_EQ(swarm.drawOrder.size(), 5u);
  const std::vector<uint32_t> expected{1, 4, 2, 0};
  EXPECT_EQ(records, expected);

  stepSwarm(swarm, &mesh, breakerSwarm, 0.0f, eye, view, false);
  EXPECT_EQ(swarm.drawOrder.size(), 4u);  // attractors left out
}

}  // namespace
