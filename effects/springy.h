// "springy": a tapering tentacle creature swimming on springs behind an
// invisible driver tube, a row of flattened background tubes and a particle
// swarm swirling about points of the driver.
#pragma once

#include "effects/framework/effect.h"
#include "effects/shared/material_meshes.h"
#include "effects/shared/swarm.h"
#include "effects/shared/tentacle.h"
#include "render/placement.h"

class SpringyEffect : public Effect {
 public:
  void render(float time, float timeStep) override;
  void setup() override;

  Tentacle tentacle;
  Mesh background;
  Swarm swarm;
};

// Swim path, heading and lift shared by every "springy" instance; a reload
// starts it afresh (resetSpringyShared).
extern SwimState springySwim;
void resetSpringyShared();

// The sub-steps of one frame from local time t; returns how many ran.
int simulateSpringy(Tentacle& tentacle, SwimState& swim, float t, float dt);
// Background copy c: moved back 1.25 c, fanned about Z by 60 c + 45 degrees
// plus up to 12, turned about Y by up to 3, stretched (15, 0.2, 1); draws
// two random numbers.
Placement springyBackgroundCopy(const Placement& read, int copy, int copies);
