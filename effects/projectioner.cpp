/*
 * Draws the lathe surfaces lit by up to maxProjectorLights projector lights, in a fixed order of
 * passes. For each pass, every light is handled in turn: pass 0 renders the light's shadow map
 * from the light, and pass 1 draws the surfaces from the camera with that shadow map and the
 * light's "lightProjection" picture bound, then copies the result into the light's projected
 * picture. Pass 2, used only when "renderingMode" is not 0, draws the phong-lit surfaces into the
 * light's lit picture. The order matters: pass 1 reads the shadow maps of pass 0, and the final
 * composite reads the pictures of passes 1 and 2. setup makes both pictures for all
 * maxProjectorLights lights, so any clamped light count finds its textures.
 */
#include "effects/projectioner.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "effects/shared/light_pass.h"
#include "effects/shared/mesh_draw.h"
#include "effects/shared/picture_pass.h"
#include "effects/shared/program_env.h"
#include "effects/shared/scene_variables.h"
#include "effects/shared/texture_release.h"
#include "render/camera.h"
#include "render/gpu.h"
#include "render/material.h"
#include "render/targets.h"

namespace {

enum Pass { depthPass = 0, projectionPass = 1, materialPass = 2 };

// The 32-byte buffer holds these short names; snprintf truncates anything longer.
std::string lightPicture(const char* format, int light) {
  char name[32];
  std::snprintf(name, sizeof name, format, light);
  return name;
}

// The projected picture of light l, and its material-lit picture.
std::string projectedName(int l) { return lightPicture("valokuva%d", l); }
std::string litName(int l) { return lightPicture("bumpkuva%d", l); }

// Pass 0 looks from the light to its look-at point, keeping the camera's
// turns and zoom; the others from the script's camera, whether or not
// "setCamera" is set.
void viewForPass(const ScriptContext& script, int pass, int l, const SceneLight& light) {
  CameraPose pose = camera.pose;
  if (pass == depthPass) {
    pose.position = light.position;
    pose.lookAt = readVector3At(script, "lightLookAt", l);
  } else {
    // Every field of the pose comes from the script, so the light's look-at from pass 0 does not
    // carry over.
    pose = readCameraPose(script, CameraPose{});  // what the script lacks reads as 0
  }
  placeCamera(pose);
}

void beginPass(const ScriptContext& script, int pass, int l) {
  if (pass == depthPass) {
    beginShadowPass(l);
    return;
  }
  if (pass == projectionPass) bindShadowMap(l, 1);
  // The depth buffer is cleared only for light 0, so later lights draw against depth left by
  // earlier ones from the same camera, and GL_LEQUAL lets equal depths pass. The colour is cleared
  // for every light because each light's picture is copied separately.
  glClear(l == 0 ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
  if (pass == projectionPass) {
    std::string picture;
    getText(script, "lightProjection", &picture, l);
    bindTextureOnUnit(1, picture, GL_CLAMP, GL_LINEAR);
    // Unit 1 keeps the projected picture while later texture calls go back to unit 0.
    selectTextureUnit(0);
    glEnable(GL_TEXTURE_2D);
  }
}

void endPass(int pass, int l) {
  if (pass == depthPass) {
    endShadowPass(l);
  } else if (pass == projectionPass) {
    disableTextureUnit(1);
    selectTextureUnit(0);
    // Shadow maps are released before the copy, so the next light starts with none bound.
    releaseShadowMaps();
    copyToTexture(projectedName(l), 0, 0);
  } else {
    copyToTexture(litName(l), 0, 0);
  }
}

// Passes 0 and 1 draw bare positions in one colour; pass 2 the lit surfaces.
void drawSurfaces(const ScriptContext& script, const LatheSurfaces& surfaces, int count, int pass,
                  const SceneLight& light, bool pictureOnly) {
  for (int i = 0; i < count; ++i) {
    Material* material = readMaterial(script, "sorveMaterial", i);
    if (pass == materialPass) {
      bindPrograms(gpu.phongSpecularMap);
      if (material) applyMaterialLight(*material, light.position, light.colour);
    }
    glPushMatrix();
    placeLatheSurface(script, i);
    const Mesh& mesh = surfaces.workingMeshes[static_cast<size_t>(i)];
    if (pass == materialPass) {
      drawMeshTriangles(mesh);
    } else {
      // With pictures only, the light's colour tints the projection directly, because the
      // composite just adds the pictures together. Otherwise white is used, and the colour comes
      // in through applyMaterialLight in pass 2.
      if (pictureOnly) {
        glColor4f(light.colour.x, light.colour.y, light.colour.z, 1.0f);
      } else {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
      }
      drawMeshPositions(mesh);
    }
    glPopMatrix();
    if (pass == materialPass) releaseTextureUnits(3, 0);
  }
}

// frame = sum over the lights of projected_l, or of lit_l x projected_l.
void composite(int numLights, bool pictureOnly) {
  glDisable(GL_COLOR_MATERIAL);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_BLEND);
  // Additive blending, so each light's full-screen quad adds to the sum: 0.3 from one light and
  // 0.4 from another give 0.7.
  glBlendFunc(GL_ONE, GL_ONE);
  glDisable(GL_DEPTH_TEST);
  resetMatrices();
  for (int l = 0; l < numLights; ++l) {
    if (pictureOnly) {
      setTextureParameters(projectedName(l), GL_REPEAT, GL_LINEAR);
      drawViewportQuad(QuadTexCoords::upright);
      continue;
    }
    resetMatrices();
    bindTextureOnUnit(1, projectedName(l), GL_REPEAT, GL_LINEAR);
    bindTextureOnUnit(0, litName(l), GL_REPEAT, GL_LINEAR);
    bindPrograms(gpu.blendMultiply);
    drawViewportQuad(QuadTexCoords::upright);
    releaseTextureUnits();
  }
}

}  // namespace

