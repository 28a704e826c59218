/*
 * Provides the fixture and helpers for tests of the lit effects. The suite set-up opens one window
 * and GPU context for the process and makes the shared pictures, and each test then writes a
 * neutral material into its temp directory. The block builders turn surface, light and camera
 * specs into script text. loadScene writes such a script and a one-entry timeline, loads it and
 * returns the single effect instance. renderScene draws one frame of it, and framePixel,
 * offCentre, frameContents and textureContents then read the result back, so calls go load,
 * render, read.
 */
#include "tests/effects/lit_scene.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

#include "effects/framework/effects.h"
#include "platform/platform.h"
#include "render/gpu.h"
#include "render/resources.h"
#include "render/targets.h"

void LitScene::SetUpTestSuite() {
  // The static flag makes a second suite derived from LitScene skip reopening the window and
  // reinitialising the GPU, since gtest calls SetUpTestSuite once per suite.
  static bool open = false;
  if (open) return;
  open = true;
  setFrameSize(256, 144);
  platform::WindowRequest request{256, 144, false, false, "lit effects test"};
  ASSERT_EQ(platform::openWindow(request), platform::WindowResult::ok);
  initGpu();
  createStandardTargets();
  installResourceLoaders();
  makeUniformTexture("white", 1, 1, 1);
  // 4 x 4 texels of 4 channels, every byte 128, the mid value of each channel.
  std::vector<uint8_t> level(4 * 4 * 4, 128);
  makeTexture(true, 4, "flatBump", 4, level.data(), GL_RGBA);
}

void LitScene::SetUp() {
  writeTextFile("datapack.dat", "");  // missing glyph files are then quiet
  // Drops instances left by the previous test, so loadScene's single-instance check holds.
  effects.timeline.clear();
  writeTextFile("m/lit.txt",
                "ambient = 1,1,1\ndiffuse = 0,0,0\nspecular = 0,0,0\nspecularPow = 8\ntexMul = 1\n"
                "texScaleOffset = 1,1,0,0\ntexBumpScaleOffset = 1,1,0,0\ntexSpecularScaleOffset = 1,1,0,0\n"
                "texEnvScaleOffset = 1,1,0,0\ntextureRepeatMode = 1\ntextureBumpRepeatMode = 1\ntexture = white\ntextureBump = flat\n");
}

void LitScene::TearDown() {
  effects.timeline.clear();
  // Depth writes and blending are restored here so GL state an effect left behind cannot change
  // the next test's pixels.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Each point becomes "key, 0, x, y, z", and closed curves get a leading "1" line. For example,
// firstKey 1 and point (1, 0, 0) give "1, 0, 1, 0, 0".
void writeCurve(const std::string& path, const std::vector<Vector3>& points, bool closed, float firstKey) {
  std::string text = closed ? "1\n" : "";
  char line[128];
  for (size_t k = 0; k < points.size(); ++k) {
    std::snprintf(line, sizeof line, "%g, 0, %g, %g, %g\n", firstKey + static_cast<float>(k), points[k].x,
                  points[k].y, points[k].z);
    text += line;
  }
  writeTextFile(path, text);
}

void writeLatheCurves(const std::vector<std::pair<std::string, float>>& radii) {
  // Four identical points give a curve that is constant over keys 0 to 3.
  writeCurve("c/one.txt", {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}}, false);
  writeCurve("c/zero.txt", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, false);
  std::vector<Vector3> circle;
  for (int k = 0; k < 16; ++k) {
    // The step is 2π/16, so k = 4 gives a = π/2 and the point (cos, sin) ≈ (0, 1, 0).
    const float a = 6.2831853f * static_cast<float>(k) / 16.0f;
    circle.push_back({std::cos(a), std::sin(a), 0.0f});
  }
  writeCurve("c/circle.txt", circle, true, 1.0f);
  for (const auto& [name, r] : radii) {
    // Key k maps to y = -2, -1, 1 and 2 at x = r, so the profile stays at radius r through the
    // inner keys.
    writeCurve("c/r" + name + ".txt", {{r, -2, 0}, {r, -1, 0}, {r, 1, 0}, {r, 2, 0}}, false);
  }
}

