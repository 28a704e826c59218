// Morphing lathe surfaces made from a script's "sorve..." arrays, one element
// per surface: each surface has a source shape, a target shape and the
// working copy between them that is drawn.
#pragma once

#include <vector>

#include "mesh/mesh.h"

class Effect;
struct ScriptContext;

// One entry per surface in each list; the three meshes of a surface share
// one layout. Built at set-up, only the working meshes change afterwards.
struct LatheSurfaces {
  std::vector<Mesh> sourceMeshes;   // profile "sorveCurve"
  std::vector<Mesh> targetMeshes;   // profile "sorveCurve2"
  std::vector<Mesh> workingMeshes;  // positions and normals rewritten every frame
};

// Set-up: the script runs once as a frame at time 0, then "numSorves"
// surfaces are built, surface i from element i of "sorveCurve",
// "sorveCurve2", "sorveOutCurve", "sorveDivs", "sorveRevols", "sorveAxis",
// "sorveTexGenMode", "sorveMove", "sorveMoveCurve" and the scale-Y,
// rotate-centre and scale-centre curves with their repeats and offsets.
// "sorveMoveRepeat", "sorveMoveStart", "sorveMoveEnd", "sorveMoveRotCurve",
// "sorveMoveRotRepeat" and "sorveMoveRotOfs" must exist and change nothing.
void setupLatheSurfaces(Effect& effect, LatheSurfaces& surfaces);

// This frame's "numSorves", limited to 0 ... the number built at set-up.
int latheSurfaceCount(const ScriptContext& script, const LatheSurfaces& surfaces);

// working = source + a (target - source), positions only; a outside 0..1
// extrapolates. A target of another vertex count leaves working at source.
void morphPositions(const Mesh& source, const Mesh& target, float a, Mesh& working);

// For the first count surfaces: morph by element i of "sorveAnim", then the
// normals recomputed with element i of "sorveNormalInv" (0 unless an int).
void morphLatheSurfaces(const ScriptContext& script, LatheSurfaces& surfaces, int count);

// Multiplies the modelview by surface i's placement: translate("sorvePos"),
// rotate "sorveRot" (degrees about X, Y, Z), translate(-"sorveCen"),
// scale("sorveSca").
void placeLatheSurface(const ScriptContext& script, int i);
