// The music-driven shapes of the twisted tube and the cube tube: every vertex
// is rebuilt from its rest position (basePosition) each sub-frame. Angles in
// radians, rotations about the coordinate axes as rotateAboutAxis turns them;
// spow(v, n) = sign(v) |v|^n.
#pragma once

#include <cstdint>

#include "render/math.h"

struct Mesh;
struct SmoothedSpectrum;

// The twisted tube, mode 0, 1 or 2 (b is the rest position, time the sub-frame's):
//   0: j = (b.x + 0.5)^8 1024; p = (1.5 b.x, 0.3 b.y, 0.1 b.z);
//      about X by 0.6 b.y + 5 S[j] + t, about Y by 0.6 p.x
//   1: j = (b.x + 0.5)^2 1024; p = (1.5 b.x, 0.3 b.y, 0.1 b.z); the ripple with 3 S[j], size 18
//   2: j = (b.x + 0.5)^4 1024; p = (2.5 b.x, 0.2 b.y, 0.1 b.z);
//      about X by 1.9 p.x + t; p.y, p.z *= 1 + 100 smoothed[j]
Vector3 twistTubePoint(const Vector3& b, int32_t mode, float time, const SmoothedSpectrum& spectrum);

// The cube tube, with s = smoothed[j] and L the loudness level:
//   0: j = spow(2 b.x + 2.5, 0.5) 32; p = ((3 + s) 2 b.x, 1.5 b.y, 0.5 b.z);
//      about X by 0.5 p.x + 0.01 L + 100 s + t, about Y by spow(p.x, 0.5) (0.5 - 0.25 L); p.y += 0.65 b.x
//   1: j = (b.x + 0.5)^2 1024; p = (2 b.x, 0.6 b.y, 0.2 b.z); the ripple with 3 s, size 20
//   2: j = (b.x + 0.5)^6 1024; p = (2.5 b.x, 0.4 b.y, 0.2 b.z); g = 1 + 50 s;
//      about X by 1.9 p.x + L + t, about Y by (0.5 L + 0.05) p.x; p.z *= g; p.y = p.y g + b.x
Vector3 cubeTubePoint(const Vector3& b, int32_t mode, float time, float level, const SmoothedSpectrum& spectrum);

// Both shapes' mode 1, on p already scaled:
//   about X by 1.25 p.y + t, about Y by turn + 1.9 p.x + 0.2 t + pi/2; with x = p.x,
//   e = 1 - 0.5 spow(cos(sin(9 x + t)), 12) + 2 spow(sin(cos(t + 5.6 x)), 12);
//   p.y *= e, p.z *= e, p *= size
Vector3 rippleTubePoint(Vector3 p, float turn, float time, float size);

// Every vertex's position from its rest position; another mode leaves the
// positions as they were.
void deformTwistTube(Mesh& tube, int32_t mode, float time, const SmoothedSpectrum& spectrum);
void deformCubeTube(Mesh& tube, int32_t mode, float time, float level, const SmoothedSpectrum& spectrum);