namespace {

// %g keeps values short: 0.5 prints as "0.5" and 1 as "1".
std::string number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

std::string vec3Text(const Vector3& v) {
  return "vec3(" + number(v.x) + ", " + number(v.y) + ", " + number(v.z) + ")";
}

// For example, intArray("a", 2, 8) gives "int a[2]; a[0] = 8; a[1] = 8;\n".
std::string intArray(const std::string& name, size_t n, int value) {
  std::string text = "int " + name + "[" + std::to_string(n) + "];";
  for (size_t i = 0; i < n; ++i) text += " " + name + "[" + std::to_string(i) + "] = " + std::to_string(value) + ";";
  return text + "\n";
}

// For example, list("curve", "c", {"x", "y"}) gives `curve c = "x" "y";` followed by a newline.
std::string list(const std::string& type, const std::string& name, const std::vector<std::string>& items) {
  std::string text = type + " " + name + " =";
  for (const std::string& item : items) text += " \"" + item + "\"";
  return text + ";\n";
}

}  // namespace

std::string floatArray(const std::string& name, const std::vector<float>& values) {
  std::string text = "float " + name + "[" + std::to_string(values.size()) + "];";
  for (size_t i = 0; i < values.size(); ++i) text += " " + name + "[" + std::to_string(i) + "] = " + number(values[i]) + ";";
  return text + "\n";
}

std::string vec3Array(const std::string& name, const std::vector<Vector3>& values) {
  std::string text = "vec3 " + name + "[" + std::to_string(values.size()) + "];";
  for (size_t i = 0; i < values.size(); ++i) text += " " + name + "[" + std::to_string(i) + "] = " + vec3Text(values[i]) + ";";
  return text + "\n";
}

// All per-surface arrays are filled in one pass, so index i in every array describes surface i and
// each array has n entries.
std::string surfaceBlock(const std::vector<SurfaceSpec>& surfaces) {
  const size_t n = surfaces.size();
  std::vector<std::string> profiles, targets, ones, zeros, circles, materials;
  std::vector<Vector3> positions;
  for (const SurfaceSpec& s : surfaces) {
    profiles.push_back("c/r" + s.profile + ".txt");
    targets.push_back("c/r" + s.target + ".txt");
    ones.push_back("c/one.txt");
    zeros.push_back("c/zero.txt");
    circles.push_back("c/circle.txt");
    materials.push_back("m/lit.txt");
    positions.push_back(s.position);
  }
  // Every repeat is 1 and every offset, start and end is 0, so the scale, rotate and move curves
  // act unchanged.
  const std::vector<float> unit(n, 1.0f), none(n, 0.0f);
  std::string text = "int numSorves = " + std::to_string(n) + ";\n";
  text += list("curve", "sorveCurve", profiles) + list("curve", "sorveCurve2", targets);
  text += list("curve", "sorveScaleYCurve", ones) + floatArray("sorveScaleYRepeat", unit) + floatArray("sorveScaleYOfs", none);
  text += list("curve", "sorveRotateCenterCurve", zeros) + floatArray("sorveRotateCenterRepeat", unit) +
          floatArray("sorveRotateCenterOfs", none);
  text += list("curve", "sorveScaleCenterCurve", ones) + floatArray("sorveScaleCenterRepeat", unit) +
          floatArray("sorveScaleCenterOfs", none);
  text += list("curve", "sorveMoveCurve", zeros) + intArray("sorveMove", n, 0);
  text += floatArray("sorveMoveRepeat", none) + floatArray("sorveMoveStart", none) + floatArray("sorveMoveEnd", none);
  text += list("curve", "sorveMoveRotCurve", zeros) + floatArray("sorveMoveRotRepeat", none) +
          floatArray("sorveMoveRotOfs", none);
  text += list("curve", "sorveOutCurve", circles);
  text += intArray("sorveDivs", n, 8) + intArray("sorveRevols", n, 32) + intArray("sorveAxis", n, 1) +
          intArray("sorveTexGenMode", n, 1);
  text += floatArray("sorveAnim", none) + intArray("sorveNormalInv", n, 0);
  text += list("material", "sorveMaterial", materials);
  text += vec3Array("sorvePos", positions) + vec3Array("sorveCen", std::vector<Vector3>(n)) +
          vec3Array("sorveRot", std::vector<Vector3>(n)) + vec3Array("sorveSca", std::vector<Vector3>(n, {1, 1, 1}));
  return text;
}

