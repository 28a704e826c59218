// The preflight's figures of one frame's picture, over 8-bit RGB rows with no
// padding: what a frame shows as the audience would judge it at a glance.
#pragma once

#include <cstdint>
#include <vector>

struct PictureFigures {
  double clipped = 0.0;   // share of pixels with every channel at 250 or more
  double meanLuma = 0.0;  // 0 .. 1
  double subject = 0.0;   // share of pixels whose luma is more than 0.08 off the frame's median
};

// Luma (Rec. 709 weights) of one pixel, 0 .. 1.
double pixelLuma(const uint8_t* rgb);

// The figures of a frame of width x height pixels (rgb holds 3 bytes each).
PictureFigures measurePicture(const std::vector<uint8_t>& rgb, int width, int height);

// Mean absolute luma change from one frame to the next, 0 .. 1; 0 when the
// sizes differ.
double frameChange(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after);

constexpr uint8_t clippedLevel = 250;
constexpr double subjectLumaOffset = 0.08;
