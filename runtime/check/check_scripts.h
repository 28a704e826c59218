// Every parse error of an effect description, not only the first. A parse
// error ends the process, so each parse runs in a copy of the process (made
// before any window, GL context or thread exists) that reports the error
// through a pipe; the chunk that failed is then skipped (with a stand-in that
// keeps its declaration and scope) and the body parsed again, until it parses
// clean. The real load then parses with the same chunks skipped.
#pragma once

#include <string_view>
#include <vector>

#include "runtime/files/text_readers.h"

// The indices of the chunks that failed, each reported.
std::vector<size_t> findParseErrors(const TimelineSection& section, std::string_view body);
