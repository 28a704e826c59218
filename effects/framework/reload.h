// Reloading the production while it plays, for its authors: the timeline,
// every effect description and the resources they name are loaded anew
// beside the running production, which stays until the new one has drawn its
// first frame without a problem. Any problem keeps the running one.
#pragma once

#include <string>
#include <vector>

#include "runtime/files/problem.h"

// What the authors' tools know of the production that plays.
struct ProductionOutline {
  std::vector<float> sectionStarts;  // the start of every timeline line, in file order
  std::vector<std::string> files;    // every name it requested (loose files are watched)
};

const ProductionOutline& productionOutline();

// Around the start-up load (loadEffects): the files it requests and the
// section starts of its timeline become the outline.
void startRecordingProduction();
void finishRecordingProduction(const std::string& timelinePath);

// Loads the production anew and lets it run from the next frame, with missing
// variables collected rather than ending the program. False, with problems,
// when it cannot load: then nothing has changed. Script parse errors are
// found in a copy of the process first, so they never end this one.
bool beginReload(const std::string& timelinePath, std::vector<Problem>& problems);
// After the new production's first frame: true when it drew without a
// problem, and the previous production is released; otherwise (problems
// filled) the new one is released and the previous one runs again.
bool finishReload(std::vector<Problem>& problems);

