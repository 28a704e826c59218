#include "effects/framework/effect_script.h"

#include <cstdio>

#include "runtime/files/fatal.h"

namespace {

// The built-ins with one name each, in declaration order; "paramIn%d" follow "end".
const char* const fixedBuiltins[] = {"frame", "time", "timeStep", "start", "length", "end", "textureOut"};
const char* const paramPrefix = "paramIn";

}  // namespace

void initEffectScript(ScriptContext& ctx, const TimelineSection& section) {
  ctx.effectName = section.name;
  ctx.inputNames = section.inputs;
  float zero = 0.0f;
  float length = sectionLength(section);
  declareInt(ctx, "frame", 1);
  declareFloat(ctx, "time", 1, &zero);
  declareFloat(ctx, "timeStep", 1, &zero);
  declareFloat(ctx, "start", 1, &section.start);
  declareFloat(ctx, "length", 1, &length);
  declareFloat(ctx, "end", 1, &section.end);
  for (size_t i = 0; i < section.params.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%d", paramPrefix, static_cast<int>(i));
    declareFloat(ctx, name, 1, &section.params[i]);
  }
  Variable* out = declareTexture(ctx, "textureOut");
  if (out) appendTextureName(*out, section.outputs.empty() ? std::string("screen") : section.outputs.front());
}

bool isEffectBuiltin(const std::string& name) {
  for (const char* builtin : fixedBuiltins) {
    if (name == builtin) return true;
  }
  return name.rfind(paramPrefix, 0) == 0;
}

void endPlayOnParseError(const Problem& problem) {
  if (problem.place.line > 0) std::fprintf(stderr, "%s\n", formatProblem(problem).c_str());
  fatalError("ERROR", problem.playText, -1);
}
