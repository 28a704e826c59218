// The check's reading of a production, which a reload shares so that both
// accept the same production: every parse error of a description, what each
// code reads from its script, and the problem of a variable read, in the
// compiler-style form with the editor's place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "effects/framework/effect.h"
#include "runtime/files/problem.h"
#include "runtime/files/text_readers.h"

// Every parse error of a description's body, not only the first: the chunk
// that failed is skipped (a stand-in keeps its declaration and scope) and the
// body parsed again, until it parses clean. Parses only: no file is read.
// Each error is appended to problems; the indices of the chunks that failed.
std::vector<size_t> findParseErrors(const TimelineSection& section, std::string_view body,
                                    std::vector<Problem>& problems);

// One variable a code reads, in the order first read.
struct VariableUse {
  std::string name;
  std::string kind;  // what the getter asked for: "int", "float/vec", "vec3", "texture", ...
  bool atSetup = false;
  bool perFrame = false;
  int elements = 1;  // the highest item read, plus one
};

// What a code reads from a script that declares nothing: a bare instance set
// up and drawn once with primitives discarded, missing numbers read as 1 so a
// switch such as setCamera turns on what it guards. The built-ins are left
// out. Probed once per code for the process: a code's reads never change.
// Needs a GL context; the read sink in place is restored afterwards.
const std::vector<VariableUse>& codeReads(const std::string& code);

// A sink that tells told of every read rather than ending the run; a mesh or
// material not found reads as an empty stand-in (one pair for the process).
VariableReadSink collectingReadSink(void (*told)(const VariableRead& read));

// The problem a read the sink was told of stands for: a missing variable (at
// the header's code, or at a declaration within two edits, "did you mean"), a
// variable of another type, an index out of range. False for a read that
// found what it asked for.
bool readProblem(const VariableRead& read, Problem& problem);

// The problems the instance's frames would meet without drawing one: every
// variable its code reads on every frame that the script lacks, or declares
// with a type the read does not take.
void frameReadProblems(const Effect& effect, std::vector<Problem>& problems);
