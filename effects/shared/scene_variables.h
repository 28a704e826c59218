// The scene records of render/ filled from an effect's script variables, by
// the names the authors write: the camera pose and an object's placement.
#pragma once

#include <string>

#include "render/camera.h"
#include "render/placement.h"

struct ScriptContext;

// "cameraPos", "cameraLookAt", "cameraRPY", "cameraLookAtRPY" (vec3) and
// "cameraZoom" (float); what the script lacks keeps the preset's.
CameraPose readCameraPose(const ScriptContext& script, const CameraPose& preset);

// The camera block: when the int "setCamera" is non-zero, the pose read over
// the current one; applyCamera either way.
void readCameraBlock(const ScriptContext& script);

// "cameraPos" and "cameraLookAt" alone, over the current pose, aimed but not
// applied (aimCamera).
void readCameraAim(const ScriptContext& script);

// Element index of "<prefix>Pos", "<prefix>Cen", "<prefix>Rot", "<prefix>Sca".
Placement readPlacement(const ScriptContext& script, const std::string& prefix, int index = 0);
