// Reloading the production while it plays, for its authors: the timeline,
// every effect description and the resources they name are loaded anew
// beside the running production, which stays until the new one has drawn its
// first frame without a problem. Any problem keeps the running one.
#pragma once

#include <string>
#include <vector>

#include "effects/framework/production_outline.h"
#include "runtime/files/problem.h"

// Loads the production anew and lets it run from the next frame. It is read
// as the check reads it (every parse error of every description, every file
// named, every variable each code reads on its frames), whatever plays now;
// a problem the check calls an error is collected, never the end of the run.
// False, with problems, when the check would not pass it: then nothing has
// changed.
bool beginReload(const std::string& timelinePath, std::vector<Problem>& problems);
// After the start-up load and before its first frame: what each code of the
// production reads (codeReads, which a reload checks every section against)
// probed now, beside it, rather than by the first reload. Shared state is
// then as at a fresh start.
void learnCodeReads();
// After the new production's first frame: true when it drew without a
// problem, and the previous production is released; otherwise (problems
// filled) the new one is released and the previous one runs again.
bool finishReload(std::vector<Problem>& problems);
