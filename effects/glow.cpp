#include "effects/glow.h"

#include <GL/gl.h>

#include "effects/shared/picture_pass.h"
#include "effects/shared/program_env.h"
#include "effects/shared/texture_release.h"
#include "render/camera.h"
#include "render/gpu.h"
#include "render/targets.h"

namespace {

constexpr int glowSize = 256;  // the working picture "glow"
constexpr float blurStep = 0.01171875f;  // 3 / 256: a tap offset of 0.5 s is 1.5 s texels
const float luminanceWeights[4] = {0.299f, 0.587f, 0.114f, 0.0f};

// The 256 x 256 corner into "glow", bound again for the next pass.
void keepGlowCorner() {
  copyToTexture("glow", glowSize, glowSize);
  setTextureParameters("glow", GL_CLAMP_TO_EDGE, GL_LINEAR);
}

// Pass i of n: four taps at (+-0.5 s, +-0.5 s) * 3/256 with s = i * blurSize / n,
// each drawn flipped, so the glow turns upside down with every pass. The
// taps add up; the first replaces what the corner held, which is what adding
// it to a cleared corner gives, so no clear is needed between passes.
void blurPass(int i, int loops, float blurSize) {
  float s = static_cast<float>(i) * blurSize / static_cast<float>(loops);
  for (int a = 0; a < 2; ++a) {
    for (int b = 0; b < 2; ++b) {
      if (a == 0 && b == 0) {
        glDisable(GL_BLEND);
      } else {
        glEnable(GL_BLEND);
      }
      glMatrixMode(GL_TEXTURE);
      glLoadIdentity();
      glTranslatef((static_cast<float>(b) - 0.5f) * s * blurStep, (static_cast<float>(a) - 0.5f) * s * blurStep, 0.0f);
      glMatrixMode(GL_MODELVIEW);
      drawViewportQuad(QuadTexCoords::flipped);
    }
  }
  keepGlowCorner();
}

}  // namespace

void GlowEffect::render(float, float) {
  glDisable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);

  // Bright pass: the whole source filtered down into the 256 x 256 corner.
  float limitSub = readFloat(script, "limitSub");
  float limitMul = readFloat(script, "limitMul");
  float limitExp = readFloat(script, "limitExp");
  std::string textureIn;
  getText(script, "textureIn", &textureIn, 0);
  glViewport(0, 0, glowSize, glowSize);
  std::string source = bindSourcePicture(textureIn, GL_REPEAT, GL_CLAMP_TO_EDGE);
  resetMatrices();
  bindPrograms(gpu.limit);
  setFragmentParameter(0, limitSub, limitMul, limitExp, 0.0f);
  setFragmentParameter(1, luminanceWeights);
  drawViewportQuad(QuadTexCoords::upright);
  unbindPrograms();
  keepGlowCorner();

  // Blur: additive taps. The depth is cleared for the effects after; the
  // colour needs no clear, the first tap of each pass replacing it.
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_DEPTH_BUFFER_BIT);
  glBlendFunc(GL_ONE, GL_ONE);
  float g = readFloat(script, "glowFactor");
  glColor4f(g, g, g, 1.0f);
  resetMatrices();
  int32_t loops = readInt(script, "loops", 6);
  float blurSize = readFloat(script, "blurSize");
  for (int i = 1; i <= loops; ++i) blurPass(i, loops, blurSize);

  // Sum: source and glow, each shaped by a power of its luminance, over the
  // whole frame (no clear first): what the corner outside it holds is read
  // only by the next glow's bright pass, which replaces it first.
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glViewport(0, 0, renderFrame().targetWidth, renderFrame().targetHeight);
  resetMatrices();
  selectTextureUnit(1);
  setTextureParameters("glow", GL_REPEAT, GL_LINEAR);
  selectTextureUnit(0);
  setTextureParameters(source, GL_REPEAT, GL_LINEAR);
  float expScreen = readFloat(script, "expScreen");
  float expGlow = readFloat(script, "expGlow");
  float mulScreen = readFloat(script, "mulScreen");
  float mulGlow = readFloat(script, "mulGlow");
  bindPrograms(gpu.exponentialSum);
  setFragmentParameter(0, expScreen, expGlow, 0.0f, 0.0f);
  setFragmentParameter(1, luminanceWeights);
  setFragmentParameter(2, mulScreen, mulGlow, 0.0f, 0.0f);
  glDisable(GL_BLEND);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  drawViewportQuad(QuadTexCoords::upright);
  releaseTextureUnits();
}
