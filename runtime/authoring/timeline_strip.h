// The timeline strip's layout without drawing: sections packed into rows, the
// time span the strip shows, pixels to times and back, the marks along the
// time axis, and a colour per effect code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/authoring/beat_grid.h"

// A timeline line as the strip shows it.
struct StripSection {
  std::string file;  // the description file
  std::string code;
  float start = 0.0f;
  float end = 0.0f;
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
  std::vector<float> params;
  int row = 0;  // set by packStripRows
  size_t index = 0;  // the section's place in the timeline
};

// Rows as few as the overlaps need: by start time, each section goes into the
// first row whose last section has ended (end <= start). Returns the row count.
int packStripRows(std::vector<StripSection>& sections);

// The time span across the strip's width, in seconds.
struct StripView {
  float start = 0.0f;
  float end = 0.0f;
};

// Where the strip lies in the window, in pixels.
struct StripGeometry {
  float left = 0.0f;
  float width = 1.0f;
  float rowsTop = 0.0f;  // the first row of bars
  float rowHeight = 16.0f;
};

float stripTimeAt(const StripView& view, const StripGeometry& g, float x);
float stripXAt(const StripView& view, const StripGeometry& g, float time);
// The row under y, or -1 above the first.
int stripRowAt(const StripGeometry& g, float y);
// The section drawn at (x, y), or -1.
int stripSectionAt(const std::vector<StripSection>& sections, const StripView& view, const StripGeometry& g, float x,
                   float y);

// The whole production, 0 to total seconds.
StripView wholeStrip(float total);
// Mouse-wheel notches (positive: in) around pointerTime, which stays under the
// pointer; the span stays within 0..total and at least 1 s long.
void zoomStrip(StripView& view, float pointerTime, float notches, float total);

struct StripMark {
  float time = 0.0f;
  bool tenSeconds = false;  // a labelled mark
};
// A mark every second where seconds are at least 6 pixels apart, and every ten
// seconds where those are; none where even they would crowd.
std::vector<StripMark> stripMarks(const StripView& view, const StripGeometry& g);

struct BeatMark {
  float time = 0.0f;
  bool bar = false;  // the bar's first beat
};
// The beats across the view where they are at least 6 pixels apart, else the
// bars alone where those are 4 apart (beats fade out when zoomed far out); none beyond.
std::vector<BeatMark> beatMarks(const BeatGrid& grid, const StripView& view, const StripGeometry& g);

// A section's label in room pixels: its file, else the file's name without
// its folder, cut at the last whole letter that fits; "" below two letters.
std::string fittedLabel(const std::string& file, float room, float (*width)(const std::string& text));

// A steady colour for an effect code, 0xAABBGGRR (ImGui's order), fully opaque.
uint32_t codeColour(const std::string& code);
