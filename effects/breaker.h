// "breaker": a cloud of particles kept in a mesh, swirled, pushed off and
// pulled in by 100 attractors laid out as a cross, drawn as depth-sorted
// camera-facing sprites. No surface is drawn.
#pragma once

#include "effects/framework/effect.h"
#include "effects/shared/swarm.h"

class BreakerEffect : public Effect {
 public:
  void render(float time, float timeStep) override;
  void setup() override;

  Swarm swarm;
};

constexpr int breakerAttractorCount = 100;

// Attractor k: u = 0.02 (k mod 50) - 0.5 on the X line (k < 50) or the Y
// line; half-size (0.65 - |u|) 4; placed as (point + centre) turned about X,
// Y, Z by rotation (radians), + position, times 30.
void placeBreakerAttractors(Swarm& swarm, const Vector3& position, const Vector3& centre, const Vector3& rotation);