// numLights is written as given, apart from the array sizes. An empty list is padded with one
// default LightSpec so each array has at least one element, even when numLights is 0.
std::string lightBlock(const std::vector<LightSpec>& lights, int numLights, float spriteSize) {
  std::vector<LightSpec> all = lights;
  if (all.empty()) all.push_back({});
  std::vector<Vector3> positions, colours, lookAts;
  std::vector<std::string> sprites, projections;
  for (const LightSpec& l : all) {
    positions.push_back(l.position);
    colours.push_back(l.colour);
    lookAts.push_back(l.lookAt);
    sprites.push_back("white");
    // A light without a projection picture projects "white".
    projections.push_back(l.projection.empty() ? "white" : l.projection);
  }
  return "int numLights = " + std::to_string(numLights) + ";\n" + vec3Array("lightPos", positions) +
         vec3Array("lightColor", colours) + vec3Array("lightLookAt", lookAts) + list("texture", "lightTexture", sprites) +
         list("texture", "lightProjection", projections) + "float lightSize = " + number(spriteSize) + ";\n";
}

std::string cameraBlock(const Vector3& position) {
  return "int setCamera = 1;\nvec3 cameraPos = " + vec3Text(position) +
         ";\nvec3 cameraLookAt = vec3(0, 0, 0);\nvec3 cameraRPY = vec3(0, 0, 0);\n"
         "vec3 cameraLookAtRPY = vec3(0, 0, 0);\nfloat cameraZoom = 0;\n";
}

Effect& loadScene(const std::string& script) {
  // The script must start with "code = " (seven characters), and the name is the rest of the first
  // line: "code = lit\n..." gives "lit". Without a newline the whole remainder is used.
  const std::string code = script.substr(7, script.find('\n') - 7);  // after "code = "
  writeTextFile("fx/" + code + ".txt", script);
  // Clearing first means the loaded entry is the only instance, which the size check and at(0)
  // rely on.
  effects.timeline.clear();
  writeTextFile("timeline.txt", "name = fx/" + code + ".txt start = 0 end = 100 out = out\n");
  loadEffects("timeline.txt");
  EXPECT_EQ(effects.timeline.size(), 1u);
  return *effects.timeline.at(0);
}

void renderScene(Effect& effect, float time, const Vector3& clearColour) {
  // The viewport follows the render target, 256 x 128, rather than the 256 x 144 window.
  glViewport(0, 0, renderFrame().targetWidth, renderFrame().targetHeight);
  glClearColor(clearColour.x, clearColour.y, clearColour.z, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  renderEffectFrame(effect, time, 0.01f);
}

std::vector<int> framePixel(int x, int y) {
  uint8_t rgba[4] = {};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // Alpha is dropped, and the channels are widened to int for direct comparison.
  return {rgba[0], rgba[1], rgba[2]};
}

// The centre is (128, 64), so offCentre(0, 0) reads framePixel(128, 64).
std::vector<int> offCentre(int dx, int dy) { return framePixel(sceneWidth / 2 + dx, sceneHeight / 2 + dy); }

std::vector<uint8_t> frameContents() {
  // Rows come back bottom row first, each row sceneWidth * 4 bytes.
  std::vector<uint8_t> rgba(sceneWidth * sceneHeight * 4);
  glReadPixels(0, 0, sceneWidth, sceneHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

std::vector<uint8_t> textureContents(const std::string& name) {
  std::vector<uint8_t> rgba(sceneWidth * sceneHeight * 4);
  // glGetTexImage writes the whole level 0, so the named texture must be sceneWidth x sceneHeight
  // to fit this buffer.
  glBindTexture(GL_TEXTURE_2D, findTexture(name)->id);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

void makeUniformTexture(const std::string& name, float r, float g, float b) {
  std::vector<uint8_t> texels;
  // Each channel is rounded to a byte: 0.5 gives lround(127.5) = 128, and alpha is always 255.
  for (int i = 0; i < 16; ++i) {
    for (float c : {r, g, b, 1.0f}) texels.push_back(static_cast<uint8_t>(std::lround(c * 255.0f)));
  }
  makeTexture(false, 4, name, 4, texels.data(), GL_RGBA);
}
