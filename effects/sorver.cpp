#include "effects/sorver.h"

#include <GL/gl.h>

#include "effects/shared/light_pass.h"
#include "effects/shared/mesh_draw.h"
#include "render/camera.h"
#include "render/gpu.h"
#include "render/material.h"

void SorverEffect::setup() { setupLatheSurfaces(*this, surfaces); }

void SorverEffect::render(float, float) {
  const int count = latheSurfaceCount(script, surfaces);
  readCameraBlock(script);
  int32_t numLights = readInt(script, "numLights");

  glDepthFunc(GL_LEQUAL);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  bindPrograms(gpu.phongSpecularMap);
  morphLatheSurfaces(script, surfaces, count);

  for (int l = 0; l < numLights; ++l) {
    const SceneLight light = readLight(script, l);
    beginLightPass(l);
    for (int i = 0; i < count; ++i) {
      Material* material = nullptr;
      getMaterial(script, "sorveMaterial", &material, i);
      if (material) applyMaterialLight(*material, light.position, light.colour);
      glPushMatrix();
      placeLatheSurface(script, i);
      drawMeshTriangles(surfaces.workingMeshes[static_cast<size_t>(i)]);
      glPopMatrix();
    }
  }
  endLightPasses();
  drawLightSprites(script, numLights);
}
