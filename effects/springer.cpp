/*
 * Drives a tentacle along a looping swim path and adds a spring on every triangle edge of its body
 * alongside the per-vertex springs, then draws it with the shared tentacle scene. The swim state
 * lives in springerSwim across frames and is reset only by resetSpringerShared. Setup must build
 * the tentacle before the edge springs, because the edge springs take their rest lengths from the
 * body as built.
 */
#include "effects/springer.h"

#include <GL/gl.h>

#include <cmath>

#include "effects/basicmesh.h"
#include "effects/shared/scene_variables.h"
#include "effects/shared/script_run.h"
#include "effects/springy.h"
#include "render/gpu.h"
#include "script/scalar.h"

SwimState springerSwim;

namespace {

constexpr float vertexDamping = 0.05f;  // force = 5 (driver - body) - 0.05 velocity
constexpr float edgeDamping = 0.05f;

}  // namespace

std::vector<EdgeSpring> buildEdgeSprings(const Tentacle& tentacle) {
  std::vector<EdgeSpring> edges;
  const Mesh& body = tentacle.body;
  edges.reserve(body.triangles.size() * 3);
  for (const MeshTriangle& t : body.triangles) {
    for (int e = 0; e < 3; ++e) {
      EdgeSpring spring;
      // Each triangle gives three directed edges, a→b, b→c and c→a, so an edge shared by two
      // triangles gets two springs.
      spring.from = t.corners[e];
      spring.to = t.corners[(e + 1) % 3];
      Vector3 d = body.vertices[static_cast<size_t>(spring.to)].position;
      subtract(d, body.vertices[static_cast<size_t>(spring.from)].position);
      spring.restLength = vectorLength(d);
      edges.push_back(spring);
    }
  }
  return edges;
}

// Written out per component: this runs for every edge in every sub-step.
void updateEdgeSprings(Tentacle& tentacle, std::vector<EdgeSpring>& edges) {
  std::vector<MeshVertex>& body = tentacle.body.vertices;
  for (EdgeSpring& e : edges) {
    const Vector3& from = body[static_cast<size_t>(e.from)].position;
    const Vector3& to = body[static_cast<size_t>(e.to)].position;
    float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    float stretch = std::sqrt(dx * dx + dy * dy + dz * dz) - e.restLength;
    // Squaring drops the sign of the stretch, so a compressed edge is also pushed along from→to.
    // Example: length 3 with rest length 1 gives stretch 2, pull 2, and force (6, 0, 0) for d =
    // (3, 0, 0), before damping.
    float pull = stretch * stretch * 0.5f;
    e.force = {dx * pull - edgeDamping * e.velocity.x, dy * pull - edgeDamping * e.velocity.y,
               dz * pull - edgeDamping * e.velocity.z};
  }
  // Every force was computed in the loop above before any vertex moves here, so the order of the
  // edges does not change the forces.
  for (EdgeSpring& e : edges) {
    e.velocity = {e.velocity.x + e.force.x, e.velocity.y + e.force.y, e.velocity.z + e.force.z};
    Vector3& from = body[static_cast<size_t>(e.from)].position;
    Vector3& to = body[static_cast<size_t>(e.to)].position;
    // Positions change here only through the snap, because the velocity only predicts the edge
    // vector. An edge longer than 1 unit triggers it: ends 1.2 apart at zero velocity give 1.44 >
    // 1, and both ends jump onto their driver vertices.
    float px = e.velocity.x * 0.01f + from.x - to.x;
    float py = e.velocity.y * 0.01f + from.y - to.y;
    float pz = e.velocity.z * 0.01f + from.z - to.z;
    if (px * px + py * py + pz * pz > 1.0f) {
      e.velocity = Vector3{};
      e.force = Vector3{};
      from = tentacle.driver.vertices[static_cast<size_t>(e.from)].position;
      to = tentacle.driver.vertices[static_cast<size_t>(e.to)].position;
    }
  }
}

