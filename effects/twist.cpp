/*
 * Runs the "twist" effect. Setup builds a 48-segment box tube, runs the script once at time 0 and
 * creates an accumulation ring. Each render accumulates sub-frames; in each one the smoothed music
 * spectrum advances, the tube is deformed by mode and sub-frame time, and the tube is drawn with
 * the script's phong surface. The ring is then composited into either the frame or the HDR target.
 * twistState is shared by all instances; resetTwistShared returns its spectrum smoothing and ring
 * to defaults.
 */
#include "effects/twist.h"

#include <GL/gl.h>

#include "effects/shared/accumulation.h"
#include "effects/shared/lit_mesh.h"
#include "effects/shared/scene_variables.h"
#include "effects/shared/script_run.h"
#include "effects/shared/smoothed_spectrum.h"
#include "effects/shared/texture_release.h"
#include "effects/shared/tube_deform.h"
#include "render/gpu.h"
#include "render/placement.h"

namespace {

struct TwistState {
  SmoothedSpectrum spectrum;
  AccumulationRing ring;
};

TwistState twistState;

void readBackColour(const ScriptContext& script, float colour[4]) {
  Vector3 back = readVector3(script, "backColor");
  colour[0] = back.x;
  colour[1] = back.y;
  colour[2] = back.z;
  // Alpha is always cleared to 0.
  colour[3] = 0.0f;
}

}  // namespace

void resetTwistShared() { twistState = TwistState{}; }

void TwistEffect::setup() {
  buildBoxTube(tubeMesh, 48, 2.0f, 1.0f, 4, 4, {1.0f, 1.0f, 1.0f});
  // The script runs before the ring is created, so its variables are set when
  // createAccumulationRing reads them.
  runEffectScript(*this, 0.0f, 0.0f);
  accumNum = createAccumulationRing(script);
}

void TwistEffect::render(float time, float) {
  bool use16 = readInt(script, "use16") != 0;
  int32_t subFrames = readInt(script, "accumTimes", 1);
  // Each clear takes "backColor" as the script last left it.
  float clear[4];
  // The first sub-frame's clear uses "backColor" as it stands before any sub-frame runs.
  readBackColour(script, clear);

  accumulateSubFrames(*this, twistState.ring, accumNum, time, subFrames, clear, [&](const SubFrame& sub) {
    glEnable(GL_DEPTH_TEST);
    readCameraBlock(script);
    glDisable(GL_CULL_FACE);
    int32_t mode = readInt(script, "mode");

    // Stepped once per sub-frame, so the smoothing advances accumTimes times in each frame.
    stepSmoothedSpectrumFromMusic(twistState.spectrum);
    readFloat(script, "specLow");  // must exist; no further use
    readFloat(script, "specHigh");
    deformTwistTube(tubeMesh, mode, sub.time, twistState.spectrum);
    readUnusedTwistVariables(script);
    // Normals are recomputed only on sub-frame 0; mode 1 passes true to recomputeSmoothNormals.
    if (sub.index == 0) recomputeSmoothNormals(tubeMesh, mode == 1);

    resetPhongParameters();
    glDisable(GL_TEXTURE_2D);
    bindPhongSurface(readPhongSurface(script));
    glPushMatrix();
    applyPlacement(readPlacement(script, "mesh"), PlacementForm::turnAboutCentre);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    drawMeshFixedTangent(tubeMesh);
    glPopMatrix();
    releaseTextureUnits();
    // Re-read after drawing, so the next sub-frame's clear follows any change the script made.
    readBackColour(script, clear);
  });

  RingComposite how;
  // "use16" non-zero composites into the HDR target instead of the frame.
  how.target = use16 ? RingTarget::hdr : RingTarget::frame;
  how.clearFirst = true;  // the ring replaces what earlier effects drew
  how.clearFrame = true;
  compositeAccumulationRing(accumNum, how);
}
