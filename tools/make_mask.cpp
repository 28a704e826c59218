// make_mask: the basic mesh effect's object, the open mask of the sample
// production (make_meshes writes it with the others), as one LWO2 file:
//   make_mask OUT.lwo
#include <cstdio>
#include <filesystem>

#include "tools/production_meshes.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_mask OUT.lwo\n");
    return 2;
  }
  std::filesystem::path out(argv[1]);
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path());
  std::string error;
  if (!writeLwoFile(argv[1], maskObject(true), &error)) {
    std::fprintf(stderr, "make_mask: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::printf("wrote %s\n", argv[1]);
  return 0;
}
