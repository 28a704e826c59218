// Replacing a file so that a crash or kill at any moment leaves the old file
// or the whole new one, never a cut one.
#pragma once

#include <string>
#include <string_view>

// Written to path + ".saving" in the same folder, flushed to the disk and
// renamed over path. False (the old file kept, the temporary removed) when any
// step fails.
bool replaceFileAtomically(const std::string& path, std::string_view bytes);

// The whole file as bytes; false when it cannot be opened.
bool readWholeFile(const std::string& path, std::string& bytes);
