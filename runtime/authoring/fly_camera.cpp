/*
 * Converts between a camera given by a position and a look-at point and a flight given by yaw,
 * pitch and reach, and moves a flight one frame at a time from keys, pointer movement and wheel
 * notches. flightFrom is the inverse of flightLookAt, so a flown camera writes back a look-at
 * point at the distance it was read with. curvePosVariable separately picks the variable name out
 * of a value text that is a single curvePos call.
 */
#include "runtime/authoring/fly_camera.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

constexpr float degrees = 3.14159265358979f / 180.0f;
constexpr float turnPerPixel = 0.2f;

}  // namespace

Flight flightFrom(const Vector3& position, const Vector3& lookAt) {
  Flight f;
  f.position = position;
  Vector3 d = lookAt;
  subtract(d, position);
  float length = vectorLength(d);
  if (!(length > 0.0f)) return f;  // looks down -z from where it is
  f.reach = length;
  // From the origin looking at (0,0,-5), d is (0,0,-5), yaw is atan2(0,5) = 0, pitch is 0 and
  // reach is 5, which matches flightDirection's (0,0,-1) at yaw 0.
  f.yaw = std::atan2(-d.x, -d.z) / degrees;
  // The clamp keeps asin defined when rounding puts d.y / length a little past ±1.
  f.pitch = std::asin(std::clamp(d.y / length, -1.0f, 1.0f)) / degrees;
  return f;
}

Vector3 flightDirection(const Flight& f) {
  float y = f.yaw * degrees, p = f.pitch * degrees;
  return {-std::sin(y) * std::cos(p), std::sin(p), -std::cos(y) * std::cos(p)};
}

Vector3 flightLookAt(const Flight& f) {
  Vector3 at = flightDirection(f);
  scale(at, f.reach);
  add(at, f.position);
  return at;
}

void steerFlight(Flight& f, const FlyInput& in, float seconds) {
  // Each notch multiplies the speed by 1.25: two notches from 2 give 3.125. The speed stays within
  // 0.01..1000.
  f.speed = std::clamp(f.speed * std::pow(1.25f, in.speedSteps), 0.01f, 1000.0f);
  f.yaw -= in.turnX * turnPerPixel;
  // Pitch stays within ±89 degrees, so the heading never points straight up or down, where yaw
  // would stop having an effect.
  f.pitch = std::clamp(f.pitch - in.turnY * turnPerPixel, -89.0f, 89.0f);
  float step = f.speed * seconds * (in.fast ? 4.0f : 1.0f);
  Vector3 ahead = flightDirection(f);
  float y = f.yaw * degrees;
  // The horizontal right vector for the current yaw: yaw 0 gives (1,0,0), beside the forward
  // direction (0,0,-1).
  Vector3 side{std::cos(y), 0.0f, -std::sin(y)};
  float along = (in.forward ? step : 0.0f) - (in.back ? step : 0.0f);
  float across = (in.right ? step : 0.0f) - (in.left ? step : 0.0f);
  float rise = (in.up ? step : 0.0f) - (in.down ? step : 0.0f);
  // Forward and back follow the pitched heading, while up and down add along y alone.
  addComponents(f.position, ahead.x * along + side.x * across, ahead.y * along + rise, ahead.z * along + side.z * across);
}

std::string curvePosVariable(const std::string& valueText) {
  const std::string call = "curvePos";
  size_t k = valueText.find_first_not_of(" \t\r\n");
  if (k == std::string::npos || valueText.compare(k, call.size(), call) != 0) return "";
  k = valueText.find_first_not_of(" \t\r\n", k + call.size());
  if (k == std::string::npos || valueText[k] != '(') return "";
  size_t open = k;
  k = valueText.find_first_not_of(" \t\r\n", k + 1);
  size_t nameStart = k;
  while (k < valueText.size() && (std::isalnum(static_cast<unsigned char>(valueText[k])) || valueText[k] == '_')) ++k;
  std::string name = valueText.substr(nameStart, k - nameStart);
  // The name must start with a letter or an underscore.
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return "";
  // The call's closing parenthesis must end the text.
  int depth = 0;
  // depth counts from the call's own parenthesis, so nested calls are passed over. "curvePos(path,
  // f(t))" gives "path", while "curvePos(path, t) * 2" gives "".
  for (size_t j = open; j < valueText.size(); ++j) {
    if (valueText[j] == '(') ++depth;
    if (valueText[j] == ')' && --depth == 0) {
      return valueText.find_first_not_of(" \t\r\n", j + 1) == std::string::npos ? name : "";
    }
  }
  // Parentheses that never close give "".
  return "";
}
