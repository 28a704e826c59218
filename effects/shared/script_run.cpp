#include "effects/shared/script_run.h"

#include "effects/framework/effect.h"
#include "effects/framework/effect_timing.h"

// Benchmarks count the script's CPU time apart from the drawing.
void runEffectScript(Effect& effect, float time, float timeStep) {
  ScriptRunTimer timer;
  runScriptFrame(effect.script, time, timeStep);
}
