// The lit-mesh recipe of the effects that draw a mesh with the plain phong
// pair: one point light kept relative to the eye, a colour map, a parallax
// bump map and a specular highlight, all from the same script variables.
//
//   resetPhongParameters();            // the caller, where its order says
//   PhongSurface s = readPhongSurface(script);
//   bindPhongSurface(s);
//   glPushMatrix(); drawMeshFixedTangent(mesh); glPopMatrix();
//   releaseTextureUnits();             // texture_release.h
// (drawLitMesh is those four in that order.)
#pragma once

#include <string>

struct Mesh;
struct ScriptContext;

// What readPhongSurface read besides the phong block of the GPU record.
struct PhongSurface {
  float light[4] = {0, 0, 0, 0};     // "lightPos", w = 0: an offset from the eye in world axes
  float texScale[4] = {0, 0, 0, 0};  // "meshTexScale", w = 0
  float colour[4] = {0, 0, 0, 1};    // "meshColor", alpha 1
  std::string colourMap;             // "textureMesh"
  std::string bumpMap;               // "textureMeshBumpHeight", the bump format of the picture loader
};

// Reads, in this order (the first missing one is the one reported):
// "meshSpec" into gpu.phongSpecular (components it lacks keep theirs),
// "lightPos", "meshSpecPow", "meshSpecMul", "meshSpecAdd", "meshTexAdd" into
// gpu.phongShading, "meshBump", "meshTexMul", "meshParallaxDepth",
// "meshParallaxBias" into gpu.phongSurface (one float each; a variable of
// another type keeps the slot), "meshTexScale", "meshColor", "textureMesh",
// "textureMeshBumpHeight".
PhongSurface readPhongSurface(const ScriptContext& script);

// Vertex parameter 0 = the light through the camera's rotation only (so it
// keeps its place relative to the eye), 1 = the texture scale; fragment
// parameter 0 = the colour; unit 1: texturing on and the colour map, unit 0:
// the bump map (GL_REPEAT, GL_LINEAR), left active; the phong pair bound with
// fragment parameters 1, 2, 3 = the GPU record's phong block.
void bindPhongSurface(const PhongSurface& surface);

// GL_TRIANGLES of every triangle: colour (1, 0, 0, 0) once, which the phong
// programs read as the tangent, then per corner the texture coordinate (u,
// v), the normal and the position.
void drawMeshFixedTangent(const Mesh& mesh);

// The lit scene of "basicmesh" (and of "motion" after its velocity passes):
// the frame cleared to "backColor" with alpha 0 (colour and depth), then
// readPhongSurface, bindPhongSurface, the mesh drawn with the modelview
// pushed and popped, releaseTextureUnits.
void clearToBackColor(const ScriptContext& script);
void drawLitMesh(const ScriptContext& script, const Mesh& mesh);
