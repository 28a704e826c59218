// Headless scenes for the lit effects: a 256 x 144 window (render targets
// 256 x 128, shadow maps 128 x 128), curve and material files written into a
// fresh directory, and pixels read back from the frame.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/framework/effect.h"
#include "render/math.h"
#include "tests/support/temp_dir.h"

constexpr int sceneWidth = 256;   // the render target
constexpr int sceneHeight = 128;

// Pictures every scene may name: "white", "flatBump" (a level bump map),
// and "m/lit.txt", a material lit only by its ambient term, so a surface
// shows exactly its light's colour.
class LitScene : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;
  ScopedTempDir dir;
};

// Curve files: key k for point k (k + first), tension 0.
void writeCurve(const std::string& path, const std::vector<Vector3>& points, bool closed, float firstKey = 0.0f);
// Under "c/": "one.txt" and "zero.txt" (y constant 1 and 0), "circle.txt" (a
// closed counter-clockwise unit circle of 16 points) and a straight upright
// profile "r<name>.txt" of the given radius for each radius, y from -1 to 1.
void writeLatheCurves(const std::vector<std::pair<std::string, float>>& radii);

// The set-up block of lathe surfaces, one per profile: each from
// "c/r<profile>.txt" to "c/r<target>.txt", placed at its position, 8 rows of
// 32 columns round "c/circle.txt", material "m/lit.txt".
struct SurfaceSpec {
  std::string profile;
  std::string target;
  Vector3 position;
};
std::string surfaceBlock(const std::vector<SurfaceSpec>& surfaces);

// Lights, all arrays of lights.size() (at least 1) elements; sprites of "white".
struct LightSpec {
  Vector3 position;
  Vector3 colour;
  Vector3 lookAt;          // projector lights
  std::string projection;  // projector lights: the picture's name
};
std::string lightBlock(const std::vector<LightSpec>& lights, int numLights, float spriteSize);
// The camera block looking from position at the origin.
std::string cameraBlock(const Vector3& position);

// "<type> name[n]; name[0] = v0; ..." for a list of values.
std::string floatArray(const std::string& name, const std::vector<float>& values);
std::string vec3Array(const std::string& name, const std::vector<Vector3>& values);

// Writes the script as fx/<code>.txt, loads a timeline of it alone (output
// target "out") and returns the one instance; earlier instances are gone.
Effect& loadScene(const std::string& script);
// Viewport over the target, cleared to the colour, one frame at time.
void renderScene(Effect& effect, float time, const Vector3& clearColour = {});
// Channels 0..255 of frame pixel (x, y), from the lower left.
std::vector<int> framePixel(int x, int y);
// Pixel at (dx, dy) from the frame's centre.
std::vector<int> offCentre(int dx, int dy);
std::vector<uint8_t> frameContents();
std::vector<uint8_t> textureContents(const std::string& name);
// A uniform RGBA picture of 4 x 4 texels under name.
void makeUniformTexture(const std::string& name, float r, float g, float b);
