// The authors' free camera, flown by keys and the mouse: a place, a heading
// (yaw and pitch) and a reach to the point it looks at, so that the look-at
// point it writes back is as far away as the section's was.
#pragma once

#include <string>

#include "render/math.h"

struct Flight {
  Vector3 position;
  float yaw = 0.0f;    // degrees about +y; 0 looks down -z
  float pitch = 0.0f;  // degrees up, within +-89
  float reach = 1.0f;  // distance to the look-at point
  float speed = 2.0f;  // units per second
};

// What steers it on one frame.
struct FlyInput {
  bool forward = false, back = false, left = false, right = false, up = false, down = false;
  bool fast = false;     // four times the speed
  float turnX = 0.0f;    // pointer movement while turning, in pixels
  float turnY = 0.0f;
  float speedSteps = 0.0f;  // wheel notches: each one 1.25 times faster (negative: slower)
};

// The flight that sees what a camera at position looking at lookAt sees.
Flight flightFrom(const Vector3& position, const Vector3& lookAt);
// Unit vector of the heading.
Vector3 flightDirection(const Flight& f);
Vector3 flightLookAt(const Flight& f);
// The curve variable a value is read from when its text is one call
// "curvePos(NAME, ...)" (or NAME[i]) and nothing else; "" otherwise.
std::string curvePosVariable(const std::string& valueText);

// One frame of seconds: moved along the heading (up and down along +y),
// turned by 0.2 degrees a pixel.
void steerFlight(Flight& f, const FlyInput& in, float seconds);
