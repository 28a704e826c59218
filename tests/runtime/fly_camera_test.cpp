// The free camera: it starts seeing what the section's camera saw, moves
// along its heading, and its look-at point stays as far away as the section's.
#include <gtest/gtest.h>

#include "runtime/authoring/fly_camera.h"

namespace {

void expectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

TEST(FlyCamera, StartsWhereTheSectionsCameraWasAndFliesAlongItsHeading) {
  const struct {
    Vector3 position, lookAt;
  } poses[] = {
      {{0, 0.2f, 3.3f}, {0, 0, 0}},
      {{0, 6, 26}, {0, 0, 0}},
      {{-2, 1, 5}, {3, -1, -4}},
      {{1, 1, 1}, {1, 1, 1}},  // no heading: it looks down -z from there
  };
  for (const auto& pose : poses) {
    Flight f = flightFrom(pose.position, pose.lookAt);
    bool heading = pose.position.x != pose.lookAt.x || pose.position.y != pose.lookAt.y || pose.position.z != pose.lookAt.z;
    expectNear(flightLookAt(f), heading ? pose.lookAt : Vector3{1, 1, 0});
    // One second forward at 2 units a second: 2 along the heading, the reach kept.
    Vector3 ahead = flightDirection(f);
    FlyInput in;
    in.forward = true;
    steerFlight(f, in, 1.0f);
    expectNear(f.position, {pose.position.x + 2 * ahead.x, pose.position.y + 2 * ahead.y, pose.position.z + 2 * ahead.z});
  }
}

TEST(FlyCamera, TurnsStrafesAndChangesSpeed) {
  Flight f = flightFrom({0, 0, 0}, {0, 0, -1});
  FlyInput in;
  in.right = true;
  steerFlight(f, in, 0.5f);
  expectNear(f.position, {1, 0, 0});  // right of a camera looking down -z is +x
  in = FlyInput{};
  in.turnX = 450.0f;  // 0.2 degrees a pixel: a right angle to the right
  steerFlight(f, in, 0.1f);
  expectNear(flightDirection(f), {1, 0, 0});
  in = FlyInput{};
  in.turnY = -10000.0f;  // looking up stops short of straight up
  steerFlight(f, in, 0.1f);
  EXPECT_FLOAT_EQ(f.pitch, 89.0f);
  in = FlyInput{};
  in.speedSteps = 2.0f;
  in.up = true;
  in.fast = true;
  steerFlight(f, in, 1.0f);
  EXPECT_FLOAT_EQ(f.speed, 3.125f);
  EXPECT_NEAR(f.position.y, 12.5f, 1e-4f);
}

TEST(FlyCamera, CurvePosVariableNamesTheCurveOfAWholeCall) {
  const struct {
    const char* text;
    const char* name;
  } cases[] = {
      {"curvePos(kamera, local)", "kamera"},
      {" curvePos ( path_2 , time - start * 0.5 ) ", "path_2"},
      {"curvePos(paths[1], sin(local))", "paths"},
      {"curvePos(kamera, local) + vec3(0, 1, 0)", ""},
      {"vec3(0, 1, 0) + curvePos(kamera, local)", ""},
      {"curveTan(kamera, local)", ""},
      {"vec3(0, 0, 3.8)", ""},
      {"curvePos(kamera, local", ""},
      {"curvePos(2, local)", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(curvePosVariable(c.text), c.name) << c.text;
}
