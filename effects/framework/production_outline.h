// What the authors' tools know of the production that plays: where its
// sections start and which files it read. The start-up load records it; a
// reload that succeeds replaces it.
#pragma once

#include <string>
#include <vector>

#include "runtime/files/file_stamp.h"

// A file as the production read it.
struct FileRead {
  std::string name;
  FileStamp stamp;  // taken as it was read
};

struct ProductionOutline {
  std::vector<float> sectionStarts;  // the start of every timeline line, in file order
  std::vector<FileRead> files;       // every name it requested, once (loose files are watched)
};

const ProductionOutline& productionOutline();

// Around the start-up load (loadEffects): the files it requests and the
// section starts of its timeline become the outline.
void startRecordingProduction();
void finishRecordingProduction(const std::string& timelinePath);
