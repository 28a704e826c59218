/*
 * Morphs the lathe surfaces once per frame, then draws them through the material passes, each
 * surface with its own sorveMaterial entry and placement.
 */
#include "effects/sorver.h"

#include <GL/gl.h>

#include "effects/shared/light_pass.h"
#include "effects/shared/mesh_draw.h"
#include "effects/shared/scene_variables.h"
#include "render/gpu.h"
#include "render/material.h"

void SorverEffect::setup() { setupLatheSurfaces(*this, surfaces); }

void SorverEffect::render(float, float) {
  const int count = latheSurfaceCount(script, surfaces);
  readCameraBlock(script);
  int32_t numLights = readInt(script, "numLights");

  beginMaterialPasses();
  glEnable(GL_DEPTH_TEST);
  morphLatheSurfaces(script, surfaces, count);

  drawMaterialPasses(
      script, numLights, count,
      [&](int i) { return readMaterial(script, "sorveMaterial", i); },
      [&](int i) {
        // The push and pop keep one surface's placement from carrying over into the next surface
        // or the next pass.
        glPushMatrix();
        placeLatheSurface(script, i);
        drawMeshTriangles(surfaces.workingMeshes[static_cast<size_t>(i)]);
        glPopMatrix();
      });
}
