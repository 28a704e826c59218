#include "effects/shared/material_meshes.h"

#include <GL/gl.h>

#include "effects/shared/light_pass.h"
#include "effects/shared/mesh_draw.h"
#include "render/gpu.h"
#include "render/material.h"
#include "script/scalar.h"
#include "script/script.h"

void drawMaterialMeshes(const ScriptContext& script, MaterialMesh* meshes, int count) {
  int32_t numLights = 0;
  getInt(script, "numLights", &numLights);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_CULL_FACE);
  bindPrograms(gpu.phongSpecularMap);
  for (int m = 0; m < count; ++m) {
    int32_t invert = 0;
    getIntAt(script, "meshNormalInv", &invert, m);
    recomputeNormals(*meshes[m].mesh, invert);
  }
  for (int l = 0; l < numLights; ++l) {
    const SceneLight light = readLight(script, l);
    beginLightPass(l);
    for (int m = 0; m < count; ++m) {
      const MaterialMesh& entry = meshes[m];
      Material* material = nullptr;
      getMaterial(script, "meshMaterial", &material, m);
      if (material) applyMaterialLight(*material, light.position, light.colour);
      const Placement read = readPlacement(script, "mesh", m);
      if (entry.place) seedRandom15(123);
      for (int c = 0; c < entry.copies; ++c) {
        glPushMatrix();
        applyPlacement(entry.place ? entry.place(read, c, entry.copies) : read, PlacementForm::turnAboutCentre);
        drawMeshTriangles(*entry.mesh);
        glPopMatrix();
      }
    }
  }
  endLightPasses(0);
  drawLightSprites(script, numLights);
}
