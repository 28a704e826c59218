// Running an effect's script for one evaluation of its frame.
#pragma once

class Effect;

// "time" = time, "timeStep" = timeStep, "frame" + 1, then the script's root
// run. The protocol calls it once per rendered frame for ScriptRun::byProtocol
// classes; a ScriptRun::byClass class calls it itself from render (or setup),
// once per evaluation it makes, with the time and step of that evaluation.
void runEffectScript(Effect& effect, float time, float timeStep);
