// "meshi": a loaded mesh lit with the bump-mapped phong pair and smeared over
// time: several renderings per frame at slightly later times go into the
// accumulation ring, and the whole ring is averaged over the frame.
#pragma once

#include <cstdint>

#include "effects/framework/effect.h"
#include "mesh/mesh.h"

class AccumulatedMeshEffect : public Effect {
 public:
  void render(float time, float timeStep) override;
  void setup() override;

  // Three copies of the same file: the third is drawn, placed between the
  // first two by "animFactor".
  Mesh meshCopies[3];
  int32_t accumNum = 0;
};

// The ring position shared by every instance, as at a fresh start.
void resetAccumulatedMeshShared();

extern const char* const accumulatedMeshFile;  // "./duvova/meshes/paeae4.lwo"