int simulateSpringer(Tentacle& tentacle, std::vector<EdgeSpring>& edges, SwimState& swim, float t0, float dt,
                     float start) {
  return runSpringSubSteps(t0, dt, [&](float t) {
    // w = 12.5 ramp(t - start) (P2 sin 3.5t, 0, P1 cos 3.5t)
    float reach = 12.5f * rampUp(t - start, 0.5f, 1.0f);
    Vector3 w{reach * waveCrest8(std::sin(t)) * std::sin(3.5f * t), 0.0f,
              reach * waveCrest8(std::cos(1.43f * t)) * std::cos(3.5f * t)};
    Vector3 a = w;
    // a is how far the swim point moved since the last sub-step. Right after a reset, previous is
    // zero, so the first a is w itself.
    subtract(a, swim.previous);
    swim.previous = w;
    // Each sub-step, heading and lift move 2% and 10.5% of the way toward their targets, which
    // smooths the tentacle's turns.
    swim.heading += (atanRatio(a.z, a.x) - swim.heading) * 0.02f;
    swim.lift += (5.0f * dot(a, a) - swim.lift) * 0.105f;

    DriverPose pose;
    pose.turnCount = 4;
    const int axes[4] = {1, 2, 1, 0};
    const float angles[4] = {swim.heading, swim.lift, 2.5f * t + std::sin(t), 1.25f * t + std::cos(std::sin(t))};
    for (int i = 0; i < 4; ++i) {
      pose.axes[i] = axes[i];
      pose.angles[i] = angles[i];
    }
    float rise = 4.0f * (rampUp(t, 0.5f, 1.0f) * std::cos(std::sin(3.5f * t)) + swim.lift);
    pose.offset = {w.z, rise, w.x};
    poseDriver(tentacle, pose);
    computeVertexForces(tentacle, vertexDamping);
    // Edge springs run between the force pass and integration, so any snap they make moves the
    // body before integration adds its step.
    updateEdgeSprings(tentacle, edges);
    integrateVertexSprings(tentacle);
  });
}

Placement springerBackgroundCopy(const Placement& read, int copy, int copies) {
  Placement p = read;
  float c = static_cast<float>(copy);
  float ra = randomUnit();
  float rb = randomUnit();
  float rc = randomUnit();
  addComponents(p.position, 0.0f, 5.0f, 0.0f);
  addComponents(p.centre, 0.0f, 0.25f * ra - 5.0f, 0.0f);
  // Copy c of copies gets 360 c / copies plus up to 5 random units on the third rotation
  // component, spacing the copies evenly. With 4 copies, copy 1 gets 90 + 5 rb.
  addComponents(p.rotation, 0.0f, 0.75f * c + rc, 360.0f * c / static_cast<float>(copies) + 5.0f * rb);
  multiplyComponents(p.scale, 5.0f, 0.2f, 1.0f);
  return p;
}

void resetSpringerShared() { springerSwim = SwimState{}; }

void SpringerEffect::setup() {
  // The mask object is requested (and so logged) twice, then replaced by the tubes.
  for (int i = 0; i < 2; ++i) {
    Mesh discarded;
    loadLwoMesh(basicMeshFile, discarded, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0);
  }
  buildTentacle(tentacle);
  edges = buildEdgeSprings(tentacle);
  background = Mesh{};
  buildBoxTube(background, 8, 16.0f, 1.0f, 4, 4, {64.0f, 0.5f, 2.0f});
  // f = (|x| / 32 + 1)^9: 1 at the middle, 512 at x = +-32
  taperTube(background, [](float x) { return std::pow(std::fabs(x) * 0.03125f + 1.0f, 9.0f); });
  seedRandom15(123);
}

void SpringerEffect::render(float time, float timeStep) {
  glEnable(GL_DEPTH_TEST);
  readCameraBlock(script);
  resetPhongParameters();
  glDisable(GL_CULL_FACE);
  // The script runs a second time this frame ("frame" grows by 2).
  runEffectScript(*this, time, timeStep);
  simulateSpringer(tentacle, edges, springerSwim, time, timeStep, section.start);
  drawTentacleScene(script, tentacle, background, springerBackgroundCopy, swarm, springerSwarm, timeStep);
}
