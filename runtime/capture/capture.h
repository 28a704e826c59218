// Frame-exact rendering on a fixed-step clock: captures (PNG frames, the
// soundtrack, a video) and the per-effect benchmark.
#pragma once

#include <string>

#include "render/viewport.h"
#include "runtime/run_options.h"

struct FramePicture;

// Told about every frame of a run on the fixed clock that reads its picture
// back (the preflight's figures): its demo time before it is drawn, and its
// picture after.
struct FrameWatch {
  void (*before)(double time) = nullptr;
  void (*after)(double time, const FramePicture& picture) = nullptr;
};
void setFrameWatch(const FrameWatch& watch);

// How many frames a capture from start to end writes: frame k while
// start + k / fps < end, the times taken to the millisecond they were written
// in. The soundtrack of the same span is as long.
long captureFrameCount(float start, float end, int fps);

// Before the window opens: the output directory made and checked, ffmpeg
// found. False with a message (nothing has been rendered).
bool prepareCaptureOutput(const RunOptions& options, std::string& message);

// Where a run on the fixed clock starts and what it draws into.
struct FixedStepDesc {
  float start = 0.0f;         // the demo time of frame 0
  bool musicEnabled = false;  // a capture writes the soundtrack beside the frames
  int windowWidth = 0;
  int windowHeight = 0;
  Viewport letterbox;
};

// Renders frame k at demo time start + k / fps (step 0 first, then 1 / fps)
// while that time is before options.to; the music channel follows each
// frame's time exactly. Writes what options ask for, or, benchmarking,
// prints the per-effect table; a preflight writes nothing and shows each
// frame to the watch. The process exit status.
int runFixedStepFrames(const RunOptions& options, const FixedStepDesc& desc);
