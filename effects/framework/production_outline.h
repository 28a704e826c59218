// What the authors' tools know of the production that plays: where its
// sections start and which files it read. The start-up load records it; a
// reload that succeeds replaces it.
#pragma once

#include <string>
#include <vector>

struct ProductionOutline {
  std::vector<float> sectionStarts;  // the start of every timeline line, in file order
  std::vector<std::string> files;    // every name it requested (loose files are watched)
};

const ProductionOutline& productionOutline();

// Around the start-up load (loadEffects): the files it requests and the
// section starts of its timeline become the outline.
void startRecordingProduction();
void finishRecordingProduction(const std::string& timelinePath);
