/*
 * Draws one mesh loaded at setup from a fixed file, lit by drawLitMesh and placed by the script's
 * "mesh" placement; use16 and animFactor are only read, so they must exist in the script.
 */
#include "effects/basicmesh.h"

#include <GL/gl.h>

#include "effects/shared/lit_mesh.h"
#include "effects/shared/scene_variables.h"
#include "render/gpu.h"
#include "render/placement.h"

const char* const basicMeshFile = "./duvova/meshes/naamari_meta_open.lwo";

void BasicMeshEffect::setup() {
  loadLwoMesh(basicMeshFile, mesh, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0);
}

void BasicMeshEffect::render(float, float) {
  readInt(script, "use16");  // must exist; no effect
  glEnable(GL_DEPTH_TEST);
  readCameraBlock(script);
  resetPhongParameters();
  glDisable(GL_CULL_FACE);
  readFloat(script, "animFactor");  // must exist; no effect
  // Smooth normals are recomputed every frame, before drawing.
  recomputeSmoothNormals(mesh);

  applyPlacement(readPlacement(script, "mesh"), PlacementForm::turnAboutCentre);
  glDisable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  glDepthFunc(GL_LEQUAL);

  clearToBackColor(script);
  drawLitMesh(script, mesh);
}
