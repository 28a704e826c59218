// "glow": the bright parts of a picture (by default the frame so far), blurred
// in the 256 x 256 working picture "glow" by four-tap passes of growing
// radius, then added back with a power curve of each one's luminance.
#pragma once

#include "effects/framework/effect.h"

class GlowEffect : public Effect {
 public:
  void render(float time, float timeStep) override;
};
