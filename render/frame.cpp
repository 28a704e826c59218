/*
 * Brackets each picture. beginFrame clears the target region; endFrame makes sure the picture is
 * in the "screen" texture and draws it letterboxed into the window.
 */
#include "render/frame.h"

#include <GL/gl.h>

#include "render/camera.h"
#include "render/targets.h"

void beginFrame() {
  forgetFrameInScreen();
  glViewport(0, 0, renderFrame().targetWidth, renderFrame().targetHeight);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void endFrame(int windowWidth, int windowHeight, const Viewport& letterbox) {
  resetMatrices();
  if (!frameInScreen()) copyToTexture("screen", 0, 0);
  glDisable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glDisable(GL_DEPTH_TEST);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  // The whole window is cleared first, so the bars outside the letterbox are black.
  glViewport(0, 0, windowWidth, windowHeight);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glViewport(letterbox.x, letterbox.y, letterbox.width, letterbox.height);
  drawTextureFullscreen("screen");
}
