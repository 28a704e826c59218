/*
 * Draws the script's curvexMesh with a phong surface read from the script, placed by the script's
 * "mesh" placement, then traces the script curve "kurvi" as one smoothed white line strip of 5000
 * points. When the mesh or the curve is not found, that part draws nothing, though glBegin and
 * glEnd still run for the line.
 */
#include "effects/curvex.h"

#include <GL/gl.h>

#include "effects/shared/lit_mesh.h"
#include "effects/shared/scene_variables.h"
#include "effects/shared/script_run.h"
#include "effects/shared/texture_release.h"
#include "mesh/mesh.h"
#include "render/gpu.h"
#include "render/placement.h"

void CurveLineEffect::setup() { runEffectScript(*this, 0.0f, 0.0f); }

void CurveLineEffect::render(float, float) {
  Mesh* mesh = nullptr;
  getMesh(script, "curvexMesh", &mesh, 0);
  glEnable(GL_DEPTH_TEST);
  readCameraBlock(script);
  glDisable(GL_CULL_FACE);
  // Normals are recomputed every frame, with meshNormalInv passed through.
  if (mesh) recomputeNormals(*mesh, readInt(script, "meshNormalInv"));

  resetPhongParameters();
  glDisable(GL_TEXTURE_2D);
  PhongSurface surface = readPhongSurface(script);
  bindPhongSurface(surface);
  glDisable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);

  // The push and pop keep the placement off the curve line drawn after it.
  glPushMatrix();
  applyPlacement(readPlacement(script, "mesh"), PlacementForm::centreAtPosition);
  if (mesh) drawMeshFixedTangent(*mesh);
  glPopMatrix();
  releaseTextureUnits();

  // Through the camera only; line width and blending as earlier effects left them.
  const Curve* curve = readCurve(script, "kurvi");
  glEnable(GL_LINE_SMOOTH);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glBegin(GL_LINE_STRIP);
  // A null curve leaves the strip empty.
  for (int i = 0; curve && i < curveLinePoints; ++i) {
    Vector3 p;
    positionAt(*curve, static_cast<float>(i) * curveLineStep, p);
    glVertex3f(p.x, p.y, p.z);
  }
  glEnd();
  glDisable(GL_LINE_SMOOTH);
}
