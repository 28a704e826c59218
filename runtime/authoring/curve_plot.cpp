/*
 * Maps between pixels and the plot's key time and value, fits the plot's spans to a curve, finds
 * the handle under a point and rounds dragged numbers to a decimal step. layOutCurvePlot sets the
 * rectangle, the shown coordinates, the offset and the key span first, and only then fits the
 * values. That order matters because fitting samples the curve through plotKey.
 */
#include "runtime/authoring/curve_plot.h"

#include <algorithm>
#include <cmath>

// plotX and plotKey invert each other, as do plotY and plotValue; pixel y grows downward, so high
// stands at top.
float plotX(const CurvePlot& p, float key) { return p.left + (key - p.keyStart) / (p.keyEnd - p.keyStart) * p.width; }
float plotKey(const CurvePlot& p, float x) { return p.keyStart + (x - p.left) / p.width * (p.keyEnd - p.keyStart); }
float plotY(const CurvePlot& p, float value) { return p.top + (p.high - value) / (p.high - p.low) * p.height; }
float plotValue(const CurvePlot& p, float y) { return p.high - (y - p.top) / p.height * (p.high - p.low); }

namespace {

void fitValues(CurvePlot& p, const Curve& curve) {
  float low = INFINITY, high = -INFINITY;
  auto take = [&](const Vector3& v) {
    for (int c = 0; c < 3; ++c) {
      if (!p.shown[c] || !std::isfinite(coordinate(v, c))) continue;
      low = std::min(low, coordinate(v, c));
      high = std::max(high, coordinate(v, c));
    }
  };
  for (const Vector3& v : curve.points) take(v);
  for (float x = 0.0f; x <= p.width; x += 4.0f) {
    Vector3 v;
    positionAt(curve, plotKey(p, p.left + x), v);
    take(v);
  }
  // The bounds come from the shown finite coordinates of the keys and of samples every 4 pixels.
  // With none, low stays above high and the span falls back to -1 to 1. The margin is a tenth of
  // the span, at least 0.05: values 0 to 2 give -0.2 to 2.2.
  if (!(low <= high)) low = -1.0f, high = 1.0f;
  float margin = std::max((high - low) * 0.1f, 0.05f);
  p.low = low - margin;
  p.high = high + margin;
}

}  // namespace

CurvePlot layOutCurvePlot(const Curve& curve, const StripView& strip, float now, const bool hidden[3], float left,
                          float top, float width, float height) {
  CurvePlot p;
  p.left = left, p.top = top, p.width = width, p.height = height;
  for (int c = 0; c < 3; ++c) p.shown[c] = !hidden[c] && !(c == 0 && curve.keyAsX);
  const std::vector<CurveKey>& keys = curve.keys;
  p.timed = curve.hasSample;
  // A "key as x" curve runs on unwrapped time; a path's now is within its period.
  if (p.timed) p.offset = now - (curve.keyAsX ? curve.sampledAt : periodTime(curve, curve.sampledAt));
  if (curve.keyAsX) {
    p.keyStart = strip.start - p.offset;
    p.keyEnd = strip.end - p.offset;
  } else if (!keys.empty()) {
    // The span runs from 0 or the first key, whichever is lower, with a 3% margin of at least
    // 0.01: keys 1 to 5 give -0.15 to 5.15.
    float first = std::min(keys.front().key, 0.0f), last = keys.back().key;
    float margin = std::max((last - first) * 0.03f, 0.01f);
    p.keyStart = first - margin;
    p.keyEnd = last + margin;
  }
  // An empty, inverted or NaN span becomes one unit wide, so the maps never divide by zero.
  if (!(p.keyEnd > p.keyStart)) p.keyEnd = p.keyStart + 1.0f;
  fitValues(p, curve);
  return p;
}

bool curveHandleAt(const CurvePlot& p, const Curve& curve, float x, float y, float radius, size_t* key, int* c) {
  float best = radius * radius;
  bool found = false;
  for (size_t k = 0; k < curve.points.size() && k < curve.keys.size(); ++k) {
    for (int j = 0; j < 3; ++j) {
      if (!p.shown[j]) continue;
      float dx = plotX(p, curve.keys[k].key) - x, dy = plotY(p, coordinate(curve.points[k], j)) - y;
      // Strict less-than keeps the first handle found on a tie, in key then x, y, z order; a
      // handle exactly at radius counts only while none has been found.
      if (dx * dx + dy * dy < best || (!found && dx * dx + dy * dy == best)) {
        best = dx * dx + dy * dy;
        *key = k;
        *c = j;
        found = true;
      }
    }
  }
  return found;
}

float pixelRounded(float v, float perPixel) {
  if (!(perPixel > 0.0f) || !std::isfinite(perPixel)) return v;
  // The step is the largest power of ten not above perPixel: 0.013 gives 0.01, 3 gives 1, 20 gives
  // 10. A zero, negative or non-finite perPixel leaves v as it is.
  float scale = std::pow(10.0f, -std::floor(std::log10(perPixel)));
  return std::round(v * scale) / scale;  // divided by the whole scale: the float nearest the decimal
}
