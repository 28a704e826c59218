/*
 * Helpers for full-screen passes: the viewport quad, bracketing a draw into an off-screen target,
 * and resolving a post effect's source picture. Between them, "screen" caches the copy of the
 * frame.
 */
#include "effects/shared/picture_pass.h"

#include "render/draw_counts.h"
#include "render/targets.h"

void drawViewportQuad(QuadTexCoords texCoords) {
  const float upright[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const float flipped[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  const float(*uv)[2] = texCoords == QuadTexCoords::upright ? upright : flipped;
  glBegin(GL_QUADS);
  for (int i = 0; i < 4; ++i) {
    glTexCoord2f(uv[i][0], uv[i][1]);
    glVertex2f(corners[i][0], corners[i][1]);
  }
  glEnd();
  countFullTargetPass();
  // The quad has just changed the frame, so a frame copy held in "screen" no longer matches it,
  // and the next bindSourcePicture copies again.
  forgetFrameInScreen();
}

void beginOffscreenPass(const RenderTarget& target) {
  bindRenderTarget(target);
  glPushAttrib(GL_VIEWPORT_BIT);
  glViewport(0, 0, target.width, target.height);
}

void endOffscreenPass() {
  // Undoes beginOffscreenPass in reverse order; the two calls must pair.
  glPopAttrib();
  unbindRenderTarget();
}

bool isFramePicture(const std::string& name) { return name.empty() || name == "screen"; }

std::string bindSourcePicture(const std::string& name, GLint frameWrap, GLint namedWrap) {
  if (!isFramePicture(name)) {
    setTextureParameters(name, namedWrap, GL_LINEAR);
    return name;
  }
  if (!frameInScreen()) copyToTexture("screen", 0, 0);
  setTextureParameters("screen", frameWrap, GL_LINEAR);
  return "screen";
}
