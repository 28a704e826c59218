// "glow", "layer" and "bumpheight": small scripts rendered headless, pixels
// read back and checked against their formulas.
#include <cmath>
#include <string>

#include "render/targets_internal.h"
#include "tests/effects/effect_fixture.h"

namespace {

using PictureEffects = EffectTest;

float channel(int byte) { return static_cast<float>(byte) / 255.0f; }
float luminance(float r, float g, float b) { return 0.299f * r + 0.587f * g + 0.114f * b; }

std::string glowScript(const std::string& values, const std::string& source = "screen") {
  return "code = glow\n"
         "float limitSub = 0;\nfloat limitMul = 1;\nfloat limitExp = 1;\n"
         "texture textureIn = \"" + source + "\";\n"
         "float glowFactor = 0.25;\nint loops = 2;\nfloat blurSize = 0;\n"
         "float expScreen = 1;\nfloat expGlow = 1;\nfloat mulScreen = 1;\nfloat mulGlow = 1;\n" +
         values;
}

// The glow passes over a frame showing the picture frame.
Rgba glowAt(const std::string& frame, const std::string& values, int x, int y, const std::string& source = "screen") {
  Effect& glow = loadOne(glowScript(values, source));
  drawFrame(frame);
  renderEffectFrame(glow, 1.0f, 0.01f);
  return framePixel(x, y);
}

// With nothing kept by the bright pass the result is the source alone:
// sat(sat(source * mulScreen) * lum^expScreen).
TEST_F(PictureEffects, GlowWithNothingKeptShapesTheSourceAlone) {
  makePicture("orange", 4, 4, [](int, int) { return Rgba{204, 102, 51, 255}; });
  float r = channel(204), g = channel(102), b = channel(51);
  float lum = luminance(r, g, b);
  float k = std::pow(lum, 2.0f);
  Rgba out = glowAt("orange", "limitSub = 1;\nmulScreen = 1.5;\nexpScreen = 2;\n", 100, 100);
  EXPECT_TRUE(rgbNear(out, std::fmin(r * 1.5f, 1.0f) * k, std::fmin(g * 1.5f, 1.0f) * k, b * 1.5f * k));
}

// A white spot in the upper left quarter, shown through the glow alone
// (mulScreen 0; blurSize 0, so four taps of 0.25 give the picture back): an
// odd number of passes turns it upside down.
TEST_F(PictureEffects, GlowFlipsWithEveryBlurPass) {
  makePicture("spot", 8, 8, [](int x, int y) { return x < 2 && y >= 6 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255}; });
  const int left = 64, right = 448, top = 224, bottom = 32;
  struct Case {
    int loops;
    bool upright;
  };
  for (Case c : {Case{1, false}, Case{2, true}}) {
    SCOPED_TRACE(c.loops);
    Effect& glow = loadOne(glowScript("loops = " + std::to_string(c.loops) + ";\nmulScreen = 0;\n"));
    drawFrame("spot");
    renderEffectFrame(glow, 1.0f, 0.01f);
    int spotY = c.upright ? top : bottom, otherY = c.upright ? bottom : top;
    EXPECT_TRUE(rgbNear(framePixel(left, spotY), 1, 1, 1));
    EXPECT_TRUE(rgbNear(framePixel(left, otherY), 0, 0, 0));
    EXPECT_TRUE(rgbNear(framePixel(right, spotY), 0, 0, 0));
  }
}

// A named source replaces the frame: the red drawn before is gone.
TEST_F(PictureEffects, GlowFromANamedPictureDiscardsTheFrame) {
  makePicture("redFrame", 4, 4, [](int, int) { return Rgba{255, 0, 0, 255}; });
  makePicture("blueIn", 4, 4, [](int, int) { return Rgba{0, 0, 255, 255}; });
  Rgba out = glowAt("redFrame", "limitSub = 1;\nexpScreen = 0;\n", 300, 200, "blueIn");
  EXPECT_TRUE(rgbNear(out, 0, 0, 1));
}

