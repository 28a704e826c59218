// "springer": the twin of "springy" with its own swim path, stiffer
// springs, a flared background and edge springs that tear: when a tentacle
// edge is about to stretch past length 1, both its corners snap back onto
// the driver, which flickers under fast motion.
#pragma once

#include <vector>

#include "effects/framework/effect.h"
#include "effects/shared/swarm.h"
#include "effects/shared/tentacle.h"
#include "render/placement.h"

// One per triangle edge of the tentacle: (corner 0, 1), (1, 2), (2, 0).
struct EdgeSpring {
  int32_t from = 0;  // vertex indices, the same in the tentacle and the driver
  int32_t to = 0;
  Vector3 velocity;
  Vector3 force;
  float restLength = 0.0f;
};

class SpringerEffect : public Effect {
 public:
  void render(float time, float timeStep) override;
  void setup() override;

  Tentacle tentacle;
  std::vector<EdgeSpring> edges;
  Mesh background;
  Swarm swarm;
};

// Its own swim state, apart from springy's; a reload starts it afresh
// (resetSpringerShared).
extern SwimState springerSwim;
void resetSpringerShared();

// Edge springs of every triangle edge of the tentacle, at rest length.
std::vector<EdgeSpring> buildEdgeSprings(const Tentacle& tentacle);
// force = d (|d| - rest)^2 / 2 - 0.05 velocity with d = to - from, for all
// edges; then for each: velocity += force, and where
// |0.01 velocity + from - to|^2 > 1 the edge's velocity and force clear and
// both corners take their driver positions.
void updateEdgeSprings(Tentacle& tentacle, std::vector<EdgeSpring>& edges);
// The sub-steps of one frame from demo time t; start is the instance's.
int simulateSpringer(Tentacle& tentacle, std::vector<EdgeSpring>& edges, SwimState& swim, float t, float dt,
                     float start);
// Background copy c of n: raised 5, fanned about Z by 360 c / n plus up to 5
// degrees, about Y by 0.75 c plus up to 1, stretched (5, 0.2, 1); draws
// three random numbers.
Placement springerBackgroundCopy(const Placement& read, int copy, int copies);
