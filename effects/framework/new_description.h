// A new effect description for an author to start a scene from
// (quorin --new CODE): every variable the code reads, grouped as the
// reference groups them, each at its preset (or, where the code has none, a
// value that shows something with the sample production's files) under its
// meaning as a comment. It passes the check as written.
#pragma once

#include <string>
#include <vector>

#include "effects/framework/production_reading.h"
#include "effects/framework/reference.h"

// reads: what the code reads (codeReads), which names the variables written
// and how many items each array needs.
std::string newDescriptionText(const EffectReference& reference, const std::vector<VariableUse>& reads);
