#include "runtime/authoring/file_watch.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

// "./fx/a.txt" -> "fx", "a.txt"; "timeline.txt" -> ".", "timeline.txt". A
// symbolic link is followed: its target's folder hears the saves.
void splitName(const std::string& name, std::string& folder, std::string& base) {
  std::string path = name;
  struct stat info;
  char resolved[PATH_MAX];
  if (lstat(name.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && realpath(name.c_str(), resolved)) path = resolved;
  while (path.compare(0, 2, "./") == 0) path.erase(0, 2);
  size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  base = slash == std::string::npos ? path : path.substr(slash + 1);
}

WatchedFile* findFile(FileWatch& watch, const std::string& name) {
  for (WatchedFile& file : watch.files) {
    if (file.read.name == name) return &file;
  }
  return nullptr;
}

bool polled(const FileWatch& watch, const WatchedFile& file) {
  return !platform::folderWatched(watch.folders, file.folder);
}

// A change heard now may have been made a frame ago: when the file's last
// write is older than the settling time, it has settled already.
uint32_t changedAt(const FileStamp& stamp, uint32_t nowMs) {
  if (!stamp.exists || stamp.packed) return nowMs;
  const int64_t ageMs = (nanosecondsSince1970() - stamp.modified) / 1000000;
  return ageMs >= fileSettleMs ? nowMs - fileSettleMs : nowMs;
}

void hearChanges(FileWatch& watch, uint32_t nowMs) {
  for (const platform::FolderChange& change : platform::takeFolderChanges(watch.folders)) {
    // An empty name: the folder itself went, and with it whatever it held;
    // an empty folder: changes were lost, any file may have changed.
    const bool all = change.folder.empty() || change.name.empty();
    for (const WatchedFile& file : watch.files) {
      if (!change.folder.empty() && (file.folder != change.folder || (!all && file.base != change.name))) continue;
      if (all) {
        watch.told = true;
        watch.toldAt = nowMs;
        continue;
      }
      // A change read already (by a reload an edit asked for) is no news.
      const FileStamp stamp = fileStamp(file.read.name);
      if (stamp == file.known) continue;
      watch.told = true;
      watch.writing = change.writing;
      watch.toldAt = change.writing ? nowMs : changedAt(stamp, nowMs);
    }
  }
}

// Takes the stamps of the files (all, or those polled) that differ from
// what is known: true when any did.
bool takeChanges(FileWatch& watch, const std::vector<FileStamp>& now, bool polledOnly) {
  bool changed = false;
  watch.savedAt = 0;
  for (size_t i = 0; i < watch.files.size(); ++i) {
    WatchedFile& file = watch.files[i];
    if ((polledOnly && !polled(watch, file)) || now[i] == file.known) continue;
    changed = true;
    file.known = now[i];
    if (now[i].exists && !now[i].packed) watch.savedAt = std::max(watch.savedAt, now[i].modified);
  }
  return changed;
}

std::vector<FileStamp> stampsNow(const FileWatch& watch) {
  std::vector<FileStamp> now;
  for (const WatchedFile& file : watch.files) now.push_back(fileStamp(file.read.name));
  return now;
}

// Files of folders not watched: a difference that stayed the same over two looks.
bool lookedChanged(FileWatch& watch, uint32_t nowMs) {
  bool anyPolled = false;
  for (const WatchedFile& file : watch.files) anyPolled = anyPolled || polled(watch, file);
  if (!anyPolled) return false;
  if (watch.looked && nowMs - watch.lastLook < fileLookInterval) return false;
  watch.looked = true;
  watch.lastLook = nowMs;
  std::vector<FileStamp> now = stampsNow(watch);
  bool differs = false;
  for (size_t i = 0; i < now.size(); ++i) {
    if (polled(watch, watch.files[i]) && now[i] != watch.files[i].known) differs = true;
  }
  if (!differs || now != watch.lookedChange) {
    watch.lookedChange = differs ? now : std::vector<FileStamp>{};
    return false;
  }
  watch.lookedChange.clear();
  return takeChanges(watch, now, true);
}

}  // namespace

void watchFiles(FileWatch& watch, const std::vector<FileRead>& files) {
  if (!watch.opened) {
    watch.opened = true;
    platform::openFolderWatch(watch.folders);
  }
  std::vector<WatchedFile> watched;
  for (const FileRead& read : files) {
    WatchedFile file;
    file.read = read;
    file.known = read.stamp;
    if (const WatchedFile* before = findFile(watch, read.name)) {
      if (before->read.stamp == read.stamp) file.known = before->known;
    }
    splitName(read.name, file.folder, file.base);
    platform::watchFolder(watch.folders, file.folder);
    watched.push_back(file);
  }
  watch.files = std::move(watched);
  watch.lookedChange.clear();
}

uint32_t settleLeft(const FileWatch& watch, uint32_t nowMs) {
  if (!watch.told) return 0;
  const uint32_t settle = watch.writing ? fileWritingSettleMs : fileSettleMs;
  const uint32_t since = nowMs - watch.toldAt;
  return since >= settle ? 0 : settle - since;
}

bool filesChanged(FileWatch& watch, uint32_t nowMs) {
  hearChanges(watch, nowMs);
  if (watch.told && settleLeft(watch, nowMs) == 0) {
    watch.told = false;
    watch.lookedChange.clear();
    if (takeChanges(watch, stampsNow(watch), false)) return true;
  }
  return lookedChanged(watch, nowMs);
}

void stopWatchingFiles(FileWatch& watch) {
  platform::closeFolderWatch(watch.folders);
  watch = FileWatch{};
}