// Two layers at most, each over the whole viewport with identity matrices.
std::string layerScript(int modeA, const std::string& colourA, float alphaA, const std::string& texA, int modeB = -1,
                        float alphaB = 0) {
  int n = modeB < 0 ? 1 : 2;
  std::string s = "code = layer\n";
  s += "int numLayers = " + std::to_string(n) + ";\nint clearScreen = 0;\n";
  s += "vec3 cameraPos = vec3(0, 0, 3);\nvec3 cameraLookAt = vec3(0, 0, 0);\n";
  s += "vec3 layerPos[2];\nvec3 layerScale[2];\nvec3 layerRot[2];\n";
  s += "vec3 layerBL[2];\nvec3 layerBR[2];\nvec3 layerTL[2];\nvec3 layerTR[2];\n";
  s += "int layerBlendMode[2];\nvec3 layerColor[2];\nfloat layerAlpha[2];\nint layerClear[2];\nint layer3D[2];\n";
  s += "texture layerTexture = \"" + texA + "\", \"white\";\n";
  s += "layerScale[0] = vec3(1, 1, 1);\nlayerScale[1] = vec3(1, 1, 1);\n";
  for (int i = 0; i < 2; ++i) {
    std::string at = "[" + std::to_string(i) + "]";
    s += "layerBL" + at + " = vec3(-1, -1, 0);\nlayerBR" + at + " = vec3(1, -1, 0);\n";
    s += "layerTL" + at + " = vec3(-1, 1, 0);\nlayerTR" + at + " = vec3(1, 1, 0);\n";
  }
  s += "layerBlendMode[0] = " + std::to_string(modeA) + ";\nlayerColor[0] = " + colourA + ";\n";
  s += "layerAlpha[0] = " + std::to_string(alphaA) + ";\n";
  s += "layerBlendMode[1] = " + std::to_string(modeB < 0 ? 0 : modeB) + ";\nlayerColor[1] = vec3(1, 1, 1);\n";
  s += "layerAlpha[1] = " + std::to_string(alphaB) + ";\n";
  return s;
}

// The frame: grey 0.2 above, 0.4 below, opaque.
void drawLayerBackground() {
  makePicture("twoGreys", 1, 2, [](int, int y) { return y == 0 ? Rgba{102, 102, 102, 255} : Rgba{51, 51, 51, 255}; });
  drawFrame("twoGreys");
  glClearColor(0, 0, 0, 0);
}

TEST_F(PictureEffects, LayerBlendModesFollowTheirFormulas) {
  makePicture("white", 2, 2, [](int, int) { return Rgba{255, 255, 255, 255}; });
  makePicture("red", 2, 2, [](int, int) { return Rgba{255, 0, 0, 255}; });
  const float low = channel(102), high = channel(51);  // lower and upper half of the frame
  struct Case {
    const char* what;
    std::string script;
    float lower[3], upper[3];
  };
  const Case cases[] = {
      // mode 0: opacity 0.5 twice, 0.25 in all; the frame redrawn upright and unchanged
      {"normal", layerScript(0, "vec3(1, 1, 1)", 0.5f, "red"),
       {0.75f * low + 0.25f, 0.75f * low, 0.75f * low},
       {0.75f * high + 0.25f, 0.75f * high, 0.75f * high}},
      // mode 3: frame upside down plus picture * colour^2 * alpha
      {"add", layerScript(3, "vec3(0.5, 1, 1)", 0.5f, "white"),
       {high + 0.125f, high + 0.5f, high + 0.5f},
       {low + 0.125f, low + 0.5f, low + 0.5f}},
      // mode 7: drawn off-screen only
      {"none", layerScript(7, "vec3(1, 1, 1)", 1.0f, "red"), {low, low, low}, {high, high, high}},
      // an invisible normal layer leaves alpha blending on: the add layer is
      // blended into the cleared off-screen picture, so alpha counts twice
      {"normal then add", layerScript(0, "vec3(1, 1, 1)", 0.0f, "white", 3, 0.5f),
       {high + 0.25f, high + 0.25f, high + 0.25f},
       {low + 0.25f, low + 0.25f, low + 0.25f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Effect& layer = loadOne(c.script);
    drawLayerBackground();
    renderEffectFrame(layer, 1.0f, 0.01f);
    EXPECT_TRUE(rgbNear(framePixel(100, 60), c.lower[0], c.lower[1], c.lower[2]));
    EXPECT_TRUE(rgbNear(framePixel(400, 200), c.upper[0], c.upper[1], c.upper[2]));
  }
}

// The bottom-left corner takes u = 1: a picture red on the left and green on
// the right shows green on the left.
TEST_F(PictureEffects, LayerCornersMirrorThePicture) {
  makePicture("white", 2, 2, [](int, int) { return Rgba{255, 255, 255, 255}; });
  makePicture("redGreen", 8, 1, [](int x, int) { return x < 4 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255}; });
  Effect& layer = loadOne(layerScript(0, "vec3(1, 1, 1)", 1.0f, "redGreen"));
  drawLayerBackground();
  renderEffectFrame(layer, 1.0f, 0.01f);
  EXPECT_TRUE(rgbNear(framePixel(60, 128), 0, 1, 0));
  EXPECT_TRUE(rgbNear(framePixel(450, 128), 1, 0, 0));
}

std::string bumpScript(const std::string& source) {
  return "code = bumpheight\ntexture textureIn = \"" + source + "\";\n";
}

// A picture of the target size whose grey at (x, y) is grey(x, y).
template <typename F>
void makeGreyPicture(const std::string& name, F grey) {
  makePicture(name, renderFrame().targetWidth, renderFrame().targetHeight, [&](int x, int y) {
    int g = grey(x, y);
    g = g < 0 ? 0 : (g > 255 ? 255 : g);
    return Rgba{g, g, g, 255};
  });
}

TEST_F(PictureEffects, BumpHeightTurnsLuminanceIntoSlopesAndHeight) {
  makeGreyPicture("grey", [](int, int) { return 128; });
  // 4 steps per texel: falling to the right over columns 0..63, rising upwards over rows 0..63.
  makeGreyPicture("fallsRight", [](int x, int) { return 255 - 4 * x; });
  makeGreyPicture("risesUp", [](int, int y) { return 4 * y; });
  const float slope = 4.0f / 255.0f;  // luminance per texel
  struct Case {
    const char* what;
    const char* source;
    int width, height;  // the window's size
    float r, g, b;
  };
  const Case cases[] = {
      {"uniform grey", "grey", 512, 288, channel(128), channel(128), channel(128)},
      // ds = 4/512 of the width = 4 texels: red = 0.5 + 0.5 * 8 texels * slope
      {"falls to the right", "fallsRight", 512, 288, 0.5f + 4.0f * slope, 0.5f, 1.0f - 32.0f * slope},
      // a 1024 x 768 window: dt = 4/768 of the height, 4/3 texels of a 256-high target
      {"rises upwards, tall window", "risesUp", 1024, 768, 0.5f, 0.5f - (4.0f / 3.0f) * slope, 32.0f * slope},
      {"rises upwards", "risesUp", 512, 288, 0.5f, 0.5f - (4.0f * 256.0f / 288.0f) * slope, 32.0f * slope},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The window's size alone: the targets keep the fixture's size.
    mutableRenderFrame().width = c.width;
    mutableRenderFrame().height = c.height;
    Effect& bump = loadOne(bumpScript(c.source), "out = bumpOut");
    renderEffectFrame(bump, 1.0f, 0.01f);
    // Texel (32, 32) lies within both ramps and their neighbours.
    Rgba out = texturePixel("bumpOut", 32, 32);
    EXPECT_TRUE(rgbNear(out, c.r, c.g, c.b, 1.5f));
  }
}

// Alpha is 0 everywhere; the window has no alpha channel, so an RGBA target is drawn into.
TEST_F(PictureEffects, BumpHeightAlphaIsZero) {
  makeGreyPicture("greyToo", [](int, int) { return 128; });
  Effect& bump = loadOne(bumpScript("greyToo"));
  bindRenderTarget(renderFrame().ldrTarget);  // 8-bit RGBA, target size
  renderEffectFrame(bump, 1.0f, 0.01f);
  Rgba out = framePixel(10, 10);
  unbindRenderTarget();
  EXPECT_TRUE(rgbNear(out, channel(128), channel(128), channel(128), 1.0f));
  EXPECT_EQ(out[3], 0);
}

}  // namespace

