/*
 * Multiplies the current GL matrix by a placement. Because GL applies these steps to vertices in
 * reverse order, vertices are scaled first, then centred, shifted, rotated Z, Y, X and moved.
 */
#include "render/placement.h"

#include <GL/gl.h>

namespace {

void multiplyPlacement(const Placement& p, PlacementForm form, const Vector3* shift) {
  glTranslatef(p.position.x, p.position.y, p.position.z);
  if (form == PlacementForm::turnAboutCentre) glTranslatef(p.centre.x, p.centre.y, p.centre.z);
  glRotatef(p.rotation.x, 1.0f, 0.0f, 0.0f);
  glRotatef(p.rotation.y, 0.0f, 1.0f, 0.0f);
  glRotatef(p.rotation.z, 0.0f, 0.0f, 1.0f);
  if (shift) glTranslatef(shift->x, shift->y, shift->z);
  // With turnAboutCentre this cancels the earlier centre translation, so the rotation turns about
  // the centre.
  glTranslatef(-p.centre.x, -p.centre.y, -p.centre.z);
  glScalef(p.scale.x, p.scale.y, p.scale.z);
}

}  // namespace

void applyPlacement(const Placement& p, PlacementForm form) { multiplyPlacement(p, form, nullptr); }

void applyPlacement(const Placement& p, PlacementForm form, const Vector3& shift) {
  multiplyPlacement(p, form, &shift);
}
