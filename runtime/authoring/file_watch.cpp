#include "runtime/authoring/file_watch.h"

#include <sys/stat.h>

namespace {

WatchedFile lookAt(const std::string& name) {
  WatchedFile file;
  file.name = name;
  struct stat info;
  if (stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    file.exists = true;
    file.modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    file.size = static_cast<int64_t>(info.st_size);
  }
  return file;
}

bool same(const std::vector<WatchedFile>& a, const std::vector<WatchedFile>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].exists != b[i].exists || a[i].modified != b[i].modified || a[i].size != b[i].size) return false;
  }
  return true;
}

}  // namespace

void watchFiles(FileWatch& watch, const std::vector<std::string>& names) {
  watch.files.clear();
  watch.changed.clear();
  for (const std::string& name : names) watch.files.push_back(lookAt(name));
}

bool filesChanged(FileWatch& watch, uint32_t nowMs) {
  if (watch.checked && nowMs - watch.lastCheck < fileWatchInterval) return false;
  watch.checked = true;
  watch.lastCheck = nowMs;
  std::vector<WatchedFile> now;
  for (const WatchedFile& file : watch.files) now.push_back(lookAt(file.name));
  if (same(now, watch.files)) {
    watch.changed.clear();
    return false;
  }
  if (watch.changed.empty() || !same(now, watch.changed)) {
    watch.changed = now;
    return false;
  }
  watch.files = now;
  watch.changed.clear();
  return true;
}
