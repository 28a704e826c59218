// Lighting with several coloured point lights: the surfaces are drawn once
// per light and the passes added up; afterwards each light shows as a glow.
// The script names the lights "lightPos", "lightColor", "lightTexture" (one
// element per light) and "lightSize" (one for all).
#pragma once

#include "effects/shared/texture_release.h"
#include "render/material.h"
#include "render/math.h"

struct ScriptContext;

struct SceneLight {
  Vector3 position;  // world space
  Vector3 colour;
};

// Element index of "lightPos" and "lightColor".
SceneLight readLight(const ScriptContext& script, int index);

// Before drawing light number `light`: the first pass replaces (blending
// off), every later one adds: frame = frame + pass (GL_ONE, GL_ONE).
void beginLightPass(int light);

// Before the material passes: depth function GL_LEQUAL, colour material and
// culling off, the phongSpecularMap programs.
void beginMaterialPasses();

// For each light below numLights: its "lightTexture" on a camera-facing
// sprite of half size "lightSize" in the light's colour at the light's
// position, drawn twice (the second copy doubles the glow), added with
// GL_SRC_ALPHA, GL_ONE over the depth-tested frame without writing depth.
void drawLightSprites(const ScriptContext& script, int numLights);

// Per light below numLights (readLight, beginLightPass), for each of count
// items: materialOf(i) lit by the light (skipped when null), then draw(i).
// Afterwards 2D texturing off on units 3 down to lowestUnit (1 leaves unit
// 0's switch as it was; releaseTextureUnits) and the light sprites.
template <typename MaterialOf, typename Draw>
void drawMaterialPasses(const ScriptContext& script, int numLights, int count, MaterialOf&& materialOf, Draw&& draw,
                        int lowestUnit = 1) {
  for (int l = 0; l < numLights; ++l) {
    const SceneLight light = readLight(script, l);
    beginLightPass(l);
    for (int i = 0; i < count; ++i) {
      if (Material* material = materialOf(i)) applyMaterialLight(*material, light.position, light.colour);
      draw(i);
    }
  }
  releaseTextureUnits(3, lowestUnit);
  drawLightSprites(script, numLights);
}
