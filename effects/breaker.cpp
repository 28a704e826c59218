/*
 * Drives the breaker effect: each frame it rebuilds 100 attractors as a cross from three script
 * vectors, steps the swarm of the script's particle mesh around them using the camera's position
 * and direction, then draws it with the script's particleAlpha. setup runs the script once at time
 * 0, and the protocol runs it again before each frame.
 */
#include "effects/breaker.h"

#include <GL/gl.h>

#include <cmath>

#include "effects/shared/scene_variables.h"
#include "effects/shared/script_run.h"
#include "render/camera.h"

void BreakerEffect::setup() { runEffectScript(*this, 0.0f, 0.0f); }

void placeBreakerAttractors(Swarm& swarm, const Vector3& position, const Vector3& centre, const Vector3& rotation) {
  swarm.attractors.assign(breakerAttractorCount, SwarmAttractor{});
  // line = 50: attractors 0 to 49 lie on the X line, 50 to 99 on the Y line.
  const int line = breakerAttractorCount / 2;
  for (int k = 0; k < breakerAttractorCount; ++k) {
    // Two crossing lines of 50 points from -0.5 to 0.48, largest at the crossing.
    float u = 0.02f * static_cast<float>(k % line) - 0.5f;
    Vector3 p = k < line ? Vector3{u, 0.0f, 0.0f} : Vector3{0.0f, u, 0.0f};
    SwarmAttractor& a = swarm.attractors[static_cast<size_t>(k)];
    // The cross is largest where the lines meet: k = 25 gives u = 0 and size 2.6, k = 0 gives u =
    // -0.5 and size 0.6.
    a.halfWidth = a.halfHeight = (0.65f - std::fabs(u)) * 4.0f;
    // centre is added before the turns, so it moves the point relative to the rotation origin;
    // position is added after them, and the scale of 30 applies to both.
    add(p, centre);
    rotateAboutAxis(p, 0, rotation.x);
    rotateAboutAxis(p, 1, rotation.y);
    rotateAboutAxis(p, 2, rotation.z);
    add(p, position);
    scale(p, 30.0f);
    a.position = p;
  }
}

void BreakerEffect::render(float, float timeStep) {
  const float opacity = readFloat(script, "particleAlpha");
  Mesh* particles = findParticleMesh(script);
  // Required by the variable set, though nothing here draws it; its list may be empty.
  if (!findVariable(script, "meshBreaker")) {
    Mesh* unused = nullptr;
    getMesh(script, "meshBreaker", &unused, 0);
  }
  readInt(script, "useMeshBreaker");
  readInt(script, "useGenBreaker");
  // A nonzero value turns on stepSwarm's last argument below.
  const bool drawAttractors = readInt(script, "drawBreakerParticles") != 0;

  glEnable(GL_DEPTH_TEST);
  readCameraBlock(script);
  glDisable(GL_CULL_FACE);
  placeBreakerAttractors(swarm, readVector3(script, "breakerPos"), readVector3(script, "breakerCen"),
                         readVector3(script, "breakerRot"));
  // The attractors are rebuilt before every step, so script changes to their vectors take effect
  // in the same frame.
  stepSwarm(swarm, particles, breakerSwarm, timeStep, camera.pose.position, camera.direction, drawAttractors);
  drawSwarm(script, swarm, particles, breakerSwarm, opacity);
}