// Mode 0 runs passes 0 and 1; any other mode also runs the material pass 2.
int projectorPassCount(int renderingMode) { return renderingMode == 0 ? 2 : 3; }

void ProjectionerEffect::setup() {
  setupLatheSurfaces(*this, surfaces);
  for (int l = 0; l < maxProjectorLights; ++l) {
    makeTexture(false, 0, projectedName(l), 0, nullptr, GL_RGBA);
    makeTexture(false, 0, litName(l), 0, nullptr, GL_RGBA);
  }
}

void ProjectionerEffect::render(float, float) {
  const int count = latheSurfaceCount(script, surfaces);
  readCameraBlock(script);
  int32_t numLights = readInt(script, "numLights");
  // A script value of 6 draws 4 lights; a negative value draws none, and the composite then leaves
  // a cleared frame.
  numLights = std::clamp<int32_t>(numLights, 0, maxProjectorLights);

  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  // Lets glColor in drawSurfaces colour the bare passes; composite turns it off again.
  glEnable(GL_COLOR_MATERIAL);
  morphLatheSurfaces(script, surfaces, count);

  const int32_t renderingMode = readInt(script, "renderingMode");
  const bool pictureOnly = renderingMode == 0;
  const int passes = projectorPassCount(renderingMode);
  for (int pass = 0; pass < passes; ++pass) {
    for (int l = 0; l < numLights; ++l) {
      const SceneLight light = readLight(script, l);
      glDisable(GL_BLEND);
      glEnable(GL_TEXTURE_2D);
      viewForPass(script, pass, l, light);
      beginPass(script, pass, l);
      glDisable(GL_BLEND);
      drawSurfaces(script, surfaces, count, pass, light, pictureOnly);
      endPass(pass, l);
    }
  }
  composite(numLights, pictureOnly);
  // composite left identity matrices, so the camera is applied again before the light sprites are
  // drawn in scene space.
  applyCamera();
  drawLightSprites(script, numLights);
}
