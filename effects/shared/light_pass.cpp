/*
 * Helpers for drawing with several lights. readLight fetches one light's element of the script
 * arrays. beginLightPass and beginMaterialPasses set the blend, depth and program state that
 * drawMaterialPasses relies on between passes. drawLightSprites adds each light's glow last.
 */
#include "effects/shared/light_pass.h"

#include <GL/gl.h>

#include <string>

#include "effects/shared/program_env.h"
#include "render/camera.h"
#include "render/gpu.h"
#include "render/targets.h"
#include "script/script.h"

SceneLight readLight(const ScriptContext& script, int index) {
  return {readVector3At(script, "lightPos", index), readVector3At(script, "lightColor", index)};
}

void beginLightPass(int light) {
  if (light == 0) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
  }
}

void beginMaterialPasses() {
  // GL_LEQUAL lets passes after the first redraw the same surfaces at equal depth and still pass
  // the depth test.
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_CULL_FACE);
  bindPrograms(gpu.phongSpecularMap);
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
