// The spring tentacle's sub-steps, springs and snap-back, without OpenGL.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/shared/tentacle.h"

namespace {

TEST(Tentacle, SubStepsRunEveryHundredthOfASecondUpToSixteen) {
  struct Case {
    float t0;
    float dt;
    int steps;
  };
  const Case cases[] = {{0.0f, 0.035f, 4}, {0.0f, 0.5f, 16}, {0.0f, 0.0f, 1}, {0.0f, -1.0f, 1},
                        {12.5f, 0.035f, 4}, {0.0f, 0.055f, 6}, {3.0f, NAN, 1}};
  for (const Case& c : cases) {
    float last = -1.0f;
    int seen = 0;
    int ran = runSpringSubSteps(c.t0, c.dt, [&](float t) {
      if (seen > 0) {
        EXPECT_NEAR(t - last, 0.01f, 1e-4f);
      }
      last = t;
      ++seen;
    });
    EXPECT_EQ(ran, c.steps) << c.t0 << " " << c.dt;
    EXPECT_EQ(seen, c.steps);
  }
}

TEST(Tentacle, TubesTaperToPointsAndSpringsStartAtRest) {
  Tentacle tentacle;
  buildTentacle(tentacle);
  ASSERT_EQ(tentacle.body.vertexCount, 65 * 16);
  ASSERT_EQ(tentacle.driver.vertexCount, tentacle.body.vertexCount);
  EXPECT_EQ(tentacle.velocity.size(), 1040u);
  // Ring 0 sits at x = -16 (f = 0), ring 32 at x = 0 (f = 1), ring 48 at x = 8 (f = 1/16).
  const MeshVertex& tip = tentacle.body.vertices[0];
  const MeshVertex& middle = tentacle.body.vertices[32 * 16];
  const MeshVertex& between = tentacle.body.vertices[48 * 16];
  EXPECT_FLOAT_EQ(tip.position.x, -16.0f);
  EXPECT_FLOAT_EQ(tip.position.y, 0.0f);
  EXPECT_FLOAT_EQ(middle.position.y, -0.5f);
  EXPECT_FLOAT_EQ(middle.position.z, -1.0f);
  EXPECT_FLOAT_EQ(between.position.y, -0.5f / 16.0f);
  EXPECT_FLOAT_EQ(between.basePosition.z, -1.0f / 16.0f);
  // The middle follows tightly, the tips loosely: 0.01 / (|rest|^2 + 0.2).
  EXPECT_FLOAT_EQ(tentacle.stepScale[32 * 16], 0.01f / (0.25f + 1.0f + 0.2f));
  EXPECT_FLOAT_EQ(tentacle.stepScale[0], 0.01f / (256.0f + 0.2f));
}

TEST(Tentacle, DriverPoseTurnsInOrderThenMoves) {
  Tentacle tentacle;
  buildTentacle(tentacle);
  DriverPose pose;
  pose.turnCount = 2;
  pose.axes[0] = 2;  // a quarter turn about Z takes x to y ...
  pose.angles[0] = 1.5707964f;
  pose.axes[1] = 0;  // ... and a quarter turn about X takes y to -z
  pose.angles[1] = 1.5707964f;
  pose.offset = {1.0f, 2.0f, 3.0f};
  poseDriver(tentacle, pose);
  const MeshVertex& tip = tentacle.driver.vertices[0];  // rest (-16, 0, 0)
  EXPECT_NEAR(tip.position.x, 1.0f, 1e-4f);
  EXPECT_NEAR(tip.position.y, 2.0f, 1e-4f);
  EXPECT_NEAR(tip.position.z, 3.0f + 16.0f, 1e-4f);
}

TEST(Tentacle, SpringsPullAndSnapBackBeyondAHundredUnits) {
  Tentacle tentacle;
  buildTentacle(tentacle);
  const size_t near = 32 * 16, far = 40 * 16;
  tentacle.body.vertices[near].position.x += 1.0f;  // 1 unit off: pulled back
  tentacle.body.vertices[far].position.y += 100.5f;  // beyond 100: snaps
  tentacle.velocity[far] = {3.0f, 3.0f, 3.0f};
  const Vector3 farDriver = tentacle.driver.vertices[far].position;
  const float nearX = tentacle.body.vertices[near].position.x;

  computeVertexForces(tentacle, 0.1f);
  // force = 5 (driver - body) - 0.1 velocity
  EXPECT_FLOAT_EQ(tentacle.force[near].x, -5.0f);
  EXPECT_FLOAT_EQ(tentacle.force[far].y, 5.0f * -100.5f - 0.3f);
  integrateVertexSprings(tentacle);

  EXPECT_FLOAT_EQ(tentacle.velocity[near].x, -5.0f);
  EXPECT_FLOAT_EQ(tentacle.body.vertices[near].position.x, nearX - 5.0f * tentacle.stepScale[near]);
  // Velocity cleared, position on the driver plus the step taken before the snap.
  EXPECT_EQ(tentacle.velocity[far].x, 0.0f);
  EXPECT_EQ(tentacle.velocity[far].y, 0.0f);
  float stepY = (3.0f + 5.0f * -100.5f - 0.3f) * tentacle.stepScale[far];
  EXPECT_FLOAT_EQ(tentacle.body.vertices[far].position.y, farDriver.y + stepY);
  // Everything else was at rest on its driver and stays there.
  EXPECT_EQ(tentacle.body.vertices[0].position.x, tentacle.driver.vertices[0].position.x);
}

}  // namespace
