/*
 * Holds the base Effect's empty render and setup, the test of whether an effect's section covers a
 * time, and the per-frame order of script run, render and copy into textureOut.
 */
#include "effects/framework/effect.h"

#include "effects/shared/script_run.h"
#include "render/targets.h"

void Effect::render(float, float) {}

void Effect::setup() {}

bool activeAt(const Effect& effect, double t) {
  const float start = effect.section.start;
  const float length = sectionLength(effect.section);
  // With start 10 and length 30, t = 10 is active and t = 40 is not.
  return start <= t && t < start + length;
}

void renderEffectFrame(Effect& effect, float time, float timeStep) {
  if (effect.scriptRun == ScriptRun::byProtocol) runEffectScript(effect, time, timeStep);
  effect.render(time, timeStep);
  forgetFrameInScreen();
  std::string out;
  getText(effect.script, "textureOut", &out, 0);
  if (!out.empty()) copyToTexture(out, 0, 0);
}
