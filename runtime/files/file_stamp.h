// What a file is now, to tell whether it changed since it was read: the loose
// file's identity, time and size, or, for a name with no loose file, those of
// the data pack (which holds it or not).
#pragma once

#include <cstdint>
#include <string>

struct FileStamp {
  bool exists = false;  // the loose file, or else the pack
  bool packed = false;  // no loose file: the pack's stamp
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t modified = 0;  // nanoseconds since 1970
  int64_t size = 0;
};
bool operator==(const FileStamp& a, const FileStamp& b);
inline bool operator!=(const FileStamp& a, const FileStamp& b) { return !(a == b); }
FileStamp fileStamp(const std::string& name);
// Now, on the clock of FileStamp::modified: nanoseconds since 1970.
int64_t nanosecondsSince1970();

// A file the caller keeps from an earlier read, its stamp unchanged: logged
// and told to the read observer (datapack.h) as a read, without reading it.
void noteFileKept(const std::string& name, const FileStamp& stamp);
