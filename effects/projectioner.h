// "projectioner": the morphing lathe surfaces lit by slide projectors. Each
// light throws its picture from its own position with a depth-map shadow;
// the frame is the sum over the lights of the projected picture, alone or
// times the surfaces' material lighting for that light.
#pragma once

#include "effects/framework/effect.h"
#include "effects/shared/lathe_surfaces.h"

// One shadow map and one pair of pictures per light.
constexpr int maxProjectorLights = 4;

class ProjectionerEffect : public Effect {
 public:
  void render(float time, float timeStep) override;
  void setup() override;

  LatheSurfaces surfaces;
};

// "renderingMode": 0 sums the projected pictures; any other value multiplies
// each by the material lighting of its light (one more pass).
int projectorPassCount(int renderingMode);
