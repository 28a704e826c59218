// Writing and reading pack files in the engine's record format.
#pragma once

#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/files/datapack.h"

// Appends one record: the name, a 0 byte, the 32-bit little-endian length, the bytes.
bool writePackRecord(std::FILE* pack, const std::string& name, const DataBuffer& data);

struct PackEntry {
  std::string name;
  uint32_t declaredLength;
  uint32_t storedLength;  // less than declared when the pack is cut short
};

// The records of a pack in order; false when the file cannot be opened.
bool listPack(const std::string& path, std::vector<PackEntry>& entries);

// The data of the first record whose name equals name exactly.
bool extractPackRecord(const std::string& path, const std::string& name, DataBuffer& data);

// Why a record's name may not become a path under a folder: empty, absolute,
// a ".." component, or a folder's name (ends in "/"). Empty when it may.
std::string unsafeRecordPath(const std::string& name);

struct UnpackResult {
  std::vector<std::string> written;   // record names, in pack order
  std::vector<std::string> problems;  // one line each; nothing is written when there is one
  std::vector<std::string> notes;     // records passed over or cut short
};

// Every record of the pack as a file under dir, folders made as needed. Names
// are checked first and existing files are kept unless overwrite is set: any
// problem there and nothing is written. A later record of a path already
// written ("./a" after "a") is passed over (the engine reads the first).
UnpackResult unpackPack(const std::string& packPath, const std::string& dir, bool overwrite);
