// The projected light effect: pictures thrown by the lights, shadows from the
// depth passes, and the two ways of adding the lights up.
#include <gtest/gtest.h>

#include "effects/projectioner.h"
#include "tests/effects/lit_scene.h"

namespace {

class Projectioner : public LitScene {
 protected:
  void SetUp() override {
    LitScene::SetUp();
    writeLatheCurves({{"2", 2.0f}, {"caster", 0.3f}});
    makeUniformTexture("slide", 0.8f, 0.6f, 0.4f);
    makeUniformTexture("cyan", 0, 1, 1);
    makeUniformTexture("magenta", 1, 0, 1);
  }
};

// A wall (a cylinder of radius 2 round the origin) seen from z = 6.
std::string projectorScript(const std::vector<SurfaceSpec>& surfaces, int mode, const std::vector<LightSpec>& lights,
                            int numLights) {
  return "code = projectioner\n" + cameraBlock({0, 0, 6}) + surfaceBlock(surfaces) +
         "int renderingMode = " + std::to_string(mode) + ";\n" + lightBlock(lights, numLights, 0.0f);
}

const SurfaceSpec wall{"2", "2", {0, 0, 0}};

// The light at (2, 0, 6) throws the slide at the origin; a thin column at
// (0.6, 0, 3) shades the wall round x = 0.1, just left of where the column
// itself is seen. Mode 0 shows the slide times the light's colour (red) where
// the light reaches and black in the shadow.
TEST_F(Projectioner, PicturesAloneShowTheLightsChannelsAndTheShadowIsBlack) {
  const LightSpec projector{{2, 0, 6}, {1, 0, 0}, {0, 0, 0}, "slide"};
  Effect& effect = loadScene(projectorScript({wall, {"caster", "caster", {0.6f, 0, 3}}}, 0, {projector}, 1));
  renderScene(effect, 1.0f);
  const std::vector<int> lit = offCentre(-40, 0);
  EXPECT_NEAR(lit[0], 204, 3);
  EXPECT_EQ(lit[1], 0);
  EXPECT_EQ(lit[2], 0);
  EXPECT_EQ(offCentre(-3, 0), (std::vector<int>{0, 0, 0})) << "in the column's shadow";
  EXPECT_NEAR(offCentre(25, 0)[0], 204, 3) << "the column itself";
  EXPECT_EQ(offCentre(0, 60), (std::vector<int>{0, 0, 0})) << "above the wall";
  EXPECT_EQ(textureContents("out"), frameContents());
}

// Mode 1: the frame is lit0 x projected0 + lit1 x projected1, the material
// lighting each surface with its light's colour alone:
// (0.5, 0.5, 0) x cyan + (0, 0.25, 0.5) x magenta = (0, 0.5, 0.5).
// Any other mode takes the same three passes.
TEST_F(Projectioner, MaterialModeSumsTheProductsOfEachLight) {
  const LightSpec first{{1, 0, 6}, {0.5f, 0.5f, 0}, {0, 0, 0}, "cyan"};
  const LightSpec second{{-1, 0, 6}, {0, 0.25f, 0.5f}, {0, 0, 0}, "magenta"};
  for (int mode : {1, 2}) {
    Effect& effect = loadScene(projectorScript({wall}, mode, {first, second}, 2));
    renderScene(effect, 1.0f);
    const std::vector<int> centre = offCentre(0, 0);
    EXPECT_LE(centre[0], 1) << "mode " << mode;
    EXPECT_NEAR(centre[1], 128, 3) << "mode " << mode;
    EXPECT_NEAR(centre[2], 128, 3) << "mode " << mode;
  }
}

// Four shadow maps, four lights: a fifth is not drawn.
TEST_F(Projectioner, AtMostFourLightsAddUp) {
  const LightSpec dim{{0, 0, 6}, {0.2f, 0, 0}, {0, 0, 0}, "white"};
  Effect& effect = loadScene(projectorScript({wall}, 0, {dim, dim, dim, dim, dim}, 5));
  renderScene(effect, 1.0f);
  EXPECT_NEAR(offCentre(0, 0)[0], 204, 3);
}

// Without lights no pass runs: the colour buffer is cleared to the clear
// colour the effect found, and still copied out.
TEST_F(Projectioner, NoLightLeavesTheClearedFrame) {
  const LightSpec projector{{2, 0, 6}, {1, 0, 0}, {0, 0, 0}, "slide"};
  Effect& effect = loadScene(projectorScript({wall}, 0, {projector}, 0));
  renderScene(effect, 1.0f, {0, 0, 1});
  EXPECT_EQ(offCentre(0, 0), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(textureContents("out"), frameContents());
}

}  // namespace
