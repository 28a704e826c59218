// Watching the files the production read ("reload 1"). The folders that hold
// them are watched for changes (platform/folder_watch.h), so a save is seen
// as it happens, whether the editor writes in place or renames a new file
// over the old one; a change counts once no other has come for a short
// settling time, and only when a file's stamp differs from the one it was
// read with. A file whose folder cannot be watched (a name read from the data
// pack whose folder is not there, or a system without folder watches) is
// looked at twice a second and counts once it stayed the same over two looks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "effects/framework/production_outline.h"
#include "platform/folder_watch.h"

struct WatchedFile {
  FileRead read;       // its name and the stamp it was last given with
  FileStamp known;     // the stamp a change is measured against
  std::string folder;  // where its changes are told: "." for the working directory
  std::string base;    // its name in that folder
};

struct FileWatch {
  platform::FolderWatch folders;
  bool opened = false;
  std::vector<WatchedFile> files;
  // A change told in a watched folder, waiting to settle.
  bool told = false;
  bool writing = false;  // the last one told a write not yet closed
  uint32_t toldAt = 0;
  // The files of folders not watched, looked at every interval.
  std::vector<FileStamp> lookedChange;  // a change seen at the last look, waiting to stay
  uint32_t lastLook = 0;
  bool looked = false;
  // Of the last change taken: the newest modification time of a changed
  // file, nanoseconds since 1970 (0 when none is left to ask).
  int64_t savedAt = 0;
};

// After the last change told, before the files are read.
constexpr uint32_t fileSettleMs = 40;
// ... when it was a write the writer has not closed yet.
constexpr uint32_t fileWritingSettleMs = 1000;
// Between looks at files whose folder is not watched.
constexpr uint32_t fileLookInterval = 500;

// Watches these files from now on, each against the stamp it was read with;
// a file given again with the same stamp (not read since) keeps the stamp
// its last change was taken at, so a change is taken once.
void watchFiles(FileWatch& watch, const std::vector<FileRead>& files);
// True once a change has settled and some file's stamp differs from the one
// it was read with; those stamps then count as known. A change is heard when
// this is called, and counts from then, or as settled at once when the
// file's last write is older than the settling time.
bool filesChanged(FileWatch& watch, uint32_t nowMs);
// How long the change heard last has still to settle; 0 for none.
uint32_t settleLeft(const FileWatch& watch, uint32_t nowMs);
void stopWatchingFiles(FileWatch& watch);
