#include "runtime/authoring/free_camera.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "effects/framework/effects.h"
#include "platform/platform.h"
#include "platform/vkeys.h"
#include "render/camera.h"
#include "runtime/authoring/comments.h"
#include "runtime/authoring/curve_edits.h"
#include "runtime/authoring/edit_actions.h"
#include "runtime/authoring/fly_camera.h"
#include "runtime/frame_clock.h"

namespace {

Flight flight;
bool writeHeld = false;  // F8, acting once per press

// The section whose camera shows: the last active one that places a camera
// from its own "cameraPos" (setCamera not 0, where it has one).
Effect* cameraSection(float time) {
  Effect* found = nullptr;
  for (const auto& effect : effects.timeline) {
    if (!activeAt(*effect, time) || !findVariable(effect->script, "cameraPos")) continue;
    const Variable* set = findVariable(effect->script, "setCamera");
    if (set && set->type == varInt && set->ints && set->ints[0] == 0) continue;
    found = effect.get();
  }
  return found;
}

// Flown numbers kept to a ten-thousandth and key times to a millisecond, finer
// than a picture shows, so that the file gets 3.359 rather than 3.3590062.
// (Divided by the whole scale, which gives the float nearest the decimal.)
float rounded(float v, float scale) { return std::round(v * scale) / scale; }
Vector3 rounded(const Vector3& v) { return {rounded(v.x, 1e4f), rounded(v.y, 1e4f), rounded(v.z, 1e4f)}; }

// One of the camera's vectors written where it comes from: a key at the
// time the script last read its curve, or its literal.
void writeCameraVector(Effect& effect, const char* name, const Vector3& value) {
  Variable* v = findVariable(effect.script, name);
  if (!v) return;
  std::string curveName = curvePosVariable(v->valueText);
  if (hasEditableLiteral(*v)) {
    writeVariableEdit(effect, *v, {value.x, value.y, value.z});
    return;
  }
  const Variable* list = curveName.empty() ? nullptr : findVariable(effect.script, curveName);
  size_t item = list ? static_cast<size_t>(list->selectedCurveIndex) : 0;
  if (!list || list->type != varCurve || item >= list->curves.size() || item >= list->files.size() ||
      !list->curves[item]->hasSample) {
    std::fprintf(stderr, "edit: %s is computed by the script (%s): not written\n", name, v->valueText.c_str());
    return;
  }
  const Curve& curve = *list->curves[item];
  float time = rounded(periodTime(curve, curve.sampledAt), 1e3f);
  CurveEdit edit;
  edit.kind = CurveEdit::insertKey;
  edit.time = time;
  edit.point = value;
  edit.givenPoint = true;
  for (size_t k = 0; k < curve.keys.size(); ++k) {
    if (curve.keys[k].key == time) {
      edit.kind = CurveEdit::setKey;
      edit.index = k;
    }
  }
  writeCurveEdit(list->files[item], curve, edit);
}

void writeCamera(float time) {
  Effect* effect = cameraSection(time);
  if (!effect) {
    std::fprintf(stderr, "edit: no section active now places a camera (cameraPos)\n");
    return;
  }
  writeCameraVector(*effect, "cameraPos", rounded(flight.position));
  writeCameraVector(*effect, "cameraLookAt", rounded(flightLookAt(flight)));
}

FlyInput readFlyInput() {
  ImGuiIO& io = ImGui::GetIO();
  FlyInput in;
  if (!io.WantTextInput && !commentEditor.editing) {
    in.forward = platform::keyDown('I');
    in.back = platform::keyDown('K');
    in.left = platform::keyDown('J');
    in.right = platform::keyDown('L');
    in.up = platform::keyDown('U');
    in.down = platform::keyDown('O');
    in.fast = platform::keyDown(vk::shift);
  }
  if (!io.WantCaptureMouse) {
    if (ImGui::IsMouseDown(ImGuiMouseButton_Right)) {
      in.turnX = io.MouseDelta.x;
      in.turnY = io.MouseDelta.y;
    }
    in.speedSteps = io.MouseWheel;
  }
  return in;
}

void drawFlyHelp(float bottom) {
  ImGui::SetNextWindowPos(ImVec2(ImGui::GetIO().DisplaySize.x, bottom), ImGuiCond_Always, ImVec2(1, 1));
  ImGui::Begin("##fly", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoInputs);
  ImGui::TextColored(ImVec4(0.5f, 0.9f, 1.0f, 1.0f), "free camera  (F7 gives the section's back)");
  ImGui::Text("I K forward back   J L left right   U O up down");
  ImGui::Text("right mouse drag: turn   wheel: speed %.2f/s   Shift: x4", static_cast<double>(flight.speed));
  ImGui::Text("F8: write it as the section's camera at now");
  const Vector3& p = flight.position;
  Vector3 at = flightLookAt(flight);
  ImGui::TextDisabled("at (%.3f, %.3f, %.3f) looking at (%.3f, %.3f, %.3f)", static_cast<double>(p.x),
                      static_cast<double>(p.y), static_cast<double>(p.z), static_cast<double>(at.x),
                      static_cast<double>(at.y), static_cast<double>(at.z));
  ImGui::End();
}

}  // namespace

void runFreeCamera(bool flying, const FrameClock& clock, float bottom) {
  if (flying != freeCamera.on) {
    // Starts where the sections' camera was on the last frame; ends by giving it back.
    if (flying) flight = flightFrom(camera.pose.position, camera.pose.lookAt);
    freeCamera.on = flying;
    std::fprintf(stderr, flying ? "free camera: on\n" : "free camera: off\n");
  }
  if (!flying) return;
  steerFlight(flight, readFlyInput(), ImGui::GetIO().DeltaTime);  // real time, paused or not
  freeCamera.position = flight.position;
  freeCamera.lookAt = flightLookAt(flight);
  bool write = platform::keyDown(vk::f8);
  if (write && !writeHeld && !commentEditor.editing) writeCamera(clock.demoTime);
  writeHeld = write;
  drawFlyHelp(bottom);
}
