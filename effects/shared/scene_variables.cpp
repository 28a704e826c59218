/*
 * Fills camera poses and placements from script variables, each read falling back to the value
 * already held. The camera pose is then handed to placeCamera or aimCamera.
 */
#include "effects/shared/scene_variables.h"

#include "script/script.h"

namespace {

// Shared by the full pose read and the aim-only read, so both take position and look-at the same
// way.
void readAim(const ScriptContext& script, CameraPose& pose) {
  pose.position = readVector3(script, "cameraPos", pose.position);
  pose.lookAt = readVector3(script, "cameraLookAt", pose.lookAt);
}

}  // namespace

CameraPose readCameraPose(const ScriptContext& script, const CameraPose& preset) {
  CameraPose pose = preset;
  readAim(script, pose);
  pose.rpy = readVector3(script, "cameraRPY", pose.rpy);
  pose.lookAtRpy = readVector3(script, "cameraLookAtRPY", pose.lookAtRpy);
  pose.zoom = readFloat(script, "cameraZoom", pose.zoom);
  return pose;
}

void readCameraBlock(const ScriptContext& script) {
  int32_t setCamera = 0;
  getInt(script, "setCamera", &setCamera);
  // With setCamera at zero, the current pose is placed again unchanged.
  placeCamera(setCamera != 0 ? readCameraPose(script, camera.pose) : camera.pose);
}

void readCameraAim(const ScriptContext& script) {
  CameraPose pose = camera.pose;
  readAim(script, pose);
  aimCamera(pose.position, pose.lookAt);
}

Placement readPlacement(const ScriptContext& script, const std::string& prefix, int index) {
  return {readVector3At(script, prefix + "Pos", index), readVector3At(script, prefix + "Cen", index),
          readVector3At(script, prefix + "Rot", index), readVector3At(script, prefix + "Sca", index)};
}
