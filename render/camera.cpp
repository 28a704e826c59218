/*
 * Holds the shared camera and builds its projection and modelview with fixed-function GL and GLU.
 * Each aim or placement first lets the free camera replace the position and look-at, then derives
 * the direction. applyCamera loads the matrices and saves the modelview in camera.matrix, which
 * eyeSpace later uses.
 */
#include "render/camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "render/viewport.h"

CameraState camera;
FreeCamera freeCamera;

void rotateRpy(const Vector3& angles) {
  glRotatef(angles.x, 0.0f, 0.0f, 1.0f);
  glRotatef(angles.y, 1.0f, 0.0f, 0.0f);
  glRotatef(angles.z, 0.0f, 1.0f, 0.0f);
}

namespace {

// direction = normalise(lookAt - position), the free camera's place taken first.
void updateDirection() {
  if (freeCamera.on) {
    camera.pose.position = freeCamera.position;
    camera.pose.lookAt = freeCamera.lookAt;
  }
  // With position (0, 0, 1) and the look-at at the origin, direction becomes (0, 0, -1).
  camera.direction = camera.pose.lookAt;
  subtract(camera.direction, camera.pose.position);
  normalise(camera.direction);
}

}  // namespace

void aimCamera(const Vector3& position, const Vector3& lookAt) {
  camera.pose.position = position;
  camera.pose.lookAt = lookAt;
  updateDirection();
}

void applyCamera() {
  updateDirection();
  const CameraPose& pose = camera.pose;

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(60.0, static_cast<double>(contentAspect), 0.01, 1000.0);

  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  rotateRpy(pose.rpy);
  // The eye is position + direction * zoom: in the example above, zoom -2 moves the eye back to
  // (0, 0, 3).
  Vector3 eye = camera.direction;
  scale(eye, pose.zoom);
  add(eye, pose.position);
  // A look-at point on the eye gives no direction and a degenerate look-at;
  // the camera then looks down -Z, as an unturned camera does.
  Vector3 view = camera.direction;
  if (vectorLength(view) == 0.0f) view = Vector3{0.0f, 0.0f, -1.0f};
  gluLookAt(eye.x, eye.y, eye.z, eye.x + view.x, eye.y + view.y, eye.z + view.z, 0.0, 1.0, 0.0);
  rotateRpy(pose.lookAtRpy);
  // Saved so that eyeSpace transforms with this camera even after the modelview has moved on.
  glGetFloatv(GL_MODELVIEW_MATRIX, camera.matrix);
}

void placeCamera(const CameraPose& pose) {
  camera.pose = pose;
  applyCamera();
}

void resetMatrices() {
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

Vector4 eyeSpace(const Vector4& worldPoint) {
  Vector4 result = worldPoint;
  transformPoint(result, camera.matrix);
  return result;
}
