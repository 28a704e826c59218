// The main script demo.qrn and the configuration file it names.
#pragma once

#include <string>

#include "runtime/files/datapack.h"
#include "runtime/settings.h"

// Reads demo.qrn, then the configuration it names; fills s and timelinePath.
void readMainScript(RuntimeSettings& s, std::string& timelinePath);

// Applies the [config] lines of a configuration file.
void parseConfiguration(const DataBuffer& data, RuntimeSettings& s);
