// Where the pixels go, for the benchmark: full-target passes and copies,
// counted by the one function that makes each, and the rasteriser's own
// counts of fragments around a stretch of drawing.
#pragma once

#include <cstdint>

struct DrawCounts {
  int64_t fullTargetPasses = 0;  // quads over the whole viewport
  int64_t copies = 0;            // framebuffer to texture
  int64_t copiedPixels = 0;
};

// Called by drawViewportQuad and drawTextureFullscreen, and by copyToTexture.
void countFullTargetPass();
void countCopy(int width, int height);

struct FragmentCounts {
  bool known = false;   // the driver offers the queries
  // Fragment program runs as the driver counts them (pipeline statistics);
  // llvmpipe counts whole 4 x 4 blocks, those the depth test then rejects
  // and the blits it copies with included.
  double shaded = 0.0;
  double passed = 0.0;  // samples that passed the depth and stencil tests (occlusion)
};

// What a stretch of drawing cost.
struct DrawTally {
  DrawCounts draws;
  FragmentCounts fragments;
};

// Around a stretch of drawing; not nested. The end waits for the GPU.
void beginDrawTally();
DrawTally endDrawTally();

// Summed over stretches (whether the queries are there is the same for all).
DrawTally& operator+=(DrawTally& sum, const DrawTally& stretch);
