/*
 * Runs the "springy" effect. Setup builds the tentacle and an 8-segment box-tube background, then
 * seeds the random generator. Each render runs the frame's sub-steps through runSpringSubSteps.
 * Each sub-step moves the swim path, poses the driver tube, and integrates the vertex springs
 * toward it before the scene is drawn. springySwim lives at file scope, so every instance
 * continues the same heading and lift; only resetSpringyShared starts them again.
 */
#include "effects/springy.h"

#include <GL/gl.h>

#include <cmath>

#include "effects/shared/scene_variables.h"
#include "render/gpu.h"
#include "script/scalar.h"

SwimState springySwim;

namespace {

constexpr float vertexDamping = 0.1f;  // force = 5 (driver - body) - 0.1 velocity

}  // namespace

void resetSpringyShared() { springySwim = SwimState{}; }

void SpringyEffect::setup() {
  buildTentacle(tentacle);
  background = Mesh{};
  buildBoxTube(background, 8, 5.0f, 1.0f, 4, 4, {1.0f, 1.0f, 1.0f});
  // A fixed seed, set once at setup.
  seedRandom15(123);
}

int simulateSpringy(Tentacle& tentacle, SwimState& swim, float t0, float dt) {
  return runSpringSubSteps(t0, dt, [&](float t) {
    // w = (sin(t/2) - 10 t, 0, cos(t/2)); a = w - previous
    Vector3 w{std::sin(t / 2.0f) - 10.0f * t, 0.0f, std::cos(t / 2.0f)};
    // a is the step of w since the previous sub-step, the swim velocity from which the heading and
    // lift are steered.
    Vector3 a = w;
    subtract(a, swim.previous);
    swim.previous = w;
    float wave = std::sin(3.5f * t);
    float ramp = rampUp(t, 0.5f, 1.0f);
    float rise = ramp * waveCrest8(std::sin(t)) * wave * 10.5f;
    // Heading eases 2% per sub-step toward the negated angle of a in the XZ plane, so sudden turns
    // of the path are smoothed out.
    swim.heading += (-atanRatio(a.z, a.x) - swim.heading) * 0.02f;
    // Lift eases 1.5% per sub-step toward five times the squared step size plus the wave-driven
    // rise.
    swim.lift += (5.0f * dot(a, a) + rise - swim.lift) * 0.015f;

    DriverPose pose;
    pose.turnCount = 2;
    pose.axes[0] = 1;
    pose.angles[0] = swim.heading;
    pose.axes[1] = 2;
    pose.angles[1] = swim.lift;
    // x and z of w are swapped here, so the path's steady drift along x moves the driver along z.
    pose.offset = {w.z, swim.lift + ramp * std::cos(wave), w.x};
    poseDriver(tentacle, pose);
    // Forces must come from the freshly posed driver before integration; swapping these two calls
    // would integrate last sub-step's forces.
    computeVertexForces(tentacle, vertexDamping);
    integrateVertexSprings(tentacle);
  });
}

Placement springyBackgroundCopy(const Placement& read, int copy, int) {
  Placement p = read;
  float c = static_cast<float>(copy);
  float r1 = randomUnit();
  float r2 = randomUnit();
  addComponents(p.position, 0.0f, -3.5f, -1.25f * c);
  addComponents(p.centre, 0.0f, 3.5f, 0.0f);
  addComponents(p.rotation, 0.0f, 3.0f * r2, 60.0f * c + 12.0f * r1 + 45.0f);
  multiplyComponents(p.scale, 15.0f, 0.2f, 1.0f);
  return p;
}

void SpringyEffect::render(float time, float timeStep) {
  glEnable(GL_DEPTH_TEST);
  readCameraBlock(script);
  resetPhongParameters();
  glDisable(GL_CULL_FACE);
  // Local time from the section start, while the swim state itself stays shared across instances.
  simulateSpringy(tentacle, springySwim, time - section.start, timeStep);
  drawTentacleScene(script, tentacle, background, springyBackgroundCopy, swarm, springySwarm, timeStep);
}
