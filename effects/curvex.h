// "curvex" and "box": one script mesh lit by one light with the bump-mapped
// phong pair and placed by script variables, then a script curve drawn as a
// smooth white line. Both codes make this class.
#pragma once

#include "effects/framework/effect.h"

class CurveLineEffect : public Effect {
 public:
  void render(float time, float timeStep) override;
  void setup() override;
};

// The line's points: the curve at i * 0.0002 for i = 0 .. 4999, so a closed
// curve keeps a gap between 0.9998 and 1.
constexpr int curveLinePoints = 5000;
constexpr float curveLineStep = 0.0002f;
