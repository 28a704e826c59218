#include "effects/shared/light_pass.h"

#include <GL/gl.h>

#include <string>

#include "effects/framework/effect.h"
#include "render/camera.h"
#include "render/gpu.h"
#include "render/targets.h"
#include "script/script.h"

namespace {

// Four floats, so a vec4 variable cannot write past the Vector3.
Vector3 vectorAt(const ScriptContext& script, const char* name, int index) {
  float value[4] = {};
  getFloatsAt(script, name, value, index);
  return {value[0], value[1], value[2]};
}

}  // namespace

SceneLight readLight(const ScriptContext& script, int index) {
  return {vectorAt(script, "lightPos", index), vectorAt(script, "lightColor", index)};
}

void beginLightPass(int light) {
  if (light == 0) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
  }
}

void endLightPasses(int lowestUnit) {
  for (int unit = 3; unit >= lowestUnit && unit >= 0; --unit) {
    gpu.glActiveTextureARB(static_cast<GLenum>(GL_TEXTURE0_ARB + unit));
    glDisable(GL_TEXTURE_2D);
  }
  gpu.glActiveTextureARB(GL_TEXTURE0_ARB);
  glBindTexture(GL_TEXTURE_2D, 0);
  unbindPrograms();
}

void drawLightSprites(const ScriptContext& script, int numLights) {
  for (int l = 0; l < numLights; ++l) {
    const SceneLight light = readLight(script, l);
    beginSprites();
    std::string picture;
    getText(script, "lightTexture", &picture, l);
    setTextureParameters(picture, GL_REPEAT, GL_LINEAR);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    const float size = readFloat(script, "lightSize");
    for (int copy = 0; copy < 2; ++copy) drawSprite(light.position, size, size, light.colour, 0.0f, 1.0f);
    endSprites();
  }
}
