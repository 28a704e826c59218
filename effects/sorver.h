// "sorver" and "sorverBreak": morphing lathe surfaces lit by coloured point
// lights with bump-, specular- and environment-mapped materials, each light
// also shown as a glow.
#pragma once

#include "effects/framework/effect.h"
#include "effects/shared/lathe_surfaces.h"

class SorverEffect : public Effect {
 public:
  void render(float time, float timeStep) override;
  void setup() override;

  LatheSurfaces surfaces;
};
