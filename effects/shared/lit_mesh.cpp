/*
 * Reads the phong surface settings from the script, loads them into program parameters and texture
 * units, and draws a mesh in immediate mode for the phong programs. The shading values go into the
 * global gpu record, which bindPhongSurface then passes as fragment parameters 1 to 3. So
 * readPhongSurface must run before bindPhongSurface in each frame. drawLitMesh chains the read,
 * the bind, the draw and releaseTextureUnits.
 */
#include "effects/shared/lit_mesh.h"

#include <GL/gl.h>

#include "effects/shared/program_env.h"
#include "effects/shared/texture_release.h"
#include "mesh/mesh.h"
#include "render/camera.h"
#include "render/gpu.h"
#include "render/targets.h"
#include "script/script.h"

PhongSurface readPhongSurface(const ScriptContext& script) {
  PhongSurface s;
  getFloats(script, "meshSpec", gpu.phongSpecular);
  getFloats(script, "lightPos", s.light);
  s.light[3] = 0.0f;
  const char* shading[4] = {"meshSpecPow", "meshSpecMul", "meshSpecAdd", "meshTexAdd"};
  const char* surface[4] = {"meshBump", "meshTexMul", "meshParallaxDepth", "meshParallaxBias"};
  for (int i = 0; i < 4; ++i) gpu.phongShading[i] = readFloat(script, shading[i], gpu.phongShading[i]);
  for (int i = 0; i < 4; ++i) gpu.phongSurface[i] = readFloat(script, surface[i], gpu.phongSurface[i]);
  getFloats(script, "meshTexScale", s.texScale);
  s.texScale[3] = 0.0f;
  getFloats(script, "meshColor", s.colour);
  s.colour[3] = 1.0f;
  getText(script, "textureMesh", &s.colourMap, 0);
  getText(script, "textureMeshBumpHeight", &s.bumpMap, 0);
  return s;
}

void bindPhongSurface(const PhongSurface& s) {
  Vector4 eyeLight = eyeSpace({s.light[0], s.light[1], s.light[2], 0.0f});
  setVertexParameter(0, eyeLight.x, eyeLight.y, eyeLight.z, 0.0f);
  setVertexParameter(1, s.texScale);
  setFragmentParameter(0, s.colour);
  bindTextureOnUnit(1, s.colourMap, GL_REPEAT, GL_LINEAR);
  // Unit 0 is selected after unit 1 so that the bump map binds there and unit 0 stays active for
  // later calls.
  selectTextureUnit(0);
  setTextureParameters(s.bumpMap, GL_REPEAT, GL_LINEAR);
  bindPrograms(gpu.phong);
  setFragmentParameter(1, gpu.phongSpecular);
  setFragmentParameter(2, gpu.phongShading);
  setFragmentParameter(3, gpu.phongSurface);
}

void drawMeshFixedTangent(const Mesh& mesh) {
  // Set once before glBegin, this colour stays current for every vertex, so all corners carry the
  // same tangent (1, 0, 0).
  glColor4f(1.0f, 0.0f, 0.0f, 0.0f);
  glBegin(GL_TRIANGLES);
  for (const MeshTriangle& triangle : mesh.triangles) {
    for (int32_t corner : triangle.corners) {
      const MeshVertex& v = mesh.vertices[static_cast<size_t>(corner)];
      glTexCoord2f(v.texCoord.x, v.texCoord.y);
      glNormal3f(v.normal.x, v.normal.y, v.normal.z);
      glVertex3f(v.position.x, v.position.y, v.position.z);
    }
  }
  glEnd();
}

void clearToBackColor(const ScriptContext& script) {
  Vector3 back = readVector3(script, "backColor");
  glClearColor(back.x, back.y, back.z, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void drawLitMesh(const ScriptContext& script, const Mesh& mesh) {
  bindPhongSurface(readPhongSurface(script));
  glPushMatrix();
  drawMeshFixedTangent(mesh);
  glPopMatrix();
  // Undoes the unit setup of bindPhongSurface before anything else draws.
  releaseTextureUnits();
}
