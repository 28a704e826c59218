// make_meshes: the sample production's objects as LWO2 files under
// DIR/duvova/meshes/ (the text effect's glyphs come from make_glyphs).
//   make_meshes DIR
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/production_meshes.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_meshes DIR\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/duvova/meshes/";
  std::error_code made;
  std::filesystem::create_directories(dir, made);
  const struct {
    const char* name;
    LwoObject object;
  } files[] = {
      {"naamari_meta_open.lwo", maskObject(true)},
      {"naamari_meta_close2.lwo", maskObject(false)},
      {"paeae4.lwo", headObject()},
      {"dots.lwo", dotsObject()},
      {"ristikko.lwo", latticeObject()},
      {"solmu.lwo", knotObject()},
      // Particle containers: the springs use half the points, the cube tube a
      // fifth of a fifth, the swirl every point (450: each is a blended sprite).
      {"parvi.lwo", pointCloud(800, 6.0f, 3.0f, 6.0f, 11)},
      {"pyorre.lwo", pointCloud(300, 28.0f, 28.0f, 4.0f, 23)},
      {"kuutioparvi.lwo", pointCloud(2500, 14.0f, 4.0f, 4.0f, 37)},
  };
  for (const auto& file : files) {
    std::string path = dir + file.name, error;
    if (!writeLwoFile(path, file.object, &error)) {
      std::fprintf(stderr, "make_meshes: %s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
    std::printf("wrote %s: %zu points, %zu polygons\n", path.c_str(), file.object.points.size(),
                file.object.polygons.size());
  }
  return 0;
}
