// Placing an object: a position, a centre to turn about, turns and a scale.
#pragma once

#include "render/math.h"

struct Placement {
  Vector3 position;
  Vector3 centre;
  Vector3 rotation;  // degrees about X, then Y, then Z
  Vector3 scale;
};

enum class PlacementForm {
  // translate(position) translate(centre) rotate translate(-centre) scale:
  // the object turns about its centre point, then is placed.
  turnAboutCentre,
  // translate(position) rotate translate(-centre) scale.
  centreAtPosition,
};

// Multiplies the current modelview matrix by the placement.
void applyPlacement(const Placement& placement, PlacementForm form);
// The same with translate(shift) between the turns and translate(-centre):
// a move along the object's turned axes.
void applyPlacement(const Placement& placement, PlacementForm form, const Vector3& shift);
