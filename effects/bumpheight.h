// "bumpheight": a picture turned into a bump picture every frame: luminance
// as height (blue), luminance differences four window pixels apart as the
// slopes (red, green, around one half).
#pragma once

#include "effects/framework/effect.h"

class BumpHeightEffect : public Effect {
 public:
  void render(float time, float timeStep) override;
};
