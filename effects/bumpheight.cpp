#include "effects/bumpheight.h"

#include <GL/gl.h>

#include "effects/shared/picture_pass.h"
#include "render/camera.h"
#include "render/gpu.h"
#include "render/targets.h"

void BumpHeightEffect::render(float, float) {
  glDisable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  std::string textureIn;
  getText(script, "textureIn", &textureIn, 0);
  bindSourcePicture(textureIn, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
  resetMatrices();
  bindPrograms(gpu.bumpHeight);
  // Neighbours 4 pixels away in the window, whatever the target's size:
  // red = 0.5 + 0.5 (H(s - ds, t) - H(s + ds, t)), green the same along t,
  // blue = H(s, t), H = the luminance.
  setFragmentParameter(0, 4.0f / static_cast<float>(renderFrame().width), 4.0f / static_cast<float>(renderFrame().height), 0.0f,
                       0.0f);
  setFragmentParameter(1, 0.299f, 0.587f, 0.114f, 0.0f);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  drawViewportQuad(QuadTexCoords::upright);
  unbindPrograms();
}
