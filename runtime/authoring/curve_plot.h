// The curve panel's plot without drawing: key time across (a "key as x" curve
// on the timeline strip's axis), values up, the handle under the pointer and
// the numbers a drag gives.
#pragma once

#include <cstddef>

#include "runtime/authoring/curve_edits.h"
#include "runtime/authoring/timeline_strip.h"

struct CurvePlot {
  float left = 0.0f, top = 0.0f, width = 1.0f, height = 1.0f;  // pixels
  float keyStart = 0.0f, keyEnd = 1.0f;  // key time at the left and right edges
  float low = -1.0f, high = 1.0f;        // values at the bottom and top edges
  float offset = 0.0f;  // demo time - key time, where the script samples the curve
  bool timed = false;   // offset is known: the script sampled the curve
  bool shown[3] = {true, true, true};  // x, y, z drawn (a "key as x" curve's x never: it is its key)
};

float plotX(const CurvePlot& p, float key);
float plotKey(const CurvePlot& p, float x);
float plotY(const CurvePlot& p, float value);
float plotValue(const CurvePlot& p, float y);

// The plot of curve in the rectangle: a path from its first key (or 0) to its
// last; a "key as x" curve across the strip's view, placed so that the key
// the script sampled last stands at now. Values span what the shown
// coordinates reach, with a margin.
CurvePlot layOutCurvePlot(const Curve& curve, const StripView& strip, float now, const bool hidden[3], float left,
                          float top, float width, float height);

// The handle within radius of (x, y): its key and coordinate; of handles on
// one spot, x before y before z. False when none is.
bool curveHandleAt(const CurvePlot& p, const Curve& curve, float x, float y, float radius, size_t* key, int* c);

// v to the decimal step no finer than perPixel, so that a dragged number is
// written as the 1.91 it looks like rather than 1.90625.
float pixelRounded(float v, float perPixel);
