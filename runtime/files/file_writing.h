// Writing a file an author asked for: the folders its path names are made
// first, and an existing file is kept unless the caller says to replace it.
#pragma once

#include <cstddef>
#include <string>

// False with why (a line naming the path) when the file exists and replace is
// not set, or a folder or the file cannot be made or written.
bool writeWholeFile(const std::string& path, const void* bytes, size_t size, bool replace, std::string& why);
