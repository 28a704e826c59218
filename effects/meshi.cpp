/*
 * Draws three copies of one mesh file, with the third copy's positions blended between the first
 * two, several times per frame into a ring of textures shared by every instance, then blends the
 * whole ring over the frame or into the 16-bit target. setup must run first: it loads the copies,
 * runs the script once at time 0 and sizes the ring from "accumNum", and render relies on that
 * ring size. The ring position lives in one file-wide object, so resetAccumulatedMeshShared
 * returns every instance to a fresh start.
 */
#include "effects/meshi.h"

#include <GL/gl.h>

#include <algorithm>

#include "effects/shared/accumulation.h"
#include "effects/shared/lit_mesh.h"
#include "effects/shared/picture_pass.h"
#include "effects/shared/scene_variables.h"
#include "effects/shared/script_run.h"
#include "effects/shared/texture_release.h"
#include "render/gpu.h"
#include "render/placement.h"
#include "render/targets.h"

const char* const accumulatedMeshFile = "./duvova/meshes/paeae4.lwo";

namespace {

// One position for every AccumulatedMeshEffect, so instances that render in turn keep advancing
// the same sequence of slots.
AccumulationRing meshiRing;

}  // namespace

void resetAccumulatedMeshShared() { meshiRing = AccumulationRing{}; }

void AccumulatedMeshEffect::setup() {
  for (Mesh& copy : meshCopies) loadLwoMesh(accumulatedMeshFile, copy);
  // Nothing reads these two; loading them puts them in the file-request list.
  Mesh unused;
  loadLwoMesh("./duvova/meshes/dots.lwo", unused);
  loadLwoMesh("./duvova/meshes/naamari_meta_open.lwo", unused);
  runEffectScript(*this, 0.0f, 0.0f);
  // Runs after the script so "accumNum" has been set; the returned size bounds every later slot
  // advance.
  accumNum = createAccumulationRing(script);
}

void AccumulatedMeshEffect::render(float time, float) {
  // With more sub-frames than ring slots the ring wraps, so later sub-frames overwrite this
  // frame's earlier slots; with fewer, slots from earlier frames stay in the average.
  int32_t subFrames = readInt(script, "accumTimes", 1);
  bool use16 = readInt(script, "use16") != 0;
  const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  Mesh& working = meshCopies[2];

  beginOffscreenPass(renderFrame().ldrTarget);
  accumulateSubFrames(*this, meshiRing, accumNum, time, subFrames, clear, [&](const SubFrame& sub) {
    glEnable(GL_DEPTH_TEST);
    readCameraBlock(script);
    glDisable(GL_CULL_FACE);
    resetPhongParameters();
    glDisable(GL_TEXTURE_2D);
    bindPhongSurface(readPhongSurface(script));

    float a = readFloat(script, "animFactor", 1.0f);
    readUnusedTwistVariables(script);
    // The smallest of the three vertex counts, so no copy is indexed past its end.
    size_t count = std::min({working.vertices.size(), meshCopies[0].vertices.size(), meshCopies[1].vertices.size()});
    // Each position is second + a (first - second): a = 1 gives the first copy, 0 the second; with
    // first.x = 4, second.x = 2 and a = 0.5, x becomes 3.
    for (size_t i = 0; i < count; ++i) {
      Vector3 p = meshCopies[0].vertices[i].position;
      const Vector3& second = meshCopies[1].vertices[i].position;
      subtract(p, second);
      scale(p, a);
      add(p, second);
      working.vertices[i].position = p;
    }

    glPushMatrix();
    applyPlacement(readPlacement(script, "mesh"), PlacementForm::turnAboutCentre);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    int32_t invert = readInt(script, "meshNormalInv");
    // Normals are rebuilt only on sub-frame 0; later sub-frames of the same frame draw with them
    // even after the script has moved the positions.
    if (sub.index == 0) recomputeSmoothNormals(working, invert != 0);
    drawMeshFixedTangent(working);
    glPopMatrix();
    releaseTextureUnits();
  });
  endOffscreenPass();

  RingComposite how;
  how.target = use16 ? RingTarget::hdr : RingTarget::frame;
  // Without use16 the average adds to what earlier effects drew; the 16-bit
  // buffer is cleared, or every frame would add to the last ones.
  how.clearFirst = use16;
  // Read only on the 16-bit path, where the frame is cleared before the 16-bit result replaces it.
  how.clearFrame = true;
  compositeAccumulationRing(accumNum, how);
}
