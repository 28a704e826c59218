#include "runtime/files/file_writing.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "runtime/files/atomic_file.h"

bool writeWholeFile(const std::string& path, const void* bytes, size_t size, bool replace, std::string& why) {
  const std::filesystem::path target(path);
  std::error_code error;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
  if (error) {
    why = "cannot make the folder " + target.parent_path().string() + ": " + error.message();
    return false;
  }
  // A file replaced goes through a temporary renamed over it, as every edit of
  // an author's file does, so a kill never leaves it cut.
  if (replace) {
    if (replaceFileAtomically(path, std::string_view(static_cast<const char*>(bytes), size))) return true;
    why = "writing " + path + " failed";
    return false;
  }
  // "x": the open fails on an existing file, so nothing is replaced unasked.
  std::FILE* out = std::fopen(path.c_str(), "wbx");
  if (!out) {
    why = errno == EEXIST ? path + " exists" : "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = size == 0 || std::fwrite(bytes, 1, size, out) == size;
  ok = std::fclose(out) == 0 && ok;
  if (!ok) why = "writing " + path + " failed";
  return ok;
}
