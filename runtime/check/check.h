// The authors' check (quorin --check): loads the production as a play would,
// headless and without music, and reports every problem it finds, one line
// each, compiler-style ("fx/tube.txt:15:13: error: ..."), sorted by file and
// place, then a summary line. Exit status 0 without errors, 1 with errors.
#pragma once

#include "runtime/run_options.h"

int runCheck(const RunOptions& options);

// A headless window of the check's small size with a GL context, the GPU
// programs, the effects' targets and the glyph meshes: enough to set an effect
// up and draw it unseen (what codeReads needs). closeCheckWindow releases it.
bool openCheckWindow();
void closeCheckWindow();

// quorin --new CODE [FILE]: a new description of the code, every variable it
// reads at its preset with its meaning; to FILE (never over an existing one)
// or stdout. 0, 1 when FILE cannot be written, 2 for an unknown code.
int writeNewDescription(const RunOptions& options);
