/*
 * Declares the built-in variables of a new effect instance's script, recognises those names, and
 * builds the problem reported when an effect's body fails to parse. initEffectScript has to run
 * before the body is parsed, so that the body can read "time", "start", "paramIn0" and the rest.
 * bodyParseProblem moves a read of a "paramIn" number that the section does not supply to the
 * timeline line, where it can be fixed. endPlayOnParseError prints that problem and ends the run.
 */
#include "effects/framework/effect_script.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/files/fatal.h"

namespace {

// The built-ins with one name each, in declaration order; "paramIn%d" follow "end".
const char* const fixedBuiltins[] = {"frame", "time", "timeStep", "start", "length", "end", "textureOut"};
// The same prefix names the declared parameters, is matched by isEffectBuiltin and is recognised
// by bodyParseProblem, so all three stay in step.
const char* const paramPrefix = "paramIn";

}  // namespace

void initEffectScript(ScriptContext& ctx, const TimelineSection& section) {
  ctx.effectName = section.name;
  ctx.inputNames = section.inputs;
  // "time" and "timeStep" start at zero here.
  float zero = 0.0f;
  float length = sectionLength(section);
  declareInt(ctx, "frame", 1);
  declareFloat(ctx, "time", 1, &zero);
  declareFloat(ctx, "timeStep", 1, &zero);
  declareFloat(ctx, "start", 1, &section.start);
  declareFloat(ctx, "length", 1, &length);
  declareFloat(ctx, "end", 1, &section.end);
  // One float per section parameter, in order: params 0.8,0.3 declare paramIn0 = 0.8 and paramIn1
  // = 0.3.
  for (size_t i = 0; i < section.params.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%d", paramPrefix, static_cast<int>(i));
    declareFloat(ctx, name, 1, &section.params[i]);
  }
  Variable* out = declareTexture(ctx, "textureOut");
  // The output target is named after the section's first output, or "screen" when the section
  // lists none.
  if (out) appendTextureName(*out, section.outputs.empty() ? std::string("screen") : section.outputs.front());
}

bool isEffectBuiltin(const std::string& name) {
  for (const char* builtin : fixedBuiltins) {
    if (name == builtin) return true;
  }
  // Any name that begins with the prefix counts, whatever follows it; rfind from position 0 tests
  // only the start of the name.
  return name.rfind(paramPrefix, 0) == 0;
}

Problem bodyParseProblem(const TimelineSection& section, const ScriptProblem& failed) {
  const std::string& name = failed.unknownVariable;
  const size_t prefix = std::strlen(paramPrefix);
  // Only the prefix followed by one or more digits is treated as a parameter read; every other
  // failure is returned unchanged.
  if (name.size() <= prefix || name.compare(0, prefix, paramPrefix) != 0 ||
      name.find_first_not_of("0123456789", prefix) != std::string::npos) {
    return failed.problem;
  }
  const size_t given = section.params.size();
  // A number below the count is a parameter the section does give, so the failure lies elsewhere.
  // With one parameter, paramIn1 gives 1 < 1, which is false, so the problem is rewritten.
  if (std::strtoul(name.c_str() + prefix, nullptr, 10) < given) return failed.problem;
  std::string gives = "this section gives " + std::to_string(given) + (given == 1 ? " parameter" : " parameters");
  // One to three parameters are listed by name, and more are shown as a range (five give "paramIn0
  // to paramIn4"); zero adds no list.
  if (given > 0 && given <= 3) {
    for (size_t i = 0; i < given; ++i) gives += (i == 0 ? " (" : ", ") + (paramPrefix + std::to_string(i));
    gives += ")";
  } else if (given > 3) {
    gives += std::string(" (") + paramPrefix + "0 to " + paramPrefix + std::to_string(given - 1) + ")";
  }
  const Problem& read = failed.problem;
  Problem problem = read;
  // The problem now points at the section's timeline line at column 0, while its other fields,
  // such as playText, stay as they were read.
  problem.file = section.file.empty() ? "timeline" : section.file;
  problem.place = {section.line, 0};
  problem.kind = "params";
  // The body's file and line stay in the message, so both places are named.
  const std::string where = read.place.line > 0 ? read.file + ":" + std::to_string(read.place.line) : read.file;
  problem.message = gives + "; " + where + " reads " + name +
                    " (the numbers go after 'params =' separated by commas, without blanks: params = 0.8,0.3)";
  return problem;
}

void endPlayOnParseError(const Problem& problem) {
  // The editor-style place is printed only when a line is known; fatalError then shows the box and
  // exits with status -1.
  if (problem.place.line > 0) std::fprintf(stderr, "%s\n", formatProblem(problem).c_str());
  fatalError("ERROR", problem.playText, -1);
}
