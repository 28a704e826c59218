// Changes in folders as the kernel tells them (Linux's inotify), so that a
// saved file is seen as soon as it is written, however the editor saves it:
// in place, as a new file renamed over the old one, or deleted and made again.
// Nothing here exposes SDL.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct WatchedFolder {
  int descriptor = -1;
  std::string folder;  // as it was asked for
};

struct FolderWatch {
  int queue = -1;  // the kernel's event queue, read without waiting; -1 when there is none
  std::vector<WatchedFolder> folders;
};

// One name in a watched folder that was written, made, renamed or deleted.
struct FolderChange {
  std::string folder;
  std::string name;
  bool writing = false;  // written to and not yet closed: more is likely to come
};

// False when the system gives no queue; the caller then looks at its files itself.
bool openFolderWatch(FolderWatch& watch);
// True when the folder is watched (now or already); false when it cannot be
// (no queue, no such folder, no permission).
bool watchFolder(FolderWatch& watch, const std::string& folder);
bool folderWatched(const FolderWatch& watch, const std::string& folder);
// Every change told since the last call, in order. A folder that is deleted
// or moved stops being watched: it comes back as one change with an empty
// name. When the kernel's queue overflowed, one change with an empty folder
// stands for whatever was lost.
std::vector<FolderChange> takeFolderChanges(FolderWatch& watch);
void closeFolderWatch(FolderWatch& watch);

}  // namespace platform
