// Watching the production's loose files for changes ("reload 1").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WatchedFile {
  std::string name;
  bool exists = false;  // as a regular file in the working directory
  int64_t modified = 0; // nanoseconds
  int64_t size = 0;
};

struct FileWatch {
  std::vector<WatchedFile> files;
  std::vector<WatchedFile> changed;  // a change seen at the last check, waiting to settle
  uint32_t lastCheck = 0;
  bool checked = false;
};

// Half a second between checks.
constexpr uint32_t fileWatchInterval = 500;

// Watches these names from now on (their current state counts as unchanged).
void watchFiles(FileWatch& watch, const std::vector<std::string>& names);
// At most once per interval, looks at the files: true once a change has
// stayed the same over two checks in a row (so a file still being written is
// not read half-way). The changed state then counts as unchanged.
bool filesChanged(FileWatch& watch, uint32_t nowMs);
