// "layer": textured quadrilaterals laid over the frame one after another,
// each drawn alone into hdrTarget and composited with a copy of the frame
// taken just before it, by alpha or by one of four blend programs.
#pragma once

#include "effects/framework/effect.h"

class LayerEffect : public Effect {
 public:
  void render(float time, float timeStep) override;
  void setup() override;
};
