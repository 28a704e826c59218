// The script of an effect instance: the built-in variables the framework
// declares in every instance before its description's body is parsed, and
// the play's end when that body does not parse.
#pragma once

#include <string>

#include "runtime/files/problem.h"
#include "runtime/files/text_readers.h"
#include "script/script.h"

// A fresh instance's script: effectName and input names from the timeline
// entry, then "frame", "time", "timeStep", "start", "length", "end",
// "paramIn0".. and "textureOut" (the first output, or "screen").
void initEffectScript(ScriptContext& ctx, const TimelineSection& section);

// Whether name is one of those built-ins (with any "paramIn" number).
bool isEffectBuiltin(const std::string& name);

// The problem of a body that does not parse. A "paramIn%d" its section does
// not give is the timeline line's mistake and is told there ("timeline.txt:14:
// this section gives 1 parameter (paramIn0); fx/glow.txt:10 reads paramIn1");
// the play's box keeps the parse error's text.
Problem bodyParseProblem(const TimelineSection& section, const ScriptProblem& failed);

// A play's end on a description that does not parse: the editor's place on
// stderr where it is known ("file:line:column: error: ..."), then the message
// box (caption "ERROR", the problem's playText) and status -1.
[[noreturn]] void endPlayOnParseError(const Problem& problem);
