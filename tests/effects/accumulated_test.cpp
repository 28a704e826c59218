// The curve line effect, the sub-frame accumulation and the effects that use
// it, rendered headless and read back.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "effects/basicmesh.h"
#include "effects/cubetube.h"
#include "effects/framework/effect_script.h"
#include "effects/framework/effects.h"
#include "effects/meshi.h"
#include "effects/motion.h"
#include "effects/shared/accumulation.h"
#include "effects/shared/picture_pass.h"
#include "effects/shared/smoothed_spectrum.h"
#include "effects/shared/swarm.h"
#include "mesh/mesh.h"
#include "platform/platform.h"
#include "render/camera.h"
#include "render/gpu.h"
#include "render/resources.h"
#include "render/targets.h"
#include "runtime/music/music.h"
#include "tests/script/script_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/lwo_writer.h"

namespace {

// Puts the camera 4 units along +z, looking at the origin. The pixel rows and columns used in the
// curve tests are worked out from this.
const char* const cameraBlock =
    "int setCamera = 1;\n"
    "vec3 cameraPos = vec3(0, 0, 4);\n"
    "vec3 cameraLookAt = vec3(0, 0, 0);\n"
    "vec3 cameraRPY = vec3(0, 0, 0);\n"
    "vec3 cameraLookAtRPY = vec3(0, 0, 0);\n"
    "float cameraZoom = 0;\n";

const char* const phongBlock =
    "vec3 meshSpec = vec3(0, 0, 0);\n"
    "vec3 lightPos = vec3(0, 0, 0);\n"
    "float meshSpecPow = 8;\n"
    "float meshSpecMul = 0;\n"
    "float meshSpecAdd = 0;\n"
    "float meshTexAdd = 0;\n"
    "float meshBump = 0;\n"
    "float meshTexMul = 1;\n"
    "float meshParallaxDepth = 0;\n"
    "float meshParallaxBias = 0;\n"
    "vec2 meshTexScale = vec2(1, 1);\n"
    "vec3 meshColor = vec3(1, 1, 1);\n"
    "texture textureMesh = \"white\";\n"
    "texture textureMeshBumpHeight = \"flatBump\";\n";

const char* const placementBlock =
    "int meshNormalInv = 0;\n"
    "vec3 meshPos = vec3(0, 0, 0);\n"
    "vec3 meshCen = vec3(0, 0, 0);\n"
    "vec3 meshRot = vec3(0, 0, 0);\n"
    "vec3 meshSca = vec3(1, 1, 1);\n";

const char* const twistBlock =
    "float twistAxis = 0;\nfloat twistPow = 0;\nfloat twistY = 0;\nfloat twistTimeY = 0;\n"
    "float twistMulY = 0;\nfloat twistX = 0;\nfloat twistTimeX = 0;\nfloat twistMulX = 0;\n";

// Frame pixels: the window has no alpha channel, so only red, green and blue.
struct Rgb {
  int r, g, b;
};

Rgb pixelAt(int x, int y) {
  unsigned char rgba[4] = {};
  // Window coordinates: y counts up from the bottom row.
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return {rgba[0], rgba[1], rgba[2]};
}

::testing::AssertionResult near(const Rgb& got, const Rgb& want, int tolerance = 3) {
  // Each channel may differ by up to the tolerance, which absorbs rounding in blending and
  // averaging.
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << got.r << ", " << got.g << ", " << got.b << ") is not (" << want.r
                                       << ", " << want.g << ", " << want.b << ")";
}

void clearFrame(float r, float g, float b) {
  // The viewport is set again because an effect may leave a different one behind.
  glViewport(0, 0, renderFrame().targetWidth, renderFrame().targetHeight);
  glClearColor(r, g, b, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Fills a ring slot with one colour.
void fillSlot(int32_t slot, float r, float g, float b) {
  // The frame is cleared to the colour and then copied into the slot, so the frame is left holding
  // that colour too.
  clearFrame(r, g, b);
  copyToTexture(accumulationSlotName(slot), 0, 0);
}

std::vector<uint8_t> framePixels() {
  std::vector<uint8_t> rgba(static_cast<size_t>(renderFrame().targetWidth * renderFrame().targetHeight * 4));
  glReadPixels(0, 0, renderFrame().targetWidth, renderFrame().targetHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

void writeObject(const std::string& name, const LwoObject& object) {
  std::filesystem::path folder = std::filesystem::path(name).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder);
  std::string error;
  // Like any fatal gtest assertion inside a helper, this only returns from writeObject; the test
  // itself goes on.
  ASSERT_TRUE(writeLwoFile(name, object, &error)) << error;
}

// A square of side 1 at the origin. Counter-clockwise seen from +z, its face
// normal (b - a) x (c - a) points to +z; the normal recomputation that
// negates the sum wants it clockwise, as LightWave lists a front face.
LwoObject square(bool clockwise) {
  LwoObject object;
  object.points = {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}};
  // Reversing 0,1,2,3 to 3,2,1,0 makes the winding clockwise when seen from +z.
  object.polygons = {clockwise ? std::vector<uint32_t>{3, 2, 1, 0} : std::vector<uint32_t>{0, 1, 2, 3}};
  return object;
}

// Ten points: the particles are vertices 0 and 5.
LwoObject particles() {
  LwoObject object;
  // x runs from -1 to 1.7 in steps of 0.3; every point has y 0.5 and z 0.2.
  for (int i = 0; i < 10; ++i) object.points.push_back({0.3f * static_cast<float>(i) - 1.0f, 0.5f, 0.2f});
  return object;
}


class AccumulatedEffects : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so the window, the GPU and the render targets are shared by
  // every test.
  static void SetUpTestSuite() {
    setFrameSize(512, 288);
    platform::WindowRequest request{512, 288, false, false, "accumulated effects test"};
    ASSERT_EQ(platform::openWindow(request), platform::WindowResult::ok);
    initGpu();
    createStandardTargets();
    createOffscreenTargets();
  }
  void SetUp() override {
    writeTextFile("datapack.dat", "");
    effects.timeline.clear();
    setMusicEnabled(false);
    installResourceLoaders();
    // Each 4×4 RGBA texture is 64 bytes. The scripts refer to "white" and "flatBump" by name, and
    // 128 sets every channel to the middle value.
    std::vector<uint8_t> white(4 * 4 * 4, 255), flat(4 * 4 * 4, 128);
    makeTexture(false, 4, "white", 4, white.data(), GL_RGBA);
    makeTexture(true, 4, "flatBump", 4, flat.data(), GL_RGBA);
    glLineWidth(1.0f);
    glViewport(0, 0, renderFrame().targetWidth, renderFrame().targetHeight);
  }
  // Tests that install throwFatal must not leave it in place for the tests that follow.
  void TearDown() override { setFatalHandler(nullptr); }

  // The instance of one effect file, from a timeline of that one section.
  Effect& load(const std::string& script) {
    // Each call rewrites both files and reloads them. EXPECT_EQ is followed by at(0), which throws
    // rather than reading past the end when nothing loaded.
    writeTextFile("fx/effect.txt", script);
    writeTextFile("timeline.txt", "name = fx/effect.txt start = 0 end = 100\n");
    effects.timeline.clear();
    loadEffects("timeline.txt");
    EXPECT_EQ(effects.timeline.size(), 1u);
    return *effects.timeline.at(0);
  }

  ScopedTempDir dir;
};

int32_t intOf(const Effect& effect, const char* name) {
  // -1 is what the test sees if getInt does not write the value.
  int32_t value = -1;
  getInt(effect.script, name, &value);
  return value;
}

float floatOf(const Effect& effect, const char* name) {
  float value[4] = {-1, 0, 0, 0};
  getFloats(effect.script, name, value);
  return value[0];
}

// The variable must exist and be an int; the pointer is not checked.
void setInt(Effect& effect, const char* name, int32_t value) { findVariable(effect.script, name)->ints[0] = value; }

}  // namespace

// Four sub-frames of a quad that moves with "time": the composite shows the
// four places at a quarter of the brightness each.
TEST_F(AccumulatedEffects, SubFramesAreAveragedAcrossTheirTimes) {
  Effect effect;
  TimelineSection section;
  section.name = "fx/quad.txt";
  initEffectScript(effect.script, section);
  // parseScriptBody returns false when parsing succeeds.
  ASSERT_FALSE(parseScriptBody(effect.script, "float quadX = 0; quadX = (time - 1) * 40 - 0.75;"));
  for (int32_t slot = 0; slot < 4; ++slot) makeTexture(false, 0, accumulationSlotName(slot), 0, nullptr, GL_RGBA);
  AccumulationRing ring;
  const float black[4] = {0, 0, 0, 0};
  std::vector<float> times, steps;

  // Four sub-frames across a step of 0.05 fall at 1, 1.0125, 1.025 and 1.0375. quadX = (time - 1)
  // × 40 - 0.75 places the quad at -0.75, -0.25, 0.25 and 0.75, one place in each slot.
  accumulateSubFrames(effect, ring, 4, 1.0f, 4, black, [&](const SubFrame& sub) {
    times.push_back(floatOf(effect, "time"));
    steps.push_back(floatOf(effect, "timeStep"));
    EXPECT_EQ(sub.slot, sub.index);
    float x = floatOf(effect, "quadX");
    resetMatrices();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    glRectf(x - 0.1f, -0.5f, x + 0.1f, 0.5f);
  });
  EXPECT_EQ(times, (std::vector<float>{1.0f, 1.0125f, 1.025f, 1.0375f}));
  EXPECT_EQ(steps, std::vector<float>(4, 0.05f));
  EXPECT_EQ(intOf(effect, "frame"), 4);

  // Quad centres at x = -0.75, -0.25, 0.25, 0.75 of the viewport.
  auto checkQuads = [&](const char* what) {
    for (float x : {-0.75f, -0.25f, 0.25f, 0.75f}) {
      // Example: x = -0.75 gives (0.25 × 0.5) × 512 = column 64. One lit slot out of four averages
      // 255 to about 64.
      int px = static_cast<int>((x + 1.0f) * 0.5f * static_cast<float>(renderFrame().targetWidth));
      EXPECT_TRUE(near(pixelAt(px, renderFrame().targetHeight / 2), {64, 64, 64})) << what << " x " << x;
    }
    // x = 0 falls between the quads at ±0.25, whose half-width is only 0.1, so the composite is
    // black there.
    EXPECT_TRUE(near(pixelAt(renderFrame().targetWidth / 2, renderFrame().targetHeight / 2), {0, 0, 0})) << what;
  };
  clearFrame(0, 0, 0);
  compositeAccumulationRing(4, RingComposite{});
  checkQuads("composite");

  // No sub-frames: the ring is still composited, over what the frame holds.
  clearFrame(0, 0, 1);
  // With zero sub-frames the callback must never run. The slots keep the quads from before, and
  // they are added over the blue frame, so red and green rise to 64 while blue stays 255.
  accumulateSubFrames(effect, ring, 4, 2.0f, 0, black, [&](const SubFrame&) { ADD_FAILURE() << "no sub-frame"; });
  compositeAccumulationRing(4, RingComposite{});
  EXPECT_TRUE(near(pixelAt(2, 2), {0, 0, 255}));
  EXPECT_TRUE(near(pixelAt(64, renderFrame().targetHeight / 2), {64, 64, 255}));

  // Through the 16-bit buffer: it is cleared before each composite, so
  // repeating the composite does not brighten it, and it replaces the frame.
  for (int repeat = 0; repeat < 3; ++repeat) {
    clearFrame(1, 0, 0);
    RingComposite hdr;
    hdr.target = RingTarget::hdr;
    hdr.clearFirst = true;
    hdr.clearFrame = true;
    // The red frame must disappear: checkQuads also expects black at the centre. Three repeats
    // showing the same grey prove the buffer does not add up across composites.
    compositeAccumulationRing(4, hdr);
    checkQuads("16-bit");
  }
}

TEST_F(AccumulatedEffects, TintedRingRunsFromOrangeToBlue) {
  for (int32_t slot = 0; slot < 3; ++slot) makeTexture(false, 0, accumulationSlotName(slot), 0, nullptr, GL_RGBA);
  RingComposite tinted;
  tinted.tint = RingTint::orangeToBlue;
  tinted.clearFirst = true;
  const struct {
    int32_t lit;
    // Example: with slot 0 lit, f = 0, and (1, 0.5, 0) × 2/3 × 255 gives (170, 85, 0). clearFirst
    // removes the green frame.
    Rgb colour;  // (1 - f, 0.5, f) at alpha 2/3, f = slot / 2
  } cases[] = {{0, {170, 85, 0}}, {1, {85, 85, 85}}, {2, {0, 85, 170}}};
  for (const auto& c : cases) {
    // The bool comparison becomes 1 or 0, so only the lit slot is white and the others are black.
    for (int32_t slot = 0; slot < 3; ++slot) fillSlot(slot, slot == c.lit, slot == c.lit, slot == c.lit);
    clearFrame(0, 1, 0);
    compositeAccumulationRing(3, tinted);
    EXPECT_TRUE(near(pixelAt(10, 10), c.colour)) << "slot " << c.lit;
  }
}

TEST_F(AccumulatedEffects, RingSizeOutsideWhatFitsEndsTheRunNamingTheFile) {
  // throwFatal turns the fatal error into a FatalCall exception that the loop catches. Each size
  // has to end the run.
  setFatalHandler(throwFatal);
  for (int32_t size : {0, -3, largestAccumulationRing() + 1}) {
    ScriptContext script;
    script.effectName = "fx/ring.txt";
    declareInt(script, "accumNum", 1, &size);
    // The caption starts empty, so a call that does not throw fails the caption check.
    FatalCall call{"", "", 0};
    try {
      createAccumulationRing(script);
    } catch (const FatalCall& fatal) {
      call = fatal;
    }
    EXPECT_EQ(call.caption, "RUNTIME EFFECT ERROR") << size;
    EXPECT_NE(call.text.find("accumNum " + std::to_string(size)), std::string::npos) << call.text;
    EXPECT_NE(call.text.find("fx/ring.txt"), std::string::npos) << call.text;
  }
  // 512 × 256 × 4 bytes is 0.5 MiB per slot, and 1024 slots come to 512 MiB.
  EXPECT_EQ(largestAccumulationRing(), 1024);  // 512 MiB of 512 x 256 pictures
}

namespace {

// A closed square of straight sides (tension 1) whose last side runs from
// key 0.9999 to 1: the line stops at 0.9998, so that side is missing.
const char* const squareCurve =
    "1\n"
    "0.25, 1, -1, -1\n"
    "0.5, 1, 1, -1\n"
    "0.9999, 1, 1, 1\n"
    "1.0, 1, -1, 1\n";

std::string curveScript(const char* code, const char* meshFile) {
  // The "code =" line has to come first, because it is the description's header line.
  return std::string("code = ") + code + "\n" + cameraBlock + phongBlock + placementBlock + "mesh curvexMesh = \"" + meshFile +
         "\";\ncurve kurvi = \"square.crv\";\n";
}

// The brightest red in a column's rows y0..y1.
int brightestIn(int x, int y0, int y1) {
  int most = 0;
  for (int y = y0; y <= y1; ++y) most = std::max(most, pixelAt(x, y).r);
  return most;
}

}  // namespace

TEST_F(AccumulatedEffects, CurveLineLeavesTheClosingGapAndDrawsWithoutAMesh) {
  writeTextFile("square.crv", squareCurve);
  // missing.lwo is never written, so the line has to be drawn with no mesh loaded.
  Effect& effect = load(curveScript("curvex", "missing.lwo"));
  clearFrame(0, 0, 0);
  renderEffectFrame(effect, 1.0f, 0.01f);
  // Camera 4 away, 60 degrees high, 16:9: y = +-1 at rows 128 +- 55, x = +-1 at columns 256 +- 62.
  EXPECT_GT(brightestIn(256, 68, 78), 100) << "bottom side";
  // The left side is the curve's wrap from key 1 (-1, 1) back to key 0.25 (-1, -1), at x = -1,
  // which is column 194.
  EXPECT_GT(brightestIn(194, 123, 133), 100) << "left side";
  EXPECT_GT(brightestIn(318, 123, 133), 100) << "right side";
  // Rows 173 to 193 surround 128 + 55, where y = +1. That is the side from (1, 1) at key 0.9999 to
  // (-1, 1) at key 1.
  EXPECT_LT(brightestIn(256, 173, 193), 10) << "the closing side stays open";
}

TEST_F(AccumulatedEffects, CurvexAndBoxDrawTheSamePicture) {
  writeTextFile("square.crv", squareCurve);
  writeObject("meshes/square.lwo", square(true));
  std::vector<uint8_t> pictures[2];
  const char* codes[2] = {"curvex", "box"};
  for (int i = 0; i < 2; ++i) {
    Effect& effect = load(curveScript(codes[i], "meshes/square.lwo"));
    clearFrame(0, 0, 0);
    renderEffectFrame(effect, 1.0f, 0.01f);
    pictures[i] = framePixels();
    EXPECT_GT(pixelAt(256, 128).r, 100) << codes[i] << ": the lit square";
  }
  // Every byte of the two frames must match.
  EXPECT_EQ(pictures[0], pictures[1]);
}

namespace {

std::string meshiScript() {
  // accumTimes and use16 are declared without a value, so they start at 0. seenTime is set again
  // on every script run, so it records the time of the latest run.
  return std::string("code = meshi\n") + cameraBlock + phongBlock + placementBlock + twistBlock +
         "int accumNum = 4;\n"
         "int accumTimes;\n"
         "int use16;\n"
         "float animFactor = 1;\n"
         "float seenTime = 0; seenTime = time;\n";
}

}  // namespace

TEST_F(AccumulatedEffects, MeshiRunsItsScriptPerSubFrameAndAddsItsAverage) {
  writeObject(accumulatedMeshFile, square(false));
  Effect& effect = load(meshiScript());
  EXPECT_EQ(intOf(effect, "frame"), 1);  // the set-up run
  setInt(effect, "accumTimes", 4);

  clearFrame(0, 0, 1);
  renderEffectFrame(effect, 2.0f, 0.02f);
  // The set-up run plus four sub-frames gives 5.
  EXPECT_EQ(intOf(effect, "frame"), 5);
  // The last sub-frame falls at 2 + 3 × 0.0125.
  EXPECT_FLOAT_EQ(floatOf(effect, "seenTime"), 2.0375f);
  EXPECT_FLOAT_EQ(floatOf(effect, "timeStep"), 0.05f);
  // Four renderings of the still square, averaged, added over the blue frame.
  Rgb centre = pixelAt(256, 128);
  EXPECT_GT(centre.r, 100);
  EXPECT_EQ(centre.b, 255);
  EXPECT_TRUE(near(pixelAt(4, 4), {0, 0, 255}));

  setInt(effect, "accumTimes", 0);
  clearFrame(0, 0, 0);
  renderEffectFrame(effect, 3.0f, 0.02f);
  // With no sub-frames the script does not run, so frame stays at 5.
  EXPECT_EQ(intOf(effect, "frame"), 5);
  // The 255 blue seen before came from the blue frame, so on a black frame blue is expected to
  // match green.
  EXPECT_TRUE(near(pixelAt(256, 128), {centre.r, centre.g, centre.g})) << "the ring composited alone";

  // Through the 16-bit buffer the frame is replaced: the blue is gone.
  setInt(effect, "use16", 1);
  clearFrame(0, 0, 1);
  renderEffectFrame(effect, 3.0f, 0.02f);
  EXPECT_TRUE(near(pixelAt(4, 4), {0, 0, 0}));
  EXPECT_TRUE(near(pixelAt(256, 128), {centre.r, centre.g, centre.g}));
}

TEST_F(AccumulatedEffects, TwistReplacesTheFrameWithItsRing) {
  Effect& effect = load(std::string("code = twist\n") + cameraBlock + phongBlock + placementBlock + twistBlock +
                        "int accumNum = 2;\n"
                        "int accumTimes = 2;\n"
                        "int use16 = 0;\n"
                        "vec3 backColor = vec3(0, 0, 1);\n"
                        "int mode = 0;\n"
                        "float specLow = 0;\n"
                        "float specHigh = 1;\n");
  clearFrame(1, 0, 0);
  renderEffectFrame(effect, 1.0f, 0.02f);
  // The set-up run plus two sub-frames.
  EXPECT_EQ(intOf(effect, "frame"), 3);
  // Both slots hold this frame: the back colour at the edge, the lit tube in the middle.
  EXPECT_TRUE(near(pixelAt(4, 4), {0, 0, 255}));
  EXPECT_GT(pixelAt(256, 128).r, 60);
}

namespace {

std::string cubeTubeScript() {
  return std::string("code = cubetube\n") + cameraBlock +
         "int accumNum = 2;\n"
         "int accumTimes;\n"
         "int use16 = 0;\n"
         "mesh meshParticles = \"meshes/particles.lwo\";\n"
         "vec3 backColor = vec3(1, 1, 1);\n"
         "int mode = 3;\n"
         "int numLights = 0;\n"
         "int meshNormalInv = 0;\n"
         "vec3 meshPos = vec3(0, 0, 0);\n"
         "vec3 meshCen = vec3(0, 0, 0);\n"
         "vec3 meshRot = vec3(0, 0, 0);\n"
         "vec3 meshSca = vec3(1, 1, 1);\n"
         "float lightSize = 1;\n"
         "texture textureParticle = \"white\";\n"
         "texture textureDistor = \"white\";\n";
}

}  // namespace

// Without lights the tube is not drawn, but the swarm moves (a full step per
// sub-frame) and the ring is composited.
TEST_F(AccumulatedEffects, CubeTubeStepsTheSwarmOncePerSubFrame) {
  writeObject("meshes/particles.lwo", particles());
  Effect& effect = load(cubeTubeScript());
  // The "cubetube" code makes a CubeTubeEffect, so this cast fits.
  auto& cube = static_cast<CubeTubeEffect&>(effect);
  Mesh* swarmMesh = findParticleMesh(effect.script);
  ASSERT_NE(swarmMesh, nullptr);
  // Taken before rendering, this copy is stepped the same way by hand, to compare with what the
  // effect's own sub-frames did.
  Mesh expected = *swarmMesh;

  setInt(effect, "accumTimes", 2);
  clearFrame(0, 0, 0);
  renderEffectFrame(effect, 1.0f, 0.04f);
  EXPECT_EQ(intOf(effect, "frame"), 3);

  // Mode 3 keeps the unstretched tube, so the attractors stay where they are.
  Swarm swarm;
  placeCubeTubeAttractors(swarm, cube.tubeMesh);
  ASSERT_EQ(swarm.attractors.size(), 103u);
  // Two steps of 0.04 each, one full step per sub-frame, matching accumTimes = 2.
  for (int step = 0; step < 2; ++step) {
    stepSwarm(swarm, &expected, cubetubeSwarm, 0.04f, camera.pose.position, camera.direction, true);
  }
  for (int j : {0, 5}) {
    const Vector3 &got = swarmMesh->vertices[j].position, &want = expected.vertices[j].position;
    EXPECT_FLOAT_EQ(got.x, want.x) << j;
    EXPECT_FLOAT_EQ(got.y, want.y) << j;
    EXPECT_FLOAT_EQ(got.z, want.z) << j;
  }
  // Vertex 0 started at x = -1, so it must have moved.
  EXPECT_NE(swarmMesh->vertices[0].position.x, particles().points[0].x);

  // The white back colour through both tints adds up to white.
  EXPECT_TRUE(near(pixelAt(2, 2), {255, 255, 255}));

  // No sub-frames: the slots as they are, tinted. Slot 1 alone is blue, slot 0 alone orange.
  setInt(effect, "accumTimes", 0);
  fillSlot(0, 0, 0, 0);
  fillSlot(1, 1, 1, 1);
  renderEffectFrame(effect, 2.0f, 0.04f);
  // Only slot 1 is white, and it shows in its blue tint.
  EXPECT_TRUE(near(pixelAt(2, 2), {0, 128, 255}));
  fillSlot(0, 1, 1, 1);
  fillSlot(1, 0, 0, 0);
  renderEffectFrame(effect, 2.0f, 0.04f);
  EXPECT_TRUE(near(pixelAt(2, 2), {255, 128, 0}));
}

TEST(CubeTubeShape, RestShapeIsStretchedAndPositionsStayUnstretched) {
  Mesh tube;
  buildCubeTube(tube);
  // 97 rings of 16 vertices give 1552.
  ASSERT_EQ(tube.vertexCount, 97 * 16);
  float lowest = 0, highest = 0;
  for (const MeshVertex& v : tube.vertices) {
    lowest = std::min(lowest, v.basePosition.x);
    highest = std::max(highest, v.basePosition.x);
    ASSERT_LE(std::abs(v.position.x), 0.5f);
    float expected = 4.0f * v.position.x;
    // basePosition.x equals the sign of 4x times (4x)^4. Example: x = -0.5 gives 4x = -2, and -2 ×
    // 16 = -16, which is the lowest value; x = 0.25 gives 1.
    expected = (expected > 0 ? 1.0f : -1.0f) * expected * expected * expected * expected;
    ASSERT_NEAR(v.basePosition.x, expected, 1e-4f);
  }
  EXPECT_FLOAT_EQ(lowest, -16.0f);
  EXPECT_FLOAT_EQ(highest, 16.0f);

  std::vector<float> filtered(spectrumBands, 0.0f);
  for (int i = 0; i < 1024; ++i) filtered[static_cast<size_t>(i)] = 0.5f;
  filtered[1024] = 1000.0f;  // above the summed half
  // Bands 0 to 1023 each hold 0.5, so they sum to 512. The level moves 0.02 of the way from 10
  // toward 512, which shows the 1000 in band 1024 is left out of the sum.
  EXPECT_FLOAT_EQ(followSpectrumLevel(10.0f, filtered.data()), 10.0f + (512.0f - 10.0f) * 0.020000001f);
}

namespace {

// Every variable any class reads, so one body serves all eighteen codes.
const char* const everyVariable = R"(
int use16 = 0;
float animFactor = 1;
vec3 backColor = vec3(0.1, 0.1, 0.2);
vec3 cameraPosition = vec3(0, 0, 9);
float cameraPositionMul = 1;
float cameraPositionMulDecrease = 0;
float glenzBeatSpecLow = 0;
float glenzBeatSpecHigh = 0;
float kirkkaus = 100;
int numRevol = 2;
float scaleX = 0.5;
float suuruus = 1;
int meshNormalInv[2];
vec3 meshPos[2];
vec3 meshCen[2];
vec3 meshRot[2];
vec3 meshSca[2];
meshSca[0] = vec3(1, 1, 1);
meshSca[1] = vec3(1, 1, 1);
float twistAxis = 0;
float twistPow = 1;
float twistY = 10.5;
float twistTimeY = 5;
float twistMulY = 0.75;
float twistX = 1.5;
float twistTimeX = 1;
float twistMulX = 0.75;
int accumNum = 2;
int accumTimes = 2;
int mode = 0;
float specLow = 0;
float specHigh = 1;
int numLights = 1;
vec3 lightColor[2];
lightColor[0] = vec3(1, 1, 1);
vec3 lightLookAt[2];
texture lightTexture = "white", "white";
texture lightProjection = "white", "white";
float lightSize = 0.5;
int renderingMode = 0;
material meshMaterial = "surface.mat", "surface.mat";
material sorveMaterial = "surface.mat";
mesh meshParticles = "particles.lwo";
mesh meshBreaker = "particles.lwo";
texture textureParticle = "white";
texture textureDistor = "white";
mesh curvexMesh = "square.lwo";
curve kurvi = "path.crv";
int numSorves = 1;
curve sorveCurve = "path.crv";
curve sorveCurve2 = "path.crv";
curve sorveScaleYCurve = "path.crv";
float sorveScaleYRepeat = 1;
float sorveScaleYOfs = 0;
curve sorveRotateCenterCurve = "path.crv";
float sorveRotateCenterRepeat = 1;
float sorveRotateCenterOfs = 0;
curve sorveScaleCenterCurve = "path.crv";
float sorveScaleCenterRepeat = 1;
float sorveScaleCenterOfs = 0;
curve sorveMoveCurve = "path.crv";
int sorveMove = 0;
float sorveMoveRepeat = 1;
float sorveMoveStart = 0;
float sorveMoveEnd = 1;
curve sorveMoveRotCurve = "path.crv";
float sorveMoveRotRepeat = 1;
float sorveMoveRotOfs = 0;
curve sorveOutCurve = "path.crv";
int sorveDivs = 8;
int sorveRevols = 8;
int sorveAxis = 1;
int sorveTexGenMode = 0;
float sorveAnim = 0;
int sorveNormalInv = 0;
vec3 sorvePos = vec3(0, 0, 0);
vec3 sorveCen = vec3(0, 0, 0);
vec3 sorveRot = vec3(0, 0, 0);
vec3 sorveSca = vec3(1, 1, 1);
string text = "AB";
int useFont = 0;
curve textMove = "path.crv";
vec3 textMoveScale = vec3(1, 1, 1);
float textTime = 0;
float textSpacing = 0.1;
int textRotateY = 0;
int textRotateZ = 0;
int numTextOfs = 1;
curve textOfsX = "path.crv";
curve textOfsY = "path.crv";
curve textOfsZ = "path.crv";
float textOfsMul = 0;
float textOfsFreq = 1;
float textOfsPhase = 0;
float limitSub = 0.5;
float limitMul = 1;
float limitExp = 1;
texture textureIn = "screen";
float glowFactor = 0.2;
int loops = 2;
float blurSize = 4;
float expScreen = 1;
float expGlow = 1;
float mulScreen = 1;
float mulGlow = 1;
int numLayers = 1;
int clearScreen = 0;
vec3 layerPos = vec3(0, 0, 0);
vec3 layerScale = vec3(1, 1, 1);
vec3 layerRot = vec3(0, 0, 0);
vec3 layerBL = vec3(-1, -1, 0);
vec3 layerBR = vec3(1, -1, 0);
vec3 layerTL = vec3(-1, 1, 0);
vec3 layerTR = vec3(1, 1, 0);
int layerBlendMode = 3;
vec3 layerColor = vec3(1, 1, 1);
float layerAlpha = 0.5;
int layerClear = 0;
texture layerTexture = "white";
int layer3D = 0;
float motionVelocityScale = 1;
float motionTimeStep = 0.01;
vec2 motionBlurScale = vec2(0.1, 0.1);
int backNum = 2;
float particleAlpha = 1;
int useMeshBreaker = 0;
int useGenBreaker = 0;
int drawBreakerParticles = 1;
vec3 breakerPos = vec3(0, 0, 0);
vec3 breakerCen = vec3(0, 0, 0);
vec3 breakerRot = vec3(0, 0, 0);
)";

// What each code shows with the shared variables over a uniform frame: an
// object at the centre, where the camera looks (the corner keeps a background),
// or a new picture over the whole frame.
enum class Shows { centre, wholeFrame, nothing };

const struct {
  const char* code;
  Shows shows;
} everyCode[] = {
    {"spektrometri", Shows::nothing},  // no music: flat black strips, and no pixel of them lands here
    {"meshi", Shows::centre},
    {"twist", Shows::centre},
    {"curvex", Shows::centre},
    {"sorver", Shows::centre},
    {"sorverBreak", Shows::centre},
    {"cubetube", Shows::centre},
    {"motion", Shows::wholeFrame},  // its back colour; the twisted square leaves the view
    {"springy", Shows::centre},
    {"text", Shows::centre},
    {"springer", Shows::centre},
    {"basicmesh", Shows::centre},
    {"glow", Shows::wholeFrame},
    {"layer", Shows::wholeFrame},
    {"bumpheight", Shows::wholeFrame},
    {"box", Shows::centre},
    {"breaker", Shows::wholeFrame},  // the swarm, 30 times the size, covers the view
    {"projectioner", Shows::centre},
};

const char* const surfaceMaterial =
    "diffuse = 1, 1, 1\nspecular = 1, 1, 1\nambient = 0.1, 0.1, 0.1\nspecularPow = 8\nspecularAdd = 0\n"
    "envAmount = 0\nenvTexAmount = 0\nenvPosMul = 0, 0\nbump = 0\ntexMul = 1\ntexAdd = 0\nparallaxDepth = 0\n"
    "parallaxBias = 0\ntexScaleOffset = 1, 1, 0, 0\ntexBumpScaleOffset = 1, 1, 0, 0\n"
    "texSpecularScaleOffset = 1, 1, 0, 0\ntexEnvScaleOffset = 1, 1, 0, 0\ntextureRepeatMode = 10497\n"
    "textureBumpRepeatMode = 10497\ntextureSpecularRepeatMode = 10497\ntextureEnvRepeatMode = 10497\n";

}  // namespace

