// The curve panel (F6) on Dear ImGui: a curve the sections active now read,
// its x, y and z against key time (a "key as x" curve on the timeline strip's
// time axis), keys as handles to drag, insert, delete and turn between smooth
// and corner; every change written into the curve file as the values are.
#pragma once

#include "runtime/authoring/timeline_strip.h"

struct FrameClock;

// One frame of the panel, its bottom edge at bottom; returns its top. strip is
// the timeline strip's view, which a "key as x" curve shares; total the
// production's length.
float drawCurvePanel(const FrameClock& clock, StripView& strip, float total, float width, float bottom);
