// "motion": one mesh morphed between two shapes and twisted over time, lit
// like "basicmesh", and blurred per pixel along its screen-space velocity.
// Each frame evaluates it twice (its script runs once per evaluation), draws
// each evaluation's velocity into a velocity picture, draws the lit mesh, and
// blurs that along the longer of the two velocities.
#pragma once

#include <vector>

#include "effects/framework/effect.h"
#include "mesh/mesh.h"

class MotionEffect : public Effect {
 public:
  void render(float time, float timeStep) override;
  void setup() override;

  Mesh openMesh;
  Mesh closedMesh;
  Mesh workingMesh;  // what is drawn: positions and normals rewritten every pass
  // Each vertex's clip position (x, y, z rows, no division) of the previous pass.
  std::vector<Vector3> previousClipPositions;
  bool clipPositionsKnown = false;  // before the first pass they are its own: zero first velocity
};

extern const char* const motionOpenMeshFile;    // "./duvova/meshes/naamari_meta_open.lwo"
extern const char* const motionClosedMeshFile;  // "./duvova/meshes/naamari_meta_close2.lwo"

// Shared by every instance: alternates 1, 0, 1, ... at each velocity pass and
// names the picture "motionVelocity%d" that pass writes.
struct MotionState {
  int velocityToggle = 0;
};
extern MotionState motionState;
// As at a fresh start; a reload calls it.
void resetMotionShared();
