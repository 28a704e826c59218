/*
 * Works out the timeline strip's layout as plain numbers for the code that draws it. packStripRows
 * gives each section a row; a StripView and StripGeometry together map times to pixel positions
 * and back, and hit-testing combines both mappings. zoomStrip changes the view in place, and the
 * mark, colour and label functions derive what is drawn along the axis and on each bar.
 */
#include "runtime/authoring/timeline_strip.h"

#include <algorithm>
#include <cmath>
#include <numeric>

int packStripRows(std::vector<StripSection>& sections) {
  std::vector<size_t> order(sections.size());
  std::iota(order.begin(), order.end(), 0);
  // Only an order of indices is sorted, so sections keep their places; stable sorting leaves equal
  // starts in timeline order.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return sections[a].start < sections[b].start; });
  std::vector<float> rowEnds;  // the end of each row's last section
  for (size_t i : order) {
    StripSection& s = sections[i];
    size_t row = 0;
    while (row < rowEnds.size() && rowEnds[row] > s.start) ++row;
    if (row == rowEnds.size()) rowEnds.push_back(s.end);
    // The max keeps a row's end from falling before a section's start when that section ends
    // before it starts.
    rowEnds[row] = std::max(s.end, s.start);
    s.row = static_cast<int>(row);
  }
  return static_cast<int>(rowEnds.size());
}

float stripTimeAt(const StripView& view, const StripGeometry& g, float x) {
  // Widths below a pixel count as one, so there is no division by zero.
  float width = g.width > 1.0f ? g.width : 1.0f;
  return view.start + (x - g.left) / width * (view.end - view.start);
}

float stripXAt(const StripView& view, const StripGeometry& g, float time) {
  float span = view.end - view.start;
  // A zero, negative or NaN span maps every time to the left edge.
  if (!(span > 0.0f)) return g.left;
  return g.left + (time - view.start) / span * g.width;
}

int stripRowAt(const StripGeometry& g, float y) {
  if (y < g.rowsTop || !(g.rowHeight > 0.0f)) return -1;
  // There is no lower limit: a row past the last simply matches no section.
  return static_cast<int>((y - g.rowsTop) / g.rowHeight);
}

int stripSectionAt(const std::vector<StripSection>& sections, const StripView& view, const StripGeometry& g, float x,
                   float y) {
  if (x < g.left || x >= g.left + g.width) return -1;
  int row = stripRowAt(g, y);
  float time = stripTimeAt(view, g, x);
  for (size_t i = 0; i < sections.size(); ++i) {
    const StripSection& s = sections[i];
    // Half-open, so a section ending at the time its successor starts does not claim it; the first
    // match wins.
    if (s.row == row && s.start <= time && time < s.end) return static_cast<int>(i);
  }
  return -1;
}

StripView wholeStrip(float total) { return {0.0f, total > 0.0f ? total : 1.0f}; }

void zoomStrip(StripView& view, float pointerTime, float notches, float total) {
  if (!(total > 0.0f)) total = 1.0f;
  float span = view.end - view.start;
  // Each notch in keeps 0.8 of the span: span 100 around pointer 50 in 0-100 gives span 80 and
  // start 50 - 50 x 0.8 = 10, so 10-90.
  float ratio = std::pow(0.8f, notches);
  // When total is under a second, the min wins and the span is less than 1 s.
  float newSpan = std::min(std::max(span * ratio, 1.0f), total);
  float start = pointerTime - (pointerTime - view.start) * (newSpan / span);
  // Shifts the view back inside 0..total, moving the pointer's time off the pointer only at the
  // ends.
  start = std::min(std::max(start, 0.0f), total - newSpan);
  view = {start, start + newSpan};
}

std::vector<StripMark> stripMarks(const StripView& view, const StripGeometry& g) {
  std::vector<StripMark> marks;
  float span = view.end - view.start;
  if (!(span > 0.0f)) return marks;
  float pixelsPerSecond = g.width / span;
  // Example: 600 pixels over 200 s is 3 pixels a second, too close, but 30 per ten seconds, so
  // step 10.
  float step = pixelsPerSecond >= 6.0f ? 1.0f : (pixelsPerSecond * 10.0f >= 6.0f ? 10.0f : 0.0f);
  if (step == 0.0f) return marks;
  for (float t = std::ceil(view.start / step) * step; t <= view.end; t += step) {
    // Rounded first, since adding step again and again drifts away from whole seconds before the
    // modulo.
    int second = static_cast<int>(std::lround(t));
    marks.push_back({t, second % 10 == 0});
  }
  return marks;
}

uint32_t codeColour(const std::string& code) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (unsigned char c : code) hash = (hash ^ c) * 16777619u;
  // A hue from the hash at fixed saturation and value, so every bar reads on dark.
  float hue = static_cast<float>(hash % 360u) / 60.0f;
  float x = 1.0f - std::fabs(std::fmod(hue, 2.0f) - 1.0f);
  float rgb[3] = {0, 0, 0};
  int sextant = static_cast<int>(hue);
  const int order[6][3] = {{0, 1, 2}, {1, 0, 2}, {1, 2, 0}, {2, 1, 0}, {2, 0, 1}, {0, 2, 1}};
  // The strongest channel 1, the middle one x, the weakest 0, then lifted.
  rgb[order[sextant][0]] = 1.0f;
  rgb[order[sextant][1]] = x;
  // Channels are lifted into 0.35..0.9: 0 gives lround(89.25) = 89 and 1 gives lround(229.5) =
  // 230.
  auto byte = [](float v) { return static_cast<uint32_t>(std::lround((0.35f + 0.55f * v) * 255.0f)); };
  // Red in the low byte and alpha in the high one.
  return byte(rgb[0]) | byte(rgb[1]) << 8 | byte(rgb[2]) << 16 | 0xff000000u;
}

std::vector<BeatMark> beatMarks(const BeatGrid& grid, const StripView& view, const StripGeometry& g) {
  std::vector<BeatMark> marks;
  if (!(grid.tempo > 0.0f) || grid.beatsPerBar < 1 || !(view.end > view.start)) return marks;
  double beat = 60.0 / grid.tempo;
  // Example: 120 beats a minute is 0.5 s a beat; 800 pixels over 100 s gives 4 pixels a beat, so
  // with four beats a bar only bars are marked, 16 pixels apart.
  double pixelsPerBeat = g.width / (view.end - view.start) * beat;
  int step = pixelsPerBeat >= 6.0 ? 1 : pixelsPerBeat * grid.beatsPerBar >= 4.0 ? grid.beatsPerBar : 0;
  if (step == 0) return marks;
  long first = static_cast<long>(std::ceil((view.start - grid.firstBeat) / beat));
  long last = static_cast<long>(std::floor((view.end - grid.firstBeat) / beat));
  for (long k = first; k <= last; ++k) {
    // Kept non-negative for beats before firstBeat: k = -1 with four beats a bar gives 3, not -1.
    long inBar = ((k % grid.beatsPerBar) + grid.beatsPerBar) % grid.beatsPerBar;
    if (step > 1 && inBar != 0) continue;
    marks.push_back({static_cast<float>(grid.firstBeat + k * beat), inBar == 0});
  }
  return marks;
}

std::string fittedLabel(const std::string& file, float room, float (*width)(const std::string& text)) {
  if (width(file) <= room) return file;
  // With no slash find_last_of gives npos, and npos + 1 is 0, so the whole file is kept.
  std::string label = file.substr(file.find_last_of('/') + 1);
  while (!label.empty() && width(label) > room) label.pop_back();
  return label.size() >= 2 ? label : "";
}
