// The authors' check (quorin --check): loads the production as a play would,
// headless and without music, and reports every problem it finds, one line
// each, compiler-style ("fx/tube.txt:15:13: error: ..."), sorted by file and
// place, then a summary line. Exit status 0 without errors, 1 with errors.
#pragma once

#include "runtime/run_options.h"

int runCheck(const RunOptions& options);
