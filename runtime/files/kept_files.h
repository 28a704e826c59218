// What a loader made from a file, kept while the authors' reload is on, so
// that the file, unchanged since (file_stamp.h), is not read again: the
// loader copies what it made before.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runtime/files/file_stamp.h"

template <typename Made>
struct KeptFiles {
  struct Entry {
    std::string key;  // the file's name and whatever else shaped what was made
    FileStamp stamp;
    Made made;
  };
  bool on = false;
  std::vector<Entry> entries;  // one per key: a file read again replaces its entry
};

// What was made under key from fileName, when it is kept and the file has
// not changed since: copied to out, the file noted as read. stamp is the
// file's now, for keepMade.
template <typename Made>
bool takeKept(const KeptFiles<Made>& kept, const std::string& key, const std::string& fileName, Made& out,
              FileStamp& stamp) {
  if (!kept.on) return false;
  stamp = fileStamp(fileName);
  if (!stamp.exists) return false;
  for (const auto& entry : kept.entries) {
    if (entry.key != key || entry.stamp != stamp) continue;
    out = entry.made;
    noteFileKept(fileName, stamp);
    return true;
  }
  return false;
}

// Keeps what was just made under key from a file with that stamp (the one
// takeKept gave).
template <typename Made>
void keepMade(KeptFiles<Made>& kept, const std::string& key, const FileStamp& stamp, const Made& made) {
  if (!kept.on || !stamp.exists) return;
  for (auto& entry : kept.entries) {
    if (entry.key != key) continue;
    entry.stamp = stamp;
    entry.made = made;
    return;
  }
  kept.entries.push_back({key, stamp, made});
}

template <typename Made>
void keepFiles(KeptFiles<Made>& kept, bool on) {
  kept.on = on;
  if (!on) kept.entries.clear();
}
