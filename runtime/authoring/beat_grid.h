// The authors' beat grid: from the configuration's "tempo" word, or detected
// from the soundtrack; where a time snaps to, the beats and bars to jump
// between, and what the strip says of the grid.
#pragma once

#include <string>

#include "runtime/music/tempo_detection.h"

// The tempo in beats per minute (0: none), the first beat's time and the beats to a bar.
struct BeatGrid {
  float tempo = 0.0f;
  float firstBeat = 0.0f;
  int beatsPerBar = 4;
};

// The beat nearest to t: first + k * 60 / tempo for a whole k (t without a grid).
float snapToBeat(const BeatGrid& grid, float t);

// The next beat (or bar) after t, or the one before t less a quarter of a
// beat (or bar), so that pressing again while the time runs goes on past
// the one just jumped to; never before 0 s. False without a grid or a beat.
bool neighbourBeat(const BeatGrid& grid, float t, bool forward, bool bar, float* found);

// A detection as the configuration line that keeps it, "tempo 107.6 0.12":
// the first beat to two decimals, the beats a minute to one, or to two or
// three where one would let the grid drift more than 5 ms from the detected
// one by the end of the sound.
std::string detectedTempoLine(const DetectedTempo& detected);
// The grid that line gives, 4 beats to the bar.
BeatGrid detectedBeatGrid(const DetectedTempo& detected);

// What the strip says of the grid: the configuration's; else the detection's
// with the line that keeps it, that it is still running (detected null), or
// that it found none; "no music": no detection at all.
std::string beatGridText(const BeatGrid& configured, const DetectedTempo* detected, bool music);
