/*
 * Draws a list of meshes through their script materials under every light. Normals are recomputed
 * first. Then drawMaterialPasses runs the per-light loop with one lambda that reads each mesh's
 * material and another that draws its copies.
 */
#include "effects/shared/material_meshes.h"

#include <GL/gl.h>

#include "effects/shared/light_pass.h"
#include "effects/shared/mesh_draw.h"
#include "effects/shared/scene_variables.h"
#include "render/gpu.h"
#include "render/material.h"
#include "script/scalar.h"
#include "script/script.h"

void drawMaterialMeshes(const ScriptContext& script, MaterialMesh* meshes, int count) {
  int32_t numLights = 0;
  getInt(script, "numLights", &numLights);
  beginMaterialPasses();
  for (int m = 0; m < count; ++m) {
    int32_t invert = 0;
    getIntAt(script, "meshNormalInv", &invert, m);
    recomputeNormals(*meshes[m].mesh, invert);
  }
  drawMaterialPasses(
      script, numLights, count,
      [&](int m) { return readMaterial(script, "meshMaterial", m); },
      [&](int m) {
        const MaterialMesh& entry = meshes[m];
        // The placement is read again in every light pass.
        const Placement read = readPlacement(script, "mesh", m);
        if (entry.place) seedRandom15(123);
        for (int c = 0; c < entry.copies; ++c) {
          glPushMatrix();
          applyPlacement(entry.place ? entry.place(read, c, entry.copies) : read, PlacementForm::turnAboutCentre);
          drawMeshTriangles(*entry.mesh);
          glPopMatrix();
        }
      },
      0);
}