// Every code of the factory table makes an instance; a missing one is named.
// Loaded together from one timeline and rendered once, then each alone over
// an orange frame, read back: each changes the picture as its row says.
TEST_F(AccumulatedEffects, EveryCodeLoadsAnInstanceThatChangesThePicture) {
  // Every missing code is gathered first, so a single failure names all of them.
  std::string missing;
  for (const auto& c : everyCode) {
    if (!createEffect(c.code)) missing += std::string(" ") + c.code;
  }
  ASSERT_TRUE(missing.empty()) << "no class for:" << missing;

  // Five keys at times 0 to 4, making an arc from (0, -1, 0) to (0, 1, 0).
  writeTextFile("path.crv", "0, 0, -1, 0\n1, 0, -0.5, 0.5\n2, 0, 0, 1\n3, 0, 0.5, 0.5\n4, 0, 1, 0\n");
  writeTextFile("surface.mat", surfaceMaterial);
  writeObject("square.lwo", square(true));
  writeObject("particles.lwo", particles());
  writeObject(accumulatedMeshFile, square(false));
  writeObject(basicMeshFile, square(true));  // also the open shape of "motion"
  writeObject(motionClosedMeshFile, square(true));
  std::string timelineText;
  for (const auto& c : everyCode) {
    writeTextFile(std::string("fx/") + c.code + ".txt",
                  std::string("code = ") + c.code + "\n" + cameraBlock + phongBlock + everyVariable);
    timelineText += std::string("name = fx/") + c.code + ".txt start = 0 end = 10\n";
  }
  writeTextFile("timeline.txt", timelineText);
  // During loading and rendering, a fatal error becomes the ADD_FAILURE in the catch below,
  // instead of ending the run.
  setFatalHandler(throwFatal);
  try {
    effects.timeline.clear();
    loadEffects("timeline.txt");
    ASSERT_EQ(effects.timeline.size(), std::size(everyCode));
    // The timeline keeps the order of its lines, which follows the table.
    for (size_t i = 0; i < effects.timeline.size(); ++i) EXPECT_EQ(effects.timeline[i]->code, everyCode[i].code);
    clearFrame(0, 0, 0);
    // A first frame with every effect drawn together, before each effect is checked on its own.
    renderActiveEffects(1.0f, 0.02f);
    unbindPrograms();

    const int width = renderFrame().targetWidth, height = renderFrame().targetHeight;
    for (size_t i = 0; i < effects.timeline.size(); ++i) {
      SCOPED_TRACE(everyCode[i].code);
      // The orange clear colour matches no background used in the table, so any drawing shows up
      // as a change.
      clearFrame(0.6f, 0.3f, 0.1f);
      const std::vector<uint8_t> cleared = framePixels();
      renderEffectFrame(*effects.timeline[i], 1.02f, 0.02f);
      unbindPrograms();
      const std::vector<uint8_t> drawn = framePixels();
      int changed = 0;
      for (size_t p = 0; p < drawn.size(); p += 4) {
        // A pixel counts as changed if any one of its red, green or blue bytes differs.
        changed += drawn[p] != cleared[p] || drawn[p + 1] != cleared[p + 1] || drawn[p + 2] != cleared[p + 2];
      }
      Rgb centre = pixelAt(width / 2, height / 2), corner = pixelAt(2, 2);
      switch (everyCode[i].shows) {
        case Shows::centre:
          EXPECT_GT(changed, 0);
          // The corner stands for the background, and the centre has to differ from it by more
          // than 8 in some channel.
          EXPECT_FALSE(near(centre, corner, 8)) << "nothing at the centre";
          break;
        // Every pixel in the frame must have changed.
        case Shows::wholeFrame: EXPECT_EQ(changed, width * height); break;
        case Shows::nothing: break;
      }
    }
  } catch (const FatalCall& call) {
    ADD_FAILURE() << call.caption << ": " << call.text;
  }
}
