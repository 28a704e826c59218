// What "springy", "springer" and "breaker" compute without OpenGL: swim
// paths, edge springs, background copies and attractor layouts.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/breaker.h"
#include "effects/framework/effects.h"
#include "effects/motion.h"
#include "effects/springer.h"
#include "effects/springy.h"
#include "script/scalar.h"

namespace {

TEST(SpringEffects, SwimMovesTheDriverAndTheTentacleFollows) {
  Tentacle tentacle;
  buildTentacle(tentacle);
  SwimState swim;
  EXPECT_EQ(simulateSpringy(tentacle, swim, 2.0f, 0.035f), 4);
  // After the first sub-steps the swim path lies at w = (sin(t/2) - 10 t, 0, cos(t/2)).
  EXPECT_NEAR(swim.previous.x, std::sin(1.015f) - 20.3f, 1e-4f);
  EXPECT_NEAR(swim.previous.z, std::cos(1.015f), 1e-4f);
  // The driver's middle vertex sits at x = w.z, z = w.x (plus its small turned rest offset).
  const Vector3& middle = tentacle.driver.vertices[32 * 16].position;
  EXPECT_NEAR(middle.z, swim.previous.x, 1.5f);
  EXPECT_NEAR(middle.x, swim.previous.z, 1.5f);
  // The driver jumped 20 units: the tentacle lags behind it but is on its way.
  const Vector3& follower = tentacle.body.vertices[32 * 16].position;
  EXPECT_GT(std::fabs(follower.z - middle.z), 1.0f);
  EXPECT_NE(tentacle.velocity[32 * 16].z, 0.0f);

  Tentacle twin;
  buildTentacle(twin);
  std::vector<EdgeSpring> edges = buildEdgeSprings(twin);
  SwimState own;
  EXPECT_EQ(simulateSpringer(twin, edges, own, 50.0f, 0.5f, 48.0f), 16);
  EXPECT_NE(own.heading, 0.0f);
}

TEST(SpringEffects, AStretchedEdgeSnapsBothCornersAndClearsOnlyItself) {
  Tentacle tentacle;
  buildTentacle(tentacle);
  std::vector<EdgeSpring> edges = buildEdgeSprings(tentacle);
  ASSERT_EQ(edges.size(), static_cast<size_t>(tentacle.body.triangleCount) * 3);
  // Triangle 0 of ring 30 has the corners (480, 481, 496), in that order.
  const size_t ring30 = 30 * 15 * 2 * 3;
  EXPECT_EQ(edges[ring30].from, 480);
  EXPECT_EQ(edges[ring30].to, 481);
  EXPECT_EQ(edges[ring30 + 1].to, 496);
  // Pull vertex 481 three units away (far below the per-vertex snap) and
  // give an unrelated edge some speed.
  const int32_t pulled = 481;
  tentacle.body.vertices[pulled].position.y += 3.0f;
  tentacle.velocity[pulled] = {0.5f, 0.5f, 0.5f};
  const size_t calm = 10 * 15 * 2 * 3;
  edges[calm].velocity = {1.0f, 0.0f, 0.0f};
  size_t torn = 0;  // the first edge at the pulled vertex tears and puts it back
  while (edges[torn].from != pulled && edges[torn].to != pulled) ++torn;
  const int32_t other = edges[torn].from == pulled ? edges[torn].to : edges[torn].from;
  tentacle.body.vertices[static_cast<size_t>(other)].position.x += 0.01f;

  updateEdgeSprings(tentacle, edges);

  const EdgeSpring& e = edges[torn];
  EXPECT_EQ(e.velocity.x, 0.0f);
  EXPECT_EQ(e.velocity.y, 0.0f);
  EXPECT_EQ(e.force.y, 0.0f);
  for (int32_t corner : {pulled, other}) {
    const Vector3& driver = tentacle.driver.vertices[static_cast<size_t>(corner)].position;
    const Vector3& body = tentacle.body.vertices[static_cast<size_t>(corner)].position;
    EXPECT_EQ(body.x, driver.x) << corner;
    EXPECT_EQ(body.y, driver.y) << corner;
  }
  EXPECT_EQ(tentacle.velocity[pulled].x, 0.5f);    // the vertex spring keeps its velocity
  EXPECT_FLOAT_EQ(edges[calm].velocity.x, 0.95f);  // v += -0.05 v, no tear
}

TEST(SpringEffects, BackgroundCopiesLandTheSameInEveryPass) {
  Placement read;
  read.scale = {1.0f, 1.0f, 1.0f};
  auto copies = [&](CopyPlacement place) {
    seedRandom15(123);  // as every lit pass does before the copies
    std::vector<Placement> out;
    for (int c = 0; c < 3; ++c) out.push_back(place(read, c, 3));
    return out;
  };
  for (CopyPlacement place : {springyBackgroundCopy, springerBackgroundCopy}) {
    std::vector<Placement> first = copies(place);
    for (int i = 0; i < 7; ++i) random15();  // whatever else drew in between
    std::vector<Placement> second = copies(place);
    for (size_t c = 0; c < 3; ++c) {
      EXPECT_EQ(first[c].position.z, second[c].position.z);
      EXPECT_EQ(first[c].rotation.y, second[c].rotation.y);
      EXPECT_EQ(first[c].rotation.z, second[c].rotation.z);
    }
  }
  std::vector<Placement> springy = copies(springyBackgroundCopy);
  for (int c = 0; c < 3; ++c) {
    const Placement& p = springy[static_cast<size_t>(c)];
    EXPECT_FLOAT_EQ(p.position.z, -1.25f * static_cast<float>(c));
    EXPECT_GE(p.rotation.z, 45.0f + 60.0f * static_cast<float>(c));
    EXPECT_LE(p.rotation.z, 57.0f + 60.0f * static_cast<float>(c));
    EXPECT_FLOAT_EQ(p.scale.x, 15.0f);
  }
  std::vector<Placement> springer = copies(springerBackgroundCopy);
  EXPECT_GE(springer[1].rotation.z, 120.0f);
  EXPECT_LE(springer[1].rotation.z, 125.0f);
}

TEST(SpringEffects, FlaredBackgroundIsFiveHundredTimesTallerAtItsEnds) {
  SpringerEffect effect;
  testing::internal::CaptureStderr();  // the mask object is not here
  effect.setup();
  testing::internal::GetCapturedStderr();
  const MeshVertex& end = effect.background.vertices[0];     // x = -32
  const MeshVertex& middle = effect.background.vertices[4 * 16];  // ring 4 of 8, x = 0
  EXPECT_FLOAT_EQ(end.position.x, -32.0f);
  EXPECT_FLOAT_EQ(middle.position.x, 0.0f);
  EXPECT_FLOAT_EQ(end.position.y / middle.position.y, 512.0f);
  EXPECT_FLOAT_EQ(end.basePosition.z / middle.basePosition.z, 512.0f);
}

TEST(SpringEffects, TentacleAttractorsEveryTwentiethDriverVertex) {
  Tentacle tentacle;
  buildTentacle(tentacle);
  Swarm swarm;
  placeTentacleAttractors(swarm, tentacle.driver);
  ASSERT_EQ(swarm.attractors.size(), 1040u / 20);
  EXPECT_FLOAT_EQ(swarm.attractors[3].position.x, 0.4f * tentacle.driver.vertices[60].position.x);
  EXPECT_EQ(swarm.attractors[3].halfWidth, 1.0f);

  Mesh small;
  allocateMesh(small, 19, 0);
  placeTentacleAttractors(swarm, small);
  EXPECT_TRUE(swarm.attractors.empty());
}

TEST(SpringEffects, BreakerCrossIsLargestWhereItsLinesMeet) {
  Swarm swarm;
  placeBreakerAttractors(swarm, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.5707964f});
  ASSERT_EQ(swarm.attractors.size(), 100u);
  struct Case {
    size_t k;
    float halfSize;
    Vector3 position;  // ((point turned a quarter about Z) + (1, 0, 0)) * 30
  };
  const Case cases[] = {{0, 0.6f, {30.0f, -15.0f, 0.0f}},
                        {25, 2.6f, {30.0f, 0.0f, 0.0f}},
                        {50, 0.6f, {45.0f, 0.0f, 0.0f}},
                        {99, 0.68f, {30.0f - 14.4f, 0.0f, 0.0f}}};
  for (const Case& c : cases) {
    const SwarmAttractor& a = swarm.attractors[c.k];
    EXPECT_FLOAT_EQ(a.halfWidth, c.halfSize) << c.k;
    EXPECT_FLOAT_EQ(a.halfHeight, c.halfSize) << c.k;
    EXPECT_NEAR(a.position.x, c.position.x, 1e-4f) << c.k;
    EXPECT_NEAR(a.position.y, c.position.y, 1e-4f) << c.k;
  }
}

// A reload starts the program-wide state of every class afresh, through the factory table.
TEST(SpringEffects, SharedStateStartsAfreshWhenTheFactoryTableResetsIt) {
  springySwim.heading = 1.0f;
  springerSwim.lift = 2.0f;
  motionState.velocityToggle = 1;
  resetSharedEffectState();
  EXPECT_EQ(springySwim.heading, 0.0f);
  EXPECT_EQ(springerSwim.lift, 0.0f);
  EXPECT_EQ(motionState.velocityToggle, 0);
}

}  // namespace
