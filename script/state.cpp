/*
 * Holds the single process-wide script state, installs the resource loaders into it, classifies
 * picture names as PNG, and gives every new context its own parse state.
 */
#include "script/state.h"

#include "script/internal.h"

ScriptState scriptState;

void setScriptResourceLoaders(const ScriptResourceLoaders& loaders) { scriptState.loaders = loaders; }

bool isPngName(const std::string& fileName) { return fileName.find(".png") != std::string::npos; }

// A constructed context always owns a parse state; after a move, the moved-from one holds none.
ScriptContext::ScriptContext() : parse(std::make_unique<ParseState>()) {}

ScriptContext::~ScriptContext() = default;
ScriptContext::ScriptContext(ScriptContext&&) noexcept = default;
ScriptContext& ScriptContext::operator=(ScriptContext&&) noexcept = default;
