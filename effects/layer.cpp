#include "effects/layer.h"

#include <GL/gl.h>

#include "effects/shared/picture_pass.h"
#include "effects/shared/program_env.h"
#include "effects/shared/scene_variables.h"
#include "effects/shared/texture_release.h"
#include "render/camera.h"
#include "render/gpu.h"
#include "render/targets.h"

namespace {

enum LayerBlendMode : int32_t {
  blendNormal = 0,    // over the frame copy by the layer's alpha
  blendMultiply = 1,  // a * (b c o + 1 - o)
  blendScreen = 2,    // 1 - (1 - a) ((1 - b) c o + 1 - o)
  blendAdd = 3,       // a + b c o
  blendSub = 4,       // a - b c o
};

struct Layer {
  Vector3 position, scale, rotation;
  Vector3 bottomLeft, bottomRight, topLeft, topRight;
  int32_t blendMode = 0;
  Vector3 colour;
  float alpha = 0.0f;
  int32_t clear = 0;
  std::string texture;
  int32_t in3D = 0;
};

Layer readLayer(const ScriptContext& script, int i) {
  Layer l;
  l.position = readVector3At(script, "layerPos", i);
  l.scale = readVector3At(script, "layerScale", i);
  l.rotation = readVector3At(script, "layerRot", i);
  l.bottomLeft = readVector3At(script, "layerBL", i);
  l.bottomRight = readVector3At(script, "layerBR", i);
  l.topLeft = readVector3At(script, "layerTL", i);
  l.topRight = readVector3At(script, "layerTR", i);
  getIntAt(script, "layerBlendMode", &l.blendMode, i);
  l.colour = readVector3At(script, "layerColor", i);
  float alpha[4] = {0, 0, 0, 0};
  getFloatsAt(script, "layerAlpha", alpha, i);
  l.alpha = alpha[0];
  getIntAt(script, "layerClear", &l.clear, i);
  getText(script, "layerTexture", &l.texture, i);
  getIntAt(script, "layer3D", &l.in3D, i);
  return l;
}

void clearToTransparent() {
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

// The layer alone in hdrTarget, mirrored in u: (1, 0) at the bottom left.
void drawOffscreen(const Layer& l) {
  beginOffscreenPass(renderFrame().hdrTarget);
  glClear(GL_COLOR_BUFFER_BIT);
  setTextureParameters(l.texture, GL_REPEAT, GL_LINEAR);
  glBegin(GL_QUADS);
  glTexCoord2f(1.0f, 0.0f);
  glVertex3f(l.bottomLeft.x, l.bottomLeft.y, l.bottomLeft.z);
  glTexCoord2f(0.0f, 0.0f);
  glVertex3f(l.bottomRight.x, l.bottomRight.y, l.bottomRight.z);
  glTexCoord2f(0.0f, 1.0f);
  glVertex3f(l.topRight.x, l.topRight.y, l.topRight.z);
  glTexCoord2f(1.0f, 1.0f);
  glVertex3f(l.topLeft.x, l.topLeft.y, l.topLeft.z);
  glEnd();
  endOffscreenPass();
}

// The frame copy upright under the layer, which lands upside down; the
// layer's colour tints both. Leaves alpha blending on for later layers.
void compositeNormal() {
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  setTextureParameters("midTexture", GL_REPEAT, GL_LINEAR);
  drawViewportQuad(QuadTexCoords::upright);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindTexture(GL_TEXTURE_2D, renderFrame().hdrTarget.colourTexture);
  drawViewportQuad(QuadTexCoords::flipped);
}

// Frame copy (unit 0) and layer (unit 1), both sampled upside down.
void compositeByProgram(const ProgramPair& pair) {
  selectTextureUnit(1);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, renderFrame().hdrTarget.colourTexture);
  selectTextureUnit(0);
  setTextureParameters("midTexture", GL_REPEAT, GL_LINEAR);
  bindPrograms(pair);
  drawViewportQuad(QuadTexCoords::flipped);
  releaseTextureUnits();
}

void composite(int32_t mode) {
  switch (mode) {
    case blendNormal: compositeNormal(); break;
    case blendMultiply: compositeByProgram(gpu.blendMultiply); break;
    case blendScreen: compositeByProgram(gpu.blendScreen); break;
    case blendAdd: compositeByProgram(gpu.blendAdd); break;
    case blendSub: compositeByProgram(gpu.blendSub); break;
    default: break;  // drawn off-screen, composited nowhere
  }
}

}  // namespace

void LayerEffect::setup() { makeTexture(false, 0, "midTexture", 0, nullptr, GL_RGBA); }

void LayerEffect::render(float, float) {
  glDisable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  int32_t numLayers = readInt(script, "numLayers");
  if (readInt(script, "clearScreen") != 0) clearToTransparent();
  readCameraAim(script);

  for (int i = 0; i < numLayers; ++i) {
    copyToTexture("midTexture", 0, 0);
    Layer l = readLayer(script, i);
    if (l.clear != 0) clearToTransparent();
    glColor4f(l.colour.x, l.colour.y, l.colour.z, l.alpha);
    if (l.in3D != 0) {
      applyCamera();
    } else {
      resetMatrices();
    }
    // No centre: the corners are placed about the origin.
    const Vector3 position{l.position.x, -l.position.y, l.position.z};
    applyPlacement({position, Vector3{}, l.rotation, l.scale}, PlacementForm::centreAtPosition);
    drawOffscreen(l);
    resetMatrices();
    composite(l.blendMode);
  }
  glDepthMask(GL_TRUE);
}
