// Lighting with several coloured point lights: the surfaces are drawn once
// per light and the passes added up; afterwards each light shows as a glow.
// The script names the lights "lightPos", "lightColor", "lightTexture" (one
// element per light) and "lightSize" (one for all).
#pragma once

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

// After the material passes: 2D texturing off on units 3 down to lowestUnit
// (1 leaves unit 0's switch as it was), unit 0 active with texture 0 bound,
// programs unbound.
void endLightPasses(int lowestUnit = 1);

// For each light below numLights: its "lightTexture" on a camera-facing
// sprite of half size "lightSize" in the light's colour at the light's
// position, drawn twice (the second copy doubles the glow), added with
// GL_SRC_ALPHA, GL_ONE over the depth-tested frame without writing depth.
void drawLightSprites(const ScriptContext& script, int numLights);
