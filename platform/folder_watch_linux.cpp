#include "platform/folder_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

namespace {

// Written in place (modified, closed), renamed in or out, made or deleted,
// touched; and the folder itself going away.
constexpr uint32_t changeMask = IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE |
                                IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

void forget(FolderWatch& watch, int descriptor) {
  auto& folders = watch.folders;
  folders.erase(std::remove_if(folders.begin(), folders.end(),
                               [&](const WatchedFolder& f) { return f.descriptor == descriptor; }),
                folders.end());
}

}  // namespace

bool openFolderWatch(FolderWatch& watch) {
  closeFolderWatch(watch);
  watch.queue = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  return watch.queue >= 0;
}

bool folderWatched(const FolderWatch& watch, const std::string& folder) {
  for (const WatchedFolder& f : watch.folders) {
    if (f.folder == folder) return true;
  }
  return false;
}

bool watchFolder(FolderWatch& watch, const std::string& folder) {
  if (watch.queue < 0) return false;
  if (folderWatched(watch, folder)) return true;
  int descriptor = inotify_add_watch(watch.queue, folder.c_str(), changeMask | IN_ONLYDIR);
  if (descriptor < 0) return false;
  // The kernel gives one descriptor per folder: a second path to the same folder shares it.
  watch.folders.push_back({descriptor, folder});
  return true;
}

std::vector<FolderChange> takeFolderChanges(FolderWatch& watch) {
  std::vector<FolderChange> changes;
  if (watch.queue < 0) return changes;
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    ssize_t got = read(watch.queue, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        changes.push_back({"", "", false});
        continue;
      }
      // Every path of this descriptor hears it.
      for (const WatchedFolder& f : watch.folders) {
        if (f.descriptor != event->wd) continue;
        if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
          changes.push_back({f.folder, "", false});
        } else if (event->len > 0) {
          changes.push_back({f.folder, event->name, (event->mask & IN_MODIFY) != 0});
        }
      }
      // A moved folder would be heard under its new path: let it go.
      if (event->mask & IN_MOVE_SELF) inotify_rm_watch(watch.queue, event->wd);
      if (event->mask & (IN_IGNORED | IN_MOVE_SELF)) forget(watch, event->wd);
    }
  }
  return changes;
}

void closeFolderWatch(FolderWatch& watch) {
  if (watch.queue >= 0) close(watch.queue);
  watch.queue = -1;
  watch.folders.clear();
}

}  // namespace platform
