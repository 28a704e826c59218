/*
 * Computes each deformed vertex from its rest position alone, so no frame's shape depends on the
 * previous one. The two deform functions loop over a mesh and call the per-point shape for the
 * given mode. Spectrum values steer the angles and swells: modes 0 and 1 of the twisted tube read
 * the raw spectrum, and every other case reads the smoothed one.
 */
#include "effects/shared/tube_deform.h"

#include <cmath>

#include "effects/shared/smoothed_spectrum.h"
#include "mesh/mesh.h"
#include "script/scalar.h"

namespace {

constexpr float quarterTurn = 1.5707964f;

float spow(float v, float n) { return powSigned(v, n, true); }

// (b.x + 0.5)^n 1024, the band a point along the tube listens to.
float bandAlong(float x, float n) { return std::pow(x + 0.5f, n) * 1024.0f; }

float rawBand(const SmoothedSpectrum& spectrum, float v) { return spectrum.raw[spectrumBandIndex(v)]; }

Vector3 rotated(Vector3 p, int axis, float angle) {
  rotateAboutAxis(p, axis, angle);
  return p;
}

}  // namespace

Vector3 rippleTubePoint(Vector3 p, float turn, float time, float size) {
  p = rotated(p, 0, 1.25f * p.y + time);
  // Turning about X leaves x unchanged, so the 1.9 p.x here is still the input x. The e below
  // reads x after the Y turn.
  p = rotated(p, 1, turn + 1.9f * p.x + 0.2f * time + quarterTurn);
  float x = p.x;
  // Example at t = 0, x = 0: cos(sin 0) = 1 gives a 0.5 term, and sin(cos 0) ≈ 0.841 raised to the
  // 12th ≈ 0.126 gives a 0.25 term, so e ≈ 1 - 0.5 + 0.25 = 0.75.
  float e = 1.0f - 0.5f * spow(std::cos(std::sin(9.0f * x + time)), 12.0f) +
            2.0f * spow(std::sin(std::cos(time + 5.6f * x)), 12.0f);
  p.y *= e;
  p.z *= e;
  scale(p, size);
  return p;
}

Vector3 twistTubePoint(const Vector3& b, int32_t mode, float time, const SmoothedSpectrum& spectrum) {
  switch (mode) {
    case 0: {
      Vector3 p{1.5f * b.x, 0.3f * b.y, 0.1f * b.z};
      p = rotated(p, 0, 0.6f * b.y + 5.0f * rawBand(spectrum, bandAlong(b.x, 8.0f)) + time);
      return rotated(p, 1, 0.6f * p.x);
    }
    case 1: {
      float turn = 3.0f * rawBand(spectrum, bandAlong(b.x, 2.0f));
      return rippleTubePoint({1.5f * b.x, 0.3f * b.y, 0.1f * b.z}, turn, time, 18.0f);
    }
    case 2: {
      Vector3 p{2.5f * b.x, 0.2f * b.y, 0.1f * b.z};
      p = rotated(p, 0, 1.9f * p.x + time);
      float swell = 1.0f + 100.0f * smoothedBand(spectrum, bandAlong(b.x, 4.0f));
      p.y *= swell;
      p.z *= swell;
      return p;
    }
    default:
      return b;
  }
}

Vector3 cubeTubePoint(const Vector3& b, int32_t mode, float time, float level, const SmoothedSpectrum& spectrum) {
  switch (mode) {
    case 0: {
      // Example: b.x = 0 gives sqrt(2.5) · 32 ≈ 50.6 as the band position.
      float s = smoothedBand(spectrum, spow(2.0f * b.x + 2.5f, 0.5f) * 32.0f);
      Vector3 p{(3.0f + s) * 2.0f * b.x, 1.5f * b.y, 0.5f * b.z};
      p = rotated(p, 0, 0.5f * p.x + 0.01f * level + 100.0f * s + time);
      p = rotated(p, 1, spow(p.x, 0.5f) * (0.5f - 0.25f * level));
      // This is added after both turns, so it shifts the point along world Y in proportion to its
      // rest x.
      p.y += 0.65f * b.x;
      return p;
    }
    case 1: {
      float s = smoothedBand(spectrum, bandAlong(b.x, 2.0f));
      return rippleTubePoint({2.0f * b.x, 0.6f * b.y, 0.2f * b.z}, 3.0f * s, time, 20.0f);
    }
    case 2: {
      float s = smoothedBand(spectrum, bandAlong(b.x, 6.0f));
      float g = 1.0f + 50.0f * s;
      Vector3 p{2.5f * b.x, 0.4f * b.y, 0.2f * b.z};
      p = rotated(p, 0, 1.9f * p.x + level + time);
      p = rotated(p, 1, (0.5f * level + 0.05f) * p.x);
      p.z *= g;
      p.y = p.y * g + b.x;
      return p;
    }
    default:
      return b;
  }
}

void deformTwistTube(Mesh& tube, int32_t mode, float time, const SmoothedSpectrum& spectrum) {
  // The mode is checked here because the default branch of the point functions returns the rest
  // position, which would overwrite the current shape.
  if (mode < 0 || mode > 2) return;
  for (MeshVertex& v : tube.vertices) v.position = twistTubePoint(v.basePosition, mode, time, spectrum);
}

void deformCubeTube(Mesh& tube, int32_t mode, float time, float level, const SmoothedSpectrum& spectrum) {
  if (mode < 0 || mode > 2) return;
  for (MeshVertex& v : tube.vertices) v.position = cubeTubePoint(v.basePosition, mode, time, level, spectrum);
}
