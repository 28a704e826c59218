#include "effects/shared/script_run.h"

#include "effects/framework/effect.h"

void runEffectScript(Effect& effect, float time, float timeStep) { runScriptFrame(effect.script, time, timeStep); }
