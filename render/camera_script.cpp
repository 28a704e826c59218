/*
 * When the script's setCamera value is nonzero, reads the position, look-at, both turns and zoom,
 * each falling back to its current value.
 */
#include "render/camera.h"
#include "script/script.h"

void readCameraBlock(const ScriptContext& script) {
  int32_t setCamera = 0;
  getInt(script, "setCamera", &setCamera);
  if (setCamera != 0) {
    camera.position = readVector3(script, "cameraPos", camera.position);
    camera.lookAt = readVector3(script, "cameraLookAt", camera.lookAt);
    camera.rpy = readVector3(script, "cameraRPY", camera.rpy);
    camera.lookAtRpy = readVector3(script, "cameraLookAtRPY", camera.lookAtRpy);
    camera.zoom = readFloat(script, "cameraZoom", camera.zoom);
  }
  // Runs either way, reloading the matrices.
  applyCamera();
}
