/*
 * Renders into and reads from up to four depth shadow maps. beginShadowPass takes the caller's
 * projection and modelview as the light's view for one map and sets up a depth-only pass.
 * endShadowPass copies that depth into "shadowmapN" and restores the pass state. bindShadowMap
 * later turns the stored light matrices into eye-linear texture coordinates with depth comparison,
 * and releaseShadowMaps switches that generation off again. Indices outside 0..3 are ignored by
 * the first three.
 */
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <string>

#include "render/camera.h"
#include "render/gpu.h"
#include "render/targets.h"

namespace {

constexpr int shadowMapCount = 4;

struct ShadowState {
  float lightProjection[shadowMapCount][16] = {};
  float lightModelview[shadowMapCount][16] = {};
  // Starting at -1 means releaseShadowMaps touches no unit before the first bind.
  int shadowUnitCount = -1;  // the highest unit bindShadowMap gave coordinate generation to
};

ShadowState shadows;

bool validMap(int index) { return index >= 0 && index < shadowMapCount; }

std::string mapName(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "shadowmap%d", index);
  return name;
}

}  // namespace

void beginShadowPass(int index) {
  if (!validMap(index)) return;
  // The light's matrices must already be loaded when this is called: they are read here, before
  // the push, and bindShadowMap later builds its texture matrix from them.
  glGetFloatv(GL_PROJECTION_MATRIX, shadows.lightProjection[index]);
  glGetFloatv(GL_MODELVIEW_MATRIX, shadows.lightModelview[index]);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // The viewport is a square of targetHeight on each side, the size createStandardTargets gives
  // every shadow map; a 1024 x 512 target draws its depth into 512 x 512.
  glViewport(0, 0, renderFrame().targetHeight, renderFrame().targetHeight);
  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);  // depth alone: the next pass clears the colour
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Factor 1 pushes each filled polygon's stored depth back in proportion to its slope.
  glPolygonOffset(1.0f, 0.0f);
}

void endShadowPass(int index) {
  if (!validMap(index)) return;
  const std::string name = mapName(index);
  setTextureParameters(name, GL_REPEAT, GL_LINEAR);
  copyToTexture(name, renderFrame().targetHeight, renderFrame().targetHeight);  // depth values, for a depth texture
  // Clearing here keeps the next pass from depth-testing against the light's view.
  glClear(GL_DEPTH_BUFFER_BIT);
  glCullFace(GL_FRONT);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glMatrixMode(GL_PROJECTION);
  // These pops undo the pushes of beginShadowPass, so the two calls must be paired for the same
  // pass.
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glDisable(GL_CULL_FACE);
  glViewport(0, 0, renderFrame().targetWidth, renderFrame().targetHeight);
  glDepthFunc(GL_LEQUAL);
}

void bindShadowMap(int index, int lastUnit) {
  if (!validMap(index)) return;
  // T = B x lightProjection x lightModelview, B taking -1..1 to 0..1.
  const float bias[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1.0f};
  float lightView[16], texture[16];
  multiplyMatrices(shadows.lightProjection[index], shadows.lightModelview[index], lightView);
  multiplyMatrices(bias, lightView, texture);

  setTextureParameters(mapName(index), GL_REPEAT, GL_LINEAR);
  shadows.shadowUnitCount = lastUnit;
  // Row 3 of the texture matrix goes to Q, row 2 to R, row 1 to T and row 0 to S, so (s, t, r, q)
  // is that matrix applied to the eye position.
  const GLenum coordinates[4] = {GL_Q, GL_R, GL_T, GL_S};
  const GLenum generation[4] = {GL_TEXTURE_GEN_Q, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_S};
  // Every unit from lastUnit down to 0 gets the same planes and clamped wrap on whatever texture
  // it has bound, and the loop leaves unit 0 active.
  for (int unit = lastUnit; unit >= 0; --unit) {
    selectTextureUnit(unit);
    for (int i = 0; i < 4; ++i) {
      Vector4 row = matrixRow(texture, 3 - i);
      const float plane[4] = {row.x, row.y, row.z, row.w};
      glTexGeni(coordinates[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
      glTexGenfv(coordinates[i], GL_EYE_PLANE, plane);  // taken relative to the current modelview
      glEnable(generation[i]);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  }
  // These settings apply to the texture bound on unit 0, the unit left active. A lookup compares r
  // with the stored depth and returns 1 where r is less, else 0, as intensity.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_ARB, GL_COMPARE_R_TO_TEXTURE_ARB);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_ARB, GL_LESS);
  glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE_ARB, GL_INTENSITY);
}

void releaseShadowMaps() {
  // This walks the same units the last bindShadowMap set up and leaves unit 0 active.
  for (int unit = shadows.shadowUnitCount; unit >= 0; --unit) {
    selectTextureUnit(unit);
    glDisable(GL_TEXTURE_GEN_Q);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_S);
  }
  glDisable(GL_ALPHA_TEST);
}
