// "motion": its script runs once per velocity pass, velocities are drawn
// into the two velocity pictures, and the lit picture is blurred along them.
#include <filesystem>
#include <string>

#include "effects/motion.h"
#include "tests/effects/effect_fixture.h"
#include "tools/lwo_writer.h"

namespace {

using Motion = EffectTest;

const char* const motionScript =
    "code = motion\n"
    "int use16 = 0;\n"
    "int setCamera = 1;\n"
    "vec3 cameraPos = vec3(0, 0, 3);\nvec3 cameraLookAt = vec3(0, 0, 0);\n"
    "vec3 cameraRPY = vec3(0, 0, 0);\nvec3 cameraLookAtRPY = vec3(0, 0, 0);\nfloat cameraZoom = 0;\n"
    "float animFactor = 1;\nvec3 twistAxis = vec3(0, 0, 1);\nfloat twistPow = 1;\n"
    "float twistY = 1;\nfloat twistTimeY = 0;\nfloat twistMulY = 0;\n"
    "float twistX = 1;\nfloat twistTimeX = 0;\nfloat twistMulX = 0;\n"
    "vec3 meshPos = vec3(0, 0, 0);\nvec3 meshCen = vec3(0, 0, 0);\nvec3 meshRot = vec3(0, 0, 0);\n"
    "vec3 meshSca = vec3(1, 1, 1);\n"
    "float motionVelocityScale = 2;\nfloat motionTimeStep = 0.05;\n"
    "vec3 backColor = vec3(0, 0, 0.5);\nvec3 meshSpec = vec3(0, 0, 0);\nvec3 lightPos = vec3(0, 0, 0);\n"
    "float meshSpecPow = 8;\nfloat meshSpecMul = 0;\nfloat meshSpecAdd = 0;\nfloat meshTexAdd = 0;\n"
    "float meshBump = 0;\nfloat meshTexMul = 1;\nfloat meshParallaxDepth = 0;\nfloat meshParallaxBias = 0;\n"
    "vec2 meshTexScale = vec2(1, 1);\nvec3 meshColor = vec3(1, 1, 1);\n"
    "texture textureMesh = \"motionWhite\";\ntexture textureMeshBumpHeight = \"motionFlatBump\";\n"
    "vec2 motionBlurScale = vec2(0, 0.0625);\n";

// A square of side 1 facing +z, stored under both mesh names (closedPoints
// corners for the closed one).
void writeMotionMeshes(int closedPoints = 4) {
  LwoObject square;
  square.points = {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}};
  square.polygons = {{0, 1, 2, 3}};
  std::filesystem::create_directories("duvova/meshes");
  std::string error;
  ASSERT_TRUE(writeLwoFile(motionOpenMeshFile, square, &error)) << error;
  square.points.resize(static_cast<size_t>(closedPoints));
  if (closedPoints < 4) square.polygons = {{0, 1, 2}};
  ASSERT_TRUE(writeLwoFile(motionClosedMeshFile, square, &error)) << error;
}

void makeMotionTextures() {
  std::vector<uint8_t> white(4 * 4 * 4, 255), flat(4 * 4 * 4, 128);
  makeTexture(false, 4, "motionWhite", 4, white.data(), GL_RGBA);
  makeTexture(true, 4, "motionFlatBump", 4, flat.data(), GL_RGBA);
}

Effect& loadMotion(const std::string& extra = "") {
  writeMotionMeshes();
  makeMotionTextures();
  return loadOne(std::string(motionScript) + extra);
}

int frameOf(const Effect& effect) { return readInt(effect.script, "frame", -1); }

// Where the mesh is (the middle of the frame) and where it never is.
constexpr int meshX = 256, meshY = 128, awayX = 20, awayY = 20;

// The x clip coordinate per world unit at the origin: the projection's
// 1 / (tan(30 degrees) * 16/9).
constexpr float clipPerUnit = 0.97427858f;

TEST_F(Motion, ScriptRunsOncePerVelocityPass) {
  Effect& motion = loadMotion();
  EXPECT_EQ(motion.scriptRun, ScriptRun::byClass);
  EXPECT_EQ(frameOf(motion), 1);  // the set-up's run
  for (int expected : {3, 5}) {
    renderEffectFrame(motion, 1.0f, 0.01f);
    EXPECT_EQ(frameOf(motion), expected);
  }
  // The second pass evaluates the frame's own time.
  EXPECT_EQ(readFloat(motion.script, "time"), 1.0f);
  EXPECT_EQ(readFloat(motion.script, "timeStep"), 0.05f);
}

