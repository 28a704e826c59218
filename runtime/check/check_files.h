// The check's reading of the text files: demo.qrn, the configuration, the
// timeline and the header of each effect description. What a play does with
// each line is left to the play's own readers (runtime/configuration.h,
// runtime/files/text_readers.h); these say where an author's line does
// something else than it seems to.
#pragma once

#include <string>
#include <vector>

#include "runtime/configuration.h"
#include "runtime/files/datapack.h"
#include "runtime/files/problem.h"
#include "runtime/files/text_readers.h"
#include "runtime/settings.h"

struct ProductionFiles {
  bool mainScriptFound = false;  // demo.qrn, loose or in the pack
  std::string configFile;
  std::string timelineFile;
  RuntimeSettings settings;
  std::vector<TimelineSection> sections;
};

// demo.qrn and the configuration: settings as a play reads them, warnings
// for words no setting knows and resolutions the engine or the display lacks.
void checkMainScript(ProductionFiles& production);
// The sections as a play reads them, with warnings for values that are no
// numbers, spans that never play and keys found inside longer words.
void checkTimeline(ProductionFiles& production);
// Warnings for a description that makes no instance (no header, unknown
// code) and for text after its last statement. Fills code and the body's
// offset; false when play would make no instance of it.
bool checkDescriptionHeader(const TimelineSection& section, const DataBuffer& description, std::string& code,
                            SourcePlace& codePlace, size_t& bodyOffset);
