// "springy", "springer" and "breaker" rendered headless: the tube and the
// sprites show and move, the script runs as often as each class says, and
// a missing or empty particle list draws no particles.
#include <GL/gl.h>

#include <cmath>
#include <string>

#include "effects/breaker.h"
#include "effects/springer.h"
#include "effects/springy.h"
#include "tests/effects/lit_scene.h"
#include "tools/lwo_writer.h"

namespace {

class SpringScene : public LitScene {
 protected:
  void SetUp() override {
    LitScene::SetUp();
    // 200 points spread over a disc of radius 12 in front of the origin.
    LwoObject cloud;
    for (int j = 0; j < 200; ++j) {
      float a = 0.7f * static_cast<float>(j), r = 12.0f * std::sqrt(static_cast<float>(j) / 200.0f);
      cloud.points.push_back({r * std::cos(a), r * std::sin(a), 2.0f});
    }
    std::string error;
    ASSERT_TRUE(writeLwoFile("cloud.lwo", cloud, &error)) << error;
  }
};

const char* const particleLines =
    "mesh meshParticles = \"cloud.lwo\";\n"
    "texture textureParticle = \"white\";\n"
    "texture textureDistor = \"white\";\n";

// The lit tentacle scene both spring effects read: the tentacle (made fat, so
// it shows from afar) and two background copies lit white by one light at
// the camera, seen from z = 40.
std::string springScript(const std::string& code, int numLights, const std::string& particles = particleLines) {
  return "code = " + code + "\n" + cameraBlock({0, 0, 40}) +
         "int backNum = 2;\n"
         "int meshNormalInv[2]; meshNormalInv[0] = 0; meshNormalInv[1] = 0;\n"
         "material meshMaterial = \"m/lit.txt\" \"m/lit.txt\";\n" +
         vec3Array("meshPos", {{0, 0, 0}, {0, 0, -20}}) + vec3Array("meshCen", {{0, 0, 0}, {0, 0, 0}}) +
         vec3Array("meshRot", {{0, 0, 0}, {0, 0, 0}}) + vec3Array("meshSca", {{1.5f, 8, 8}, {1, 1, 1}}) +
         lightBlock({{{0, 0, 40}, {1, 1, 1}, {}, ""}}, numLights, 1.0f) + particles + "int seen = frame;\n";
}

// Share of frame pixels brighter than 40 in any channel.
double litShare(const std::vector<uint8_t>& rgba) {
  size_t lit = 0;
  for (size_t i = 0; i < rgba.size(); i += 4) lit += rgba[i] > 40 || rgba[i + 1] > 40 || rgba[i + 2] > 40;
  return static_cast<double>(lit) / static_cast<double>(rgba.size() / 4);
}

int frameSeen(const Effect& effect) {
  int32_t seen = -1;
  getInt(effect.script, "seen", &seen);
  return seen;
}

TEST_F(SpringScene, TentaclesAndSwarmsShowAndMove) {
  for (const char* code : {"springy", "springer"}) {
    Effect& effect = loadScene(springScript(code, 1));
    renderScene(effect, 1.0f);
    std::vector<uint8_t> first = frameContents();
    EXPECT_GT(litShare(first), 0.01) << code;
    renderScene(effect, 1.1f);
    std::vector<uint8_t> second = frameContents();
    EXPECT_GT(litShare(second), 0.01) << code;
    EXPECT_NE(first, second) << code;
    EXPECT_EQ(textureContents("out"), second) << code;

    // Without particles the lit tubes are what the light adds to the attractors.
    const std::string noParticles = "texture textureParticle = \"white\";\ntexture textureDistor = \"white\";\n";
    Effect& dark = loadScene(springScript(code, 0, noParticles));
    renderScene(dark, 1.0f);
    double attractorsOnly = litShare(frameContents());
    Effect& lit = loadScene(springScript(code, 1, noParticles));
    renderScene(lit, 1.0f);
    EXPECT_GT(litShare(frameContents()), attractorsOnly + 0.01) << code;
  }
}

TEST_F(SpringScene, SpringerRunsItsScriptTwicePerFrame) {
  Effect& springer = loadScene(springScript("springer", 1));
  EXPECT_EQ(frameSeen(springer), 0);
  renderScene(springer, 1.0f);
  EXPECT_EQ(frameSeen(springer), 2);
  renderScene(springer, 1.01f);
  EXPECT_EQ(frameSeen(springer), 4);

  Effect& springy = loadScene(springScript("springy", 1));
  renderScene(springy, 1.0f);
  EXPECT_EQ(frameSeen(springy), 1);
}

// Without lights only the sprites draw: the particles (white) and the
// attractors (orange); without particles the attractors remain.
TEST_F(SpringScene, SpritesDrawWithoutLightsAndParticlesMayBeMissing) {
  struct Case {
    const char* name;
    std::string particles;
  };
  const Case cases[] = {
      {"particles", particleLines},
      {"empty list", "mesh meshParticles;\ntexture textureParticle = \"white\";\ntexture textureDistor = \"white\";\n"},
      {"no list", "texture textureParticle = \"white\";\ntexture textureDistor = \"white\";\n"},
  };
  double withParticles = 0.0;
  for (const Case& c : cases) {
    Effect& effect = loadScene(springScript("springy", 0, c.particles));
    Mesh* particles = findParticleMesh(effect.script);
    renderScene(effect, 1.0f);
    double share = litShare(frameContents());
    EXPECT_GT(share, 0.001) << c.name;
    if (particles) {
      withParticles = share;
    } else {
      EXPECT_LT(share, withParticles) << c.name;
      EXPECT_TRUE(static_cast<SpringyEffect&>(effect).swarm.particleVertices.empty());
    }
  }
}

std::string breakerScript(int drawAttractors, const std::string& particles = particleLines) {
  return "code = breaker\n" + cameraBlock({0, 0, 60}) +
         "float particleAlpha = 0.5;\n"
         "mesh meshBreaker;\n"
         "int useMeshBreaker = 0;\nint useGenBreaker = 1;\n"
         "int drawBreakerParticles = " + std::to_string(drawAttractors) + ";\n"
         "vec3 breakerPos = vec3(0, 0, 0);\nvec3 breakerCen = vec3(0, 0, 0);\nvec3 breakerRot = vec3(0, 0, time);\n" +
         particles + "int seen = frame;\n";
}

TEST_F(SpringScene, BreakerSwirlsItsCloudAndShowsTheCrossOnRequest) {
  Effect& effect = loadScene(breakerScript(1));
  EXPECT_EQ(frameSeen(effect), 1);  // the set-up run
  renderScene(effect, 1.0f);
  EXPECT_EQ(frameSeen(effect), 2);
  std::vector<uint8_t> first = frameContents();
  EXPECT_GT(litShare(first), 0.01);
  renderScene(effect, 1.1f);
  EXPECT_NE(frameContents(), first);
  EXPECT_EQ(static_cast<BreakerEffect&>(effect).swarm.particleVertices.size(), 200u);

  // Without particles: the cross alone, or nothing at all.
  const char* noParticles = "texture textureParticle = \"white\";\ntexture textureDistor = \"white\";\n";
  Effect& cross = loadScene(breakerScript(1, noParticles));
  renderScene(cross, 1.0f);
  EXPECT_GT(litShare(frameContents()), 0.001);
  Effect& nothing = loadScene(breakerScript(0, noParticles));
  renderScene(nothing, 1.0f);
  EXPECT_EQ(litShare(frameContents()), 0.0);
}

}  // namespace
