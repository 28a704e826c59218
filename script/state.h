// The script subsystem's process-wide state, in one record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "script/script.h"

struct ScriptState {
  uint32_t randomState = 1;  // random15
  ScriptResourceLoaders loaders;
  const VariableReadSink* readSink = nullptr;
  SourcePlace loadPlace;      // of the file name a statement is loading
};

extern ScriptState scriptState;
