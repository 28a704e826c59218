#include "effects/motion.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "effects/shared/lit_mesh.h"
#include "effects/shared/picture_pass.h"
#include "effects/shared/program_env.h"
#include "effects/shared/scene_variables.h"
#include "effects/shared/script_run.h"
#include "render/camera.h"
#include "render/gpu.h"
#include "render/placement.h"
#include "render/targets.h"
#include "script/scalar.h"

const char* const motionOpenMeshFile = "./duvova/meshes/naamari_meta_open.lwo";
const char* const motionClosedMeshFile = "./duvova/meshes/naamari_meta_close2.lwo";
MotionState motionState;

namespace {

struct Twist {
  float animFactor, power;
  Vector3 axis;
  float freqY, timeY, mulY, freqX, timeX, mulX;
};

Twist readTwist(const ScriptContext& script) {
  Twist w;
  w.animFactor = readFloat(script, "animFactor", 1.0f);
  w.axis = readVector3(script, "twistAxis");
  w.power = readFloat(script, "twistPow");
  w.freqY = readFloat(script, "twistY", 10.5f);
  w.timeY = readFloat(script, "twistTimeY", 5.0f);
  w.mulY = readFloat(script, "twistMulY", 0.75f);
  w.freqX = readFloat(script, "twistX", 1.5f);
  w.timeX = readFloat(script, "twistTimeX", 1.0f);
  w.mulX = readFloat(script, "twistMulX", 0.75f);
  return w;
}

// q = closed + a (open - closed); the angle (radians) about the axis is
// powSigned(mulX sin(freqX q.x + timeX t) + mulY sin(freqY q.y + timeY t), power).
void shapeMesh(const Mesh& open, const Mesh& closed, const Twist& w, float t, Mesh& working) {
  float phaseY = w.timeY * t, phaseX = w.timeX * t;
  for (size_t i = 0; i < working.vertices.size(); ++i) {
    const Vector3& o = open.vertices[i].position;
    const Vector3& c = closed.vertices[i].position;
    Vector3 q{c.x + w.animFactor * (o.x - c.x), c.y + w.animFactor * (o.y - c.y), c.z + w.animFactor * (o.z - c.z)};
    float amount = w.mulX * std::sin(w.freqX * q.x + phaseX) + w.mulY * std::sin(w.freqY * q.y + phaseY);
    rotateAboutVector(q, w.axis, powSigned(amount, w.power, true));
    working.vertices[i].position = q;
  }
}

// basePosition of each vertex = 0.5 + (previous clip position - clip position) x scale / 2
// (x, y; z 0), the velocity the motionVector programs write as colour.
void encodeVelocities(MotionEffect& e, float velocityScale) {
  float projection[16], modelview[16], m[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  multiplyMatrices(projection, modelview, m);
  for (size_t i = 0; i < e.workingMesh.vertices.size(); ++i) {
    MeshVertex& v = e.workingMesh.vertices[i];
    Vector3 clip;
    for (int row = 0; row < 3; ++row) {
      Vector4 r = matrixRow(m, row);
      (&clip.x)[row] = r.x * v.position.x + r.y * v.position.y + r.z * v.position.z + r.w;
    }
    Vector3& previous = e.previousClipPositions[i];
    if (!e.clipPositionsKnown) previous = clip;
    float vx = (previous.x - clip.x) * velocityScale, vy = (previous.y - clip.y) * velocityScale;
    v.basePosition = {0.5f + vx / 2.0f, 0.5f + vy / 2.0f, 0.0f};
    previous = clip;
  }
  e.clipPositionsKnown = true;
}

void drawVelocities(const Mesh& mesh) {
  glClearColor(0.5f, 0.5f, 0.5f, 0.5f);  // no motion
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  bindPrograms(gpu.motionVector);
  glPushMatrix();
  glBegin(GL_TRIANGLES);
  for (const MeshTriangle& triangle : mesh.triangles) {
    for (int32_t corner : triangle.corners) {
      const MeshVertex& v = mesh.vertices[static_cast<size_t>(corner)];
      glNormal3f(v.basePosition.x, v.basePosition.y, v.basePosition.z);
      glVertex3f(v.position.x, v.position.y, v.position.z);
    }
  }
  glEnd();
  glPopMatrix();
  unbindPrograms();
}

// One evaluation at t: the script, the shape, the placement and the velocity
// picture this pass writes.
void velocityPass(MotionEffect& e, float t, float step) {
  motionState.velocityToggle = motionState.velocityToggle >= 1 ? 0 : motionState.velocityToggle + 1;
  std::string target = "motionVelocity" + std::to_string(motionState.velocityToggle);
  runEffectScript(e, t, step);
  readCameraBlock(e.script);
  resetPhongParameters();
  glDisable(GL_CULL_FACE);
  shapeMesh(e.openMesh, e.closedMesh, readTwist(e.script), t, e.workingMesh);
  recomputeSmoothNormals(e.workingMesh);
  applyPlacement(readPlacement(e.script, "mesh"), PlacementForm::turnAboutCentre);
  glDisable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  glDepthFunc(GL_LEQUAL);
  encodeVelocities(e, readFloat(e.script, "motionVelocityScale"));
  drawVelocities(e.workingMesh);
  copyToTexture(target, 0, 0);
}

void loadMotionMesh(const char* fileName, Mesh& mesh) {
  loadLwoMesh(fileName, mesh, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0);
}

}  // namespace

void resetMotionShared() { motionState = MotionState{}; }

void MotionEffect::setup() {
  loadMotionMesh(motionOpenMeshFile, openMesh);
  loadMotionMesh(motionClosedMeshFile, closedMesh);
  loadMotionMesh(motionOpenMeshFile, workingMesh);
  // The morph pairs vertices by index; a closed shape that does not match
  // would be read past its end, so the open shape stands in for it.
  if (closedMesh.vertices.size() != workingMesh.vertices.size()) {
    std::fprintf(stderr, "%s: %s has %zu vertices, %s has %zu; the open shape is used for both\n",
                 script.effectName.c_str(), motionClosedMeshFile, closedMesh.vertices.size(), motionOpenMeshFile,
                 workingMesh.vertices.size());
    closedMesh = openMesh;
  }
  runEffectScript(*this, 0.0f, 0.0f);
  previousClipPositions.assign(workingMesh.vertices.size(), Vector3{});
  for (const char* name : {"motionVelocity0", "motionVelocity1", "motionRGB"}) {
    makeTexture(false, 0, name, 0, nullptr, GL_RGBA);
  }
}

void MotionEffect::render(float time, float) {
  readInt(script, "use16");  // must exist; no effect
  glEnable(GL_DEPTH_TEST);
  float step = readFloat(script, "motionTimeStep");  // replaces the frame's step
  velocityPass(*this, time - step, step);
  velocityPass(*this, time, step);

  // The lit mesh in the state of the second pass.
  clearToBackColor(script);
  drawLitMesh(script, workingMesh);
  copyToTexture("motionRGB", 0, 0);

  // 16 samples of the lit picture along the longer velocity:
  // mean of T0(uv + v (x + i y)), i = 0..15, motionBlurScale = (x, y).
  float blur[4] = {0, 0, 0, 0};
  getFloats(script, "motionBlurScale", blur);
  setFragmentParameter(0, blur[0], blur[1], blur[2], 0.0f);
  bindTextureOnUnit(2, "motionVelocity0", GL_REPEAT, GL_LINEAR);
  bindTextureOnUnit(1, "motionVelocity1", GL_REPEAT, GL_LINEAR);
  bindTextureOnUnit(0, "motionRGB", GL_REPEAT, GL_LINEAR);
  bindPrograms(gpu.motionBlur);
  resetMatrices();
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  drawViewportQuad(QuadTexCoords::upright);
  disableTextureUnit(2);
  disableTextureUnit(1);
  selectTextureUnit(0);
  unbindPrograms();
}
