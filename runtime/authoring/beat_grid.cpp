#include "runtime/authoring/beat_grid.h"

#include <cmath>
#include <cstdio>

namespace {

// A grid kept with fewer decimals than found drifts from the music: this
// much at most by the end of the sound it was found in.
constexpr double keptDrift = 0.005;

double roundedTo(double value, int decimals) {
  double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

// Decimals of the beats a minute as the line writes them: one, or up to three
// where one would drift more than keptDrift, |beats x (60 / kept - 60 / found)|.
int tempoDecimals(const DetectedTempo& d) {
  double beats = d.seconds * d.bpm / 60.0;
  for (int decimals = 1; decimals < 3; ++decimals) {
    double kept = roundedTo(d.bpm, decimals);
    if (kept > 0.0 && std::fabs(beats * (60.0 / kept - 60.0 / d.bpm)) <= keptDrift) return decimals;
  }
  return 3;
}

double roundedTempo(const DetectedTempo& d) { return roundedTo(d.bpm, tempoDecimals(d)); }
double roundedFirstBeat(const DetectedTempo& d) { return roundedTo(d.firstBeat, 2); }

}  // namespace

float snapToBeat(const BeatGrid& grid, float t) {
  if (!(grid.tempo > 0.0f)) return t;
  double beat = 60.0 / grid.tempo;
  double k = std::round((t - grid.firstBeat) / beat);
  return static_cast<float>(grid.firstBeat + k * beat);
}

bool neighbourBeat(const BeatGrid& grid, float t, bool forward, bool bar, float* found) {
  if (!(grid.tempo > 0.0f) || grid.beatsPerBar < 1) return false;
  double step = 60.0 / grid.tempo * (bar ? grid.beatsPerBar : 1);
  // Forward past a beat up to 2 ms ahead: a jump lands on the millisecond below the beat.
  double k = forward ? std::floor((t + 0.002 - grid.firstBeat) / step) + 1.0
                     : std::ceil((t - 0.25 * step - grid.firstBeat) / step) - 1.0;
  double time = grid.firstBeat + k * step;
  if (time < 0.0) return false;
  *found = static_cast<float>(time);
  return true;
}

std::string detectedTempoLine(const DetectedTempo& detected) {
  char line[64];
  std::snprintf(line, sizeof line, "tempo %.*f %.2f", tempoDecimals(detected), roundedTempo(detected),
                roundedFirstBeat(detected));
  return line;
}

BeatGrid detectedBeatGrid(const DetectedTempo& detected) {
  if (!detected.found) return {};
  return {static_cast<float>(roundedTempo(detected)), static_cast<float>(roundedFirstBeat(detected)), 4};
}

std::string beatGridText(const BeatGrid& configured, const DetectedTempo* detected, bool music) {
  char text[128];
  if (configured.tempo > 0.0f) {
    std::snprintf(text, sizeof text, "tempo %g, %d to the bar", static_cast<double>(configured.tempo),
                  configured.beatsPerBar);
    return text;
  }
  if (!music) return "no beat grid (no music to detect it from): write `tempo BPM FIRST_BEAT` in the configuration";
  if (!detected) return "detecting the tempo...";
  if (!detected->found) return "no steady tempo detected: write `tempo BPM FIRST_BEAT` in the configuration";
  std::snprintf(text, sizeof text, "tempo %.*f (detected; write `%s` to keep it)", tempoDecimals(*detected),
                roundedTempo(*detected), detectedTempoLine(*detected).c_str());
  return text;
}
