// The base of every effect class: one timeline entry with its script.
#pragma once

#include "runtime/files/text_readers.h"
#include "script/script.h"

// Who runs an instance's script on a rendered frame.
enum class ScriptRun {
  byProtocol,  // renderEffectFrame runs it once before render
  byClass,     // render runs it itself (runEffectScript), as often as it needs
};

class Effect {
 public:
  // Draws one frame at the global demo time. Around it the caller does the
  // same for every class (renderEffectFrame): the frame's script run before
  // it, unless the class runs the script itself, and the copy into
  // "textureOut" after it.
  virtual void render(float time, float timeStep);
  // Once, after the script is parsed and before it first runs.
  virtual void setup();
  virtual ~Effect() = default;

  ScriptContext script;
  TimelineSection section;  // the timeline line it was made from, with its index
  ScriptRun scriptRun = ScriptRun::byProtocol;  // set by the factory from its table
  std::string code;                              // the description's "code", for reports
};

// Whether the instance draws at demo time t: start <= t < start + length,
// the sum in float (length = sectionLength); t is compared as given.
bool activeAt(const Effect& effect, double t);

// The render protocol: the script run (byProtocol classes), render, then the
// frame copied into the target named by "textureOut" (none when it is empty).
void renderEffectFrame(Effect& effect, float time, float timeStep);