// A still mesh and camera: zero velocity (0.5, 0.5, 0) where the mesh is,
// the clear colour elsewhere, and the blur gives back the lit picture.
TEST_F(Motion, StillMeshKeepsTheLitPicture) {
  Effect& motion = loadMotion();
  renderEffectFrame(motion, 1.0f, 0.01f);
  renderEffectFrame(motion, 1.1f, 0.01f);
  for (const char* name : {"motionVelocity0", "motionVelocity1"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(rgbNear(texturePixel(name, meshX, meshY), 0.5f, 0.5f, 0.0f, 1.0f));
    EXPECT_TRUE(rgbNear(texturePixel(name, awayX, awayY), 0.5f, 0.5f, 0.5f, 1.0f));
  }
  Rgba lit = texturePixel("motionRGB", meshX, meshY);
  EXPECT_GT(lit[0], 150);  // lit head-on
  for (auto [x, y] : {std::pair{meshX, meshY}, std::pair{awayX, awayY}}) {
    Rgba p = texturePixel("motionRGB", x, y);
    EXPECT_TRUE(rgbNear(framePixel(x, y), p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f)) << x << ", " << y;
  }
}

// The velocity is (previous clip position - clip position) * scale, stored as
// 0.5 + v / 2. With "motionTimeStep" 0 both passes see the same time: the
// second picture holds no motion and the blur follows the frame-to-frame one.
TEST_F(Motion, ZeroTimeStepFollowsTheFrameToFrameVelocity) {
  Effect& motion = loadMotion("meshPos.x = time - 1;\nmotionTimeStep = 0;\n");
  renderEffectFrame(motion, 1.0f, 0.01f);
  renderEffectFrame(motion, 1.1f, 0.01f);
  // Moved +0.1 in x: the velocity points back, to -x.
  EXPECT_TRUE(rgbNear(texturePixel("motionVelocity1", meshX, meshY), 0.5f - 0.1f * clipPerUnit, 0.5f, 0.0f, 1.5f));
  EXPECT_TRUE(rgbNear(texturePixel("motionVelocity0", meshX, meshY), 0.5f, 0.5f, 0.0f, 1.0f));
  // Half the samples fall on the background to the left: darker than the lit picture.
  Rgba lit = texturePixel("motionRGB", meshX, meshY);
  EXPECT_LT(framePixel(meshX, meshY)[0], lit[0] - 40);
  Rgba away = texturePixel("motionRGB", awayX, awayY);
  EXPECT_TRUE(rgbNear(framePixel(awayX, awayY), away[0] / 255.0f, away[1] / 255.0f, away[2] / 255.0f));
}

// Before the first pass the previous positions are that pass's own: the
// first velocity is zero, the second the motion over "motionTimeStep".
TEST_F(Motion, FirstPassStartsAtRest) {
  Effect& motion = loadMotion("meshPos.x = time - 1;\n");
  renderEffectFrame(motion, 1.0f, 0.01f);
  EXPECT_TRUE(rgbNear(texturePixel("motionVelocity1", meshX, meshY), 0.5f, 0.5f, 0.0f, 1.0f));
  EXPECT_TRUE(rgbNear(texturePixel("motionVelocity0", meshX, meshY), 0.5f - 0.05f * clipPerUnit, 0.5f, 0.0f, 1.5f));
}

// A closed shape with other vertices than the open one is not read past
// its end: the open shape stands in for it, and stderr says so.
TEST_F(Motion, MismatchedClosedShapeIsReplacedByTheOpenOne) {
  writeMotionMeshes(3);
  makeMotionTextures();
  testing::internal::CaptureStderr();
  Effect& motion = loadOne(motionScript);
  std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find(motionClosedMeshFile), std::string::npos) << told;
  renderEffectFrame(motion, 1.0f, 0.01f);
  EXPECT_GT(texturePixel("motionRGB", meshX, meshY)[0], 150);
}

}  // namespace
