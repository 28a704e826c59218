// The pack reader over arbitrary pack files.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/files/datapack.h"

namespace {
// A fresh directory under /tmp, so the datapack.dat written for each input replaces none
// elsewhere.
bool enterScratchDirectory() {
  char pattern[] = "/tmp/quorin-fuzz-XXXXXX";
  return mkdtemp(pattern) && chdir(pattern) == 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Static, so the directory is made once and shared by every input.
  static bool ready = enterScratchDirectory();
  if (!ready) std::abort();
  std::FILE* pack = std::fopen("datapack.dat", "wb");
  if (!pack) return 0;
  // Empty input leaves a zero-length pack.
  if (size) std::fwrite(data, 1, size, pack);
  std::fclose(pack);
  DataBuffer out;
  // The empty name is read as well.
  for (const char* name : {"a", "fx/b.txt", "", "zz"}) {
    readDataFile(name, out);
    if (out.size() > size) std::abort();  // never more than the pack holds
  }
  // Each input starts with an empty request log.
  clearFileRequestLog();
  return 0;
}
