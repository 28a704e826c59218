// The benchmark's figures: per effect instance and for the frame's fixed work.
#pragma once

#include <string>
#include <vector>

struct TimingSeries {
  std::vector<double> milliseconds;
  double scriptMilliseconds = 0.0;  // summed
};

struct BenchFigures {
  std::vector<TimingSeries> instances;  // by timeline index
  TimingSeries clear;
  TimingSeries present;
  TimingSeries frame;
};

// Mean and 95th percentile (nearest rank) of a series; 0 for an empty one.
double meanOf(const std::vector<double>& values);
double percentile95Of(std::vector<double> values);

// The table, one row per instance that rendered at least once (timeline
// order), then clear, present and the whole frame with frames per second.
std::string benchTable(const BenchFigures& figures);
std::string benchCsv(const BenchFigures& figures);