namespace {

// Two sections drawn by renderActiveEffects in timeline order: a glow that
// shows a named picture alone and leaves the frame in its "out" target, and a layer
// whose picture is that target. The layer mirrors what it shows, so the
// mirrored picture on screen can only have come through the target.
struct ChainCase {
  const char* what;
  bool glowFirst;
  const char* target;  // a name of its own per case: the registry keeps targets
  float left[3], right[3];
};

void loadChain(const ChainCase& c) {
  writeTextFile("fx/glow.txt", glowScript("limitSub = 1;\nexpScreen = 0;\n", "chainRedGreen"));
  writeTextFile("fx/layer.txt", layerScript(0, "vec3(1, 1, 1)", 1.0f, c.target));
  std::string glowLine = std::string("name = fx/glow.txt start = 0 end = 100 out = ") + c.target + "\n";
  std::string layerLine = std::string("name = fx/layer.txt start = 0 end = 100 in = ") + c.target + "\n";
  writeTextFile("timeline.txt", c.glowFirst ? glowLine + layerLine : layerLine + glowLine);
  effects.timeline.clear();
  loadEffects("timeline.txt");
}

}  // namespace

TEST_F(PictureEffects, ALaterSectionReadsTheOutTargetOfAnEarlierOne) {
  makePicture("chainRedGreen", 8, 1, [](int x, int) { return x < 4 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255}; });
  const ChainCase cases[] = {
      // the glow's red | green frame, read by the layer and shown mirrored
      {"glow then layer", true, "chainAB", {0, 1, 0}, {1, 0, 0}},
      // the layer reads the target before anything is in it; the glow then draws over the frame
      {"layer then glow", false, "chainBA", {1, 0, 0}, {0, 1, 0}},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.what);
    loadChain(c);
    ASSERT_EQ(effects.timeline.size(), 2u);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    renderActiveEffects(1.0f, 0.01f);
    EXPECT_TRUE(rgbNear(framePixel(60, 128), c.left[0], c.left[1], c.left[2]));
    EXPECT_TRUE(rgbNear(framePixel(450, 128), c.right[0], c.right[1], c.right[2]));
  }
  // What the glow left in the target: its frame, upright.
  EXPECT_TRUE(rgbNear(texturePixel("chainAB", 60, 128), 1, 0, 0));
  EXPECT_TRUE(rgbNear(texturePixel("chainAB", 450, 128), 0, 1, 0));
}
