// The benchmark's figures: per effect instance and for the frame's fixed work.
#pragma once

#include <string>
#include <vector>

#include "render/draw_counts.h"

struct TimingSeries {
  std::vector<double> milliseconds;
  double scriptMilliseconds = 0.0;  // summed
  DrawTally drawn;                  // summed
};

struct BenchFigures {
  std::vector<TimingSeries> instances;  // by timeline index
  TimingSeries clear;
  TimingSeries present;
  TimingSeries frame;
  double framePixels = 0.0;  // of the region effects draw in (the target size)
};

// Mean and 95th percentile (nearest rank) of a series; 0 for an empty one.
double meanOf(const std::vector<double>& values);
double percentile95Of(std::vector<double> values);

// The table, one row per instance that rendered at least once (timeline
// order), then clear, present and the whole frame with frames per second.
std::string benchTable(const BenchFigures& figures);
// Where the pixels go: the same rows, per frame, with the fragments shaded
// and passing the depth test as multiples of the frame's pixels, and the
// full-target passes and copies; "-" where the driver has no such counts.
std::string pixelTable(const BenchFigures& figures);
// The time table's columns, then the pixel table's.
std::string benchCsv(const BenchFigures& figures);
