// The lathe surfaces effect: morphing, the light passes and the light glows.
#include <GL/gl.h>

#include <cmath>

#include "effects/sorver.h"
#include "tests/effects/lit_scene.h"

namespace {

class Sorver : public LitScene {
 protected:
  void SetUp() override {
    LitScene::SetUp();
    writeLatheCurves({{"1", 1.0f}, {"half", 0.5f}});
  }
};

// One surface from radius 1 to radius 0.5, morphed by the frame's time, seen
// from z = 3 and lit (ambient only) by the given lights.
std::string sorverScript(const std::string& code, const std::vector<LightSpec>& lights, int numLights,
                         float spriteSize = 0.0f) {
  return "code = " + code + "\n" + cameraBlock({0, 0, 3}) + surfaceBlock({{"1", "half", {0, 0, 0}}}) +
         "sorveAnim[0] = time;\n" + lightBlock(lights, numLights, spriteSize);
}

const LightSpec dimRed{{0, 0, 5}, {0.25f, 0, 0}, {}, ""};
const LightSpec red{{0, 0, 5}, {0.5f, 0, 0}, {}, ""};

float radiusOf(const Vector3& p) { return std::sqrt(p.x * p.x + p.z * p.z); }

// The silhouette of radius 1 is 44 pixels from the centre, of 0.75 32 and of 0.5 21.
TEST_F(Sorver, AnimationMorphsFromSourceToTargetWithNormalsFollowing) {
  Effect& effect = loadScene(sorverScript("sorver", {dimRed}, 1));
  LatheSurfaces& surfaces = static_cast<SorverEffect&>(effect).surfaces;
  ASSERT_EQ(surfaces.workingMeshes.size(), 1u);
  const Mesh& working = surfaces.workingMeshes[0];
  ASSERT_EQ(working.vertexCount, 8 * 32);
  struct Step {
    float anim;
    float radiusShare;
    bool lit[3];  // 14, 27 and 38 pixels right of the centre
  } steps[] = {{0.0f, 1.0f, {true, true, true}}, {1.0f, 0.5f, {true, false, false}}, {0.5f, 0.75f, {true, true, false}}};
  for (const Step& s : steps) {
    renderScene(effect, s.anim);
    for (size_t k : {size_t{0}, size_t{77}, size_t{200}}) {
      const MeshVertex& v = working.vertices[k];
      const float sourceRadius = radiusOf(surfaces.sourceMeshes[0].vertices[k].position);
      EXPECT_NEAR(radiusOf(v.position), s.radiusShare * sourceRadius, 1e-5f) << s.anim << " vertex " << k;
      EXPECT_NEAR(v.position.y, surfaces.sourceMeshes[0].vertices[k].position.y, 1e-5f);
      // Unit normals pointing out of the upright wall.
      const float outward = (v.normal.x * v.position.x + v.normal.z * v.position.z) / radiusOf(v.position);
      EXPECT_NEAR(outward, 1.0f, 0.02f) << s.anim << " vertex " << k;
    }
    const int offsets[3] = {14, 27, 38};
    for (int i = 0; i < 3; ++i) {
      const std::vector<int> pixel = offCentre(offsets[i], 0);
      if (s.lit[i]) {
        EXPECT_NEAR(pixel[0], 64, 2) << s.anim << " at " << offsets[i];
      } else {
        EXPECT_EQ(pixel[0], 0) << s.anim << " at " << offsets[i];
      }
      EXPECT_EQ(pixel[1], 0);
    }
  }
}

TEST_F(Sorver, NormalInversionTurnsTheNormalsInward) {
  Effect& effect = loadScene(sorverScript("sorver", {dimRed}, 1) + "sorveNormalInv[0] = 1;\n");
  renderScene(effect, 0.0f);
  const MeshVertex& v = static_cast<SorverEffect&>(effect).surfaces.workingMeshes[0].vertices[40];
  EXPECT_LT(v.normal.x * v.position.x + v.normal.z * v.position.z, -0.9f);
}

// The first light replaces, later ones add; without lights no surface is
// drawn, but the frame still goes to "textureOut".
TEST_F(Sorver, LightsAddUpAndNoLightDrawsNothing) {
  struct Case {
    int numLights;
    int red;
  } cases[] = {{1, 64}, {2, 191}, {0, 0}};
  for (const Case& c : cases) {
    Effect& effect = loadScene(sorverScript("sorver", {dimRed, red}, c.numLights));
    renderScene(effect, 0.0f, {0, 0, 1});
    EXPECT_NEAR(offCentre(0, 0)[0], c.red, 2) << c.numLights << " lights";
    EXPECT_EQ(offCentre(0, 0)[2], c.numLights == 0 ? 255 : 0) << c.numLights << " lights";
    EXPECT_EQ(textureContents("out"), frameContents()) << c.numLights << " lights";
  }
}

// Each light's glow is drawn twice, each copy adding the light's colour.
TEST_F(Sorver, LightSpritesAreDrawnTwice) {
  const LightSpec left{{-1.5f, 0, 0}, {0.25f, 0.25f, 0.25f}, {}, ""};
  Effect& effect = loadScene(sorverScript("sorver", {left}, 1, 0.2f));
  renderScene(effect, 0.0f);
  const std::vector<int> glow = offCentre(-62, 0);
  for (int channel : glow) EXPECT_NEAR(channel, 128, 2);
  EXPECT_EQ(offCentre(-62, 20)[0], 0);  // outside the sprite
}

TEST_F(Sorver, BothNamesDrawTheSamePicture) {
  renderScene(loadScene(sorverScript("sorverBreak", {dimRed, red}, 2)), 0.5f);
  const std::vector<uint8_t> broken = frameContents();
  renderScene(loadScene(sorverScript("sorver", {dimRed, red}, 2)), 0.5f);
  EXPECT_EQ(frameContents(), broken);
}

// A frame asking for more surfaces than the set-up made draws those it has.
TEST_F(Sorver, MoreSurfacesThanSetUpAreNotDrawn) {
  Effect& effect = loadScene(sorverScript("sorver", {dimRed}, 1) + "if (time > 0.5) { numSorves = 5; }\n");
  renderScene(effect, 1.0f);
  int32_t asked = 0;
  getInt(effect.script, "numSorves", &asked);
  EXPECT_EQ(asked, 5);
  EXPECT_NEAR(offCentre(0, 0)[0], 64, 2);
}

}  // namespace
