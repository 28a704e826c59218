// Meshes lit through their materials by every light of the script, one
// additive pass per light, each mesh drawn once or as several placed
// copies, followed by the lights' glows. Mesh m of the list reads element m
// of "meshNormalInv", "meshMaterial", "meshPos", "meshCen", "meshRot" and
// "meshSca"; the lights are "numLights", "lightPos", "lightColor",
// "lightTexture" and "lightSize".
#pragma once

#include "mesh/mesh.h"
#include "render/placement.h"

struct ScriptContext;

// Copy number copy of copies, from the placement the script gives the mesh.
using CopyPlacement = Placement (*)(const Placement& read, int copy, int copies);

struct MaterialMesh {
  Mesh* mesh = nullptr;
  int copies = 1;
  // Null: every copy at the read placement. Otherwise the program-wide
  // random sequence is seeded with 123 before copy 0 in every pass, so
  // copies drawing random numbers land the same in every pass and frame.
  CopyPlacement place = nullptr;
};

// Depth function GL_LEQUAL, colour material and culling off, the
// phongSpecularMap programs; normals recomputed ("meshNormalInv"); per light
// (the first replacing, the others adding) each mesh with its material,
// every copy translated by its position and centre, turned about X, Y, Z in
// degrees, moved back by the centre and scaled; then units 3..0 untextured,
// programs unbound and the light sprites.
void drawMaterialMeshes(const ScriptContext& script, MaterialMesh* meshes, int count);
