// The soundtrack's tempo and first beat, found by aubio's beat tracker: the
// beats it marks, fitted to one steady grid.
#pragma once

#include <cstddef>
#include <vector>

#include "runtime/music/music.h"  // DecodedSound

struct DetectedTempo {
  bool found = false;      // false: too few steady beats to tell a tempo
  double bpm = 0.0;
  double firstBeat = 0.0;  // seconds, the grid's first beat in [0, 60 / bpm)
  int beats = 0;           // beats the tracker marked
  double seconds = 0.0;    // the length of sound it was found in
};

// The beats the tracker marks in the sound (its channels mixed), in seconds.
std::vector<double> trackBeats(const DecodedSound& sound);
// The steady grid that fits the beat times best: the period whose phases
// agree most, |sum over beats of e^(2 pi i t / period)|, searched around the
// median gap between beats; the first beat is the phase of that sum.
DetectedTempo fitBeatGrid(const std::vector<double>& beats);
// Both over the whole decoded sound.
DetectedTempo detectTempo(const DecodedSound& sound);
