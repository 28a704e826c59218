/*
 * Builds a driver tube and a body tube the same way, so vertex i of each, and entry i of the
 * velocity, force and stepScale arrays, form one spring. It then steps those springs and draws the
 * scene. In each sub-step the caller poses the driver, then computes the forces, then integrates,
 * because the integrator reads the forces just written.
 */
#include "effects/shared/tentacle.h"

#include <algorithm>
#include <cmath>

#include "render/camera.h"
#include "script/script.h"

namespace {

constexpr float springPull = 5.0f;         // force = 5 (driver - body) - damping velocity
constexpr float snapDistanceSquared = 10000.0f;  // 100 units

void buildTaperedTube(Mesh& mesh) {
  buildBoxTube(mesh, 64, 4.0f, 1.0f, 4, 4, {32.0f, 1.0f, 2.0f});
  taperTube(mesh, [](float x) {
    float f = 1.0f - std::fabs(x) * 0.0625f;  // 1 at the middle, 0 at x = +-16
    return f * f * f * f;
  });
}

}  // namespace

void buildTentacle(Tentacle& tentacle) {
  tentacle.driver = Mesh{};
  tentacle.body = Mesh{};
  buildTaperedTube(tentacle.driver);
  buildTaperedTube(tentacle.body);
  size_t count = tentacle.body.vertices.size();
  tentacle.velocity.assign(count, Vector3{});
  tentacle.force.assign(count, Vector3{});
  tentacle.stepScale.resize(count);
  // Vertices near the middle of the tube follow tightly, the tips loosely.
  for (size_t i = 0; i < count; ++i) {
    const Vector3& rest = tentacle.driver.vertices[i].basePosition;
    // Example: a vertex on the centre line (|rest|^2 = 0) gets 0.01 / 0.2 = 0.05. One at x = 10
    // with small y and z gets about 0.01 / 100.2 ≈ 0.0001, so vertices far out move much less per
    // unit of velocity.
    tentacle.stepScale[i] = 0.01f / (dot(rest, rest) + 0.2f);
  }
}

void poseDriver(Tentacle& tentacle, const DriverPose& pose) {
  // The turns are linear: compose them once into the images of the axes.
  Vector3 ex{1.0f, 0.0f, 0.0f}, ey{0.0f, 1.0f, 0.0f}, ez{0.0f, 0.0f, 1.0f};
  // Applying the same turns to the three unit axes gives the columns of the combined rotation. At
  // most four turns are used, and a turnCount of 0 leaves the identity, so only the offset moves
  // the driver.
  for (int i = 0; i < pose.turnCount && i < 4; ++i) {
    rotateAboutAxis(ex, pose.axes[i], pose.angles[i]);
    rotateAboutAxis(ey, pose.axes[i], pose.angles[i]);
    rotateAboutAxis(ez, pose.axes[i], pose.angles[i]);
  }
  for (MeshVertex& v : tentacle.driver.vertices) {
    const Vector3& b = v.basePosition;
    v.position.x = ex.x * b.x + ey.x * b.y + ez.x * b.z + pose.offset.x;
    v.position.y = ex.y * b.x + ey.y * b.y + ez.y * b.z + pose.offset.y;
    v.position.z = ex.z * b.x + ey.z * b.y + ez.z * b.z + pose.offset.z;
  }
}

void computeVertexForces(Tentacle& tentacle, float damping) {
  size_t count = tentacle.force.size();
  for (size_t i = 0; i < count; ++i) {
    const Vector3& d = tentacle.driver.vertices[i].position;
    const Vector3& p = tentacle.body.vertices[i].position;
    const Vector3& v = tentacle.velocity[i];
    tentacle.force[i] = {springPull * (d.x - p.x) - damping * v.x, springPull * (d.y - p.y) - damping * v.y,
                         springPull * (d.z - p.z) - damping * v.z};
  }
}

void integrateVertexSprings(Tentacle& tentacle) {
  size_t count = tentacle.force.size();
  for (size_t i = 0; i < count; ++i) {
    Vector3& v = tentacle.velocity[i];
    const Vector3& f = tentacle.force[i];
    // The whole force is added with no time factor, so stepScale alone sets how far the velocity
    // moves the vertex in each sub-step.
    v = {v.x + f.x, v.y + f.y, v.z + f.z};
    const float k = tentacle.stepScale[i];
    const Vector3 step{v.x * k, v.y * k, v.z * k};
    Vector3& p = tentacle.body.vertices[i].position;
    const Vector3& d = tentacle.driver.vertices[i].position;
    float gx = p.x - d.x, gy = p.y - d.y, gz = p.z - d.z;
    // The distance is tested before this sub-step's move, so a snapped vertex lands at the driver
    // plus the step from its old velocity. Example: 101 units apart gives 10201 > 10000, so it
    // snaps.
    if (gx * gx + gy * gy + gz * gz > snapDistanceSquared) {
      v = Vector3{};
      p = d;
    }
    p = {p.x + step.x, p.y + step.y, p.z + step.z};
  }
}

void placeTentacleAttractors(Swarm& swarm, const Mesh& driver) {
  // vertexCount is clamped to at least 0 and to at most the vertex array's size, and there is one
  // attractor per 20 vertices. For example, 130 vertices give 6 attractors, at vertices 0, 20,
  // ..., 100.
  size_t count = std::min(static_cast<size_t>(std::max(driver.vertexCount, 0)), driver.vertices.size()) / 20;
  swarm.attractors.assign(count, SwarmAttractor{});
  for (size_t k = 0; k < count; ++k) {
    Vector3 p = driver.vertices[20 * k].position;
    scale(p, 0.4f);
    swarm.attractors[k].position = p;
  }
}

void drawTentacleScene(const ScriptContext& script, Tentacle& tentacle, Mesh& background,
                       CopyPlacement backgroundCopy, Swarm& swarm, const SwarmConstants& swarmConstants, float dt) {
  int32_t backNum = 0;
  getInt(script, "backNum", &backNum);
  MaterialMesh meshes[2] = {{&tentacle.body, 1, nullptr}, {&background, backNum, backgroundCopy}};
  drawMaterialMeshes(script, meshes, 2);

  // The attractors must be placed before stepSwarm, which draws their strengths and runs every
  // particle against them. They follow the driver as it was last posed.
  placeTentacleAttractors(swarm, tentacle.driver);
  Mesh* particles = findParticleMesh(script);
  stepSwarm(swarm, particles, swarmConstants, dt, camera.pose.position, camera.direction, true);
  drawSwarm(script, swarm, particles, swarmConstants, 1.0f);
}
