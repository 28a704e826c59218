/*
 * Builds the morphing lathe surfaces from the script's "sorve" arrays and updates them each frame.
 * Element i of each array describes surface i. setupLatheSurfaces runs the script once, then
 * builds a source mesh, a target mesh and a working copy for each surface. Each frame,
 * morphLatheSurfaces moves the working copy's positions between source and target and recomputes
 * its normals, and placeLatheSurface multiplies in one surface's placement before it is drawn.
 * latheSurfaceCount limits the per-frame count to the surfaces built at set-up, because morphing
 * indexes those lists directly.
 */
#include "effects/shared/lathe_surfaces.h"

#include <algorithm>

#include "effects/framework/effect.h"
#include "effects/shared/scene_variables.h"
#include "effects/shared/script_run.h"
#include "mesh/lathe.h"
#include "render/placement.h"
#include "script/script.h"

namespace {

// The first float of element index.
float floatAt(const ScriptContext& script, const char* name, int index) {
  // Only the x component of the element is kept.
  return readVector3At(script, name, index).x;
}

int intAt(const ScriptContext& script, const char* name, int index) {
  int32_t value = 0;
  // The value starts at 0 and stays 0 when the getter does not write it.
  getIntAt(script, name, &value, index);
  return value;
}

LatheParams readLatheParams(const ScriptContext& script, int i) {
  LatheParams p;
  p.scaleYCurve = readCurve(script, "sorveScaleYCurve", i);
  p.scaleYRepeat = floatAt(script, "sorveScaleYRepeat", i);
  p.scaleYOffset = floatAt(script, "sorveScaleYOfs", i);
  p.rotateCenterCurve = readCurve(script, "sorveRotateCenterCurve", i);
  p.rotateCenterRepeat = floatAt(script, "sorveRotateCenterRepeat", i);
  p.rotateCenterOffset = floatAt(script, "sorveRotateCenterOfs", i);
  p.scaleCenterCurve = readCurve(script, "sorveScaleCenterCurve", i);
  p.scaleCenterRepeat = floatAt(script, "sorveScaleCenterRepeat", i);
  p.scaleCenterOffset = floatAt(script, "sorveScaleCenterOfs", i);
  p.moveCurve = readCurve(script, "sorveMoveCurve", i);
  p.move = intAt(script, "sorveMove", i);
  // Required by the script's contract, unused by the surface.
  for (const char* name : {"sorveMoveRepeat", "sorveMoveStart", "sorveMoveEnd"}) floatAt(script, name, i);
  readCurve(script, "sorveMoveRotCurve", i);
  for (const char* name : {"sorveMoveRotRepeat", "sorveMoveRotOfs"}) floatAt(script, name, i);
  p.outCurve = readCurve(script, "sorveOutCurve", i);
  p.divisions = intAt(script, "sorveDivs", i);
  p.revolutions = intAt(script, "sorveRevols", i);
  p.axis = intAt(script, "sorveAxis", i);
  p.texGenMode = intAt(script, "sorveTexGenMode", i);
  return p;
}

}  // namespace

void setupLatheSurfaces(Effect& effect, LatheSurfaces& surfaces) {
  runEffectScript(effect, 0.0f, 0.0f);
  const ScriptContext& script = effect.script;
  const int32_t count = readInt(script, "numSorves");
  // The lists are emptied first, so running set-up again does not append to surfaces from an
  // earlier run.
  surfaces = LatheSurfaces{};
  // One surface at a time, so a count beyond the arrays stops at the first
  // missing element with the getter's message instead of allocating first.
  for (int i = 0; i < count; ++i) {
    const Curve* profile = readCurve(script, "sorveCurve", i);
    const Curve* targetProfile = readCurve(script, "sorveCurve2", i);
    const LatheParams params = readLatheParams(script, i);
    surfaces.sourceMeshes.emplace_back();
    surfaces.targetMeshes.emplace_back();
    // A missing profile leaves an empty mesh. An empty target has a different vertex count from
    // the source, so morphPositions then holds the working copy at the source.
    if (profile) buildLatheSurface(surfaces.sourceMeshes.back(), *profile, params);
    if (targetProfile) buildLatheSurface(surfaces.targetMeshes.back(), *targetProfile, params);
    // Built from the same profile and parameters as the source: a copy is the same mesh.
    surfaces.workingMeshes.push_back(surfaces.sourceMeshes.back());
  }
}

int latheSurfaceCount(const ScriptContext& script, const LatheSurfaces& surfaces) {
  const int32_t count = readInt(script, "numSorves");
  // If "numSorves" is 5 this frame but only 3 surfaces were built, 3 surfaces are drawn; a
  // negative value draws none.
  return std::clamp<int>(count, 0, static_cast<int>(surfaces.workingMeshes.size()));
}

void morphPositions(const Mesh& source, const Mesh& target, float a, Mesh& working) {
  // Limited by both source and working vertex counts, so neither list is read past its end.
  const size_t n = std::min(source.vertices.size(), working.vertices.size());
  // When the counts differ, the source is used in place of the target, so every value of a gives
  // the source. With matching meshes, s.x = 1 and t.x = 3 give 2 at a = 0.5 and 4 at a = 1.5.
  const bool morphs = target.vertices.size() == source.vertices.size();
  for (size_t k = 0; k < n; ++k) {
    const Vector3& s = source.vertices[k].position;
    const Vector3& t = morphs ? target.vertices[k].position : s;
    working.vertices[k].position = {s.x + a * (t.x - s.x), s.y + a * (t.y - s.y), s.z + a * (t.z - s.z)};
  }
}

void morphLatheSurfaces(const ScriptContext& script, LatheSurfaces& surfaces, int count) {
  for (int i = 0; i < count; ++i) {
    const size_t k = static_cast<size_t>(i);
    morphPositions(surfaces.sourceMeshes[k], surfaces.targetMeshes[k], floatAt(script, "sorveAnim", i),
                   surfaces.workingMeshes[k]);
    // Runs after the morph because the normals depend on the new positions.
    recomputeNormals(surfaces.workingMeshes[k], intAt(script, "sorveNormalInv", i));
  }
}

void placeLatheSurface(const ScriptContext& script, int i) {
  // Uses the form that centres on the position: translate, rotate, translate back by the centre,
  // then scale.
  applyPlacement(readPlacement(script, "sorve", i), PlacementForm::centreAtPosition);
}
