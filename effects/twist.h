// "twist": a square tube bent and twisted in time with the music, lit with
// the bump-mapped phong pair and smeared by the sub-frame accumulation.
#pragma once

#include <cstdint>

#include "effects/framework/effect.h"
#include "mesh/mesh.h"

class TwistEffect : public Effect {
 public:
  void render(float time, float timeStep) override;
  void setup() override;

  Mesh tubeMesh;
  int32_t accumNum = 0;
};

// The spectrum smoothing and the ring position shared by every instance, as at a fresh start.
void resetTwistShared();
