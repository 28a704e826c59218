// The script subsystem's process-wide state, in one record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "script/script.h"

struct ScriptState {
  uint32_t randomState = 1;  // random15
  ScriptResourceLoaders loaders;
  size_t chunkIndex = 0;      // of the chunk parseScriptBody is parsing
  ScriptProblem lastProblem;  // the latest parse error
  const VariableReadSink* readSink = nullptr;
  SourcePlace loadPlace;      // of the file name a statement is loading
};

extern ScriptState scriptState;
