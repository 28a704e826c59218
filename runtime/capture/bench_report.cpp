/*
 * Turns the benchmark's collected timing series into text: a fixed-width time table, a pixel table
 * and a CSV. benchRows pairs figures.instances with effects.timeline by index and makes one Row
 * for each instance that rendered at least once. It then appends fixed rows for clear, present and
 * the whole frame. Each output function rebuilds those rows and formats them into a 512-byte line
 * buffer. Per-frame figures divide the summed values by the frame count, and fragment counts also
 * divide by the frame's pixels. Unknown counts travel as negative values and print as "-" or an
 * empty field.
 */
#include "runtime/capture/bench_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/framework/effects.h"

double meanOf(const std::vector<double>& values) {
  if (values.empty()) return 0.0;
  double sum = 0.0;
  for (double v : values) sum += v;
  return sum / static_cast<double>(values.size());
}

// Takes the series by value because it sorts it. Nearest rank: 20 values give ceil(19) = 19, index
// 18; one value gives ceil(0.95) = 1, index 0.
double percentile95Of(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  size_t rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(values.size())));
  return values[std::max<size_t>(rank, 1) - 1];
}

namespace {

struct Row {
  std::string file;
  std::string code;
  size_t frames;
  double mean;
  double p95;
  double script;  // mean per frame
  // Per frame: fragments as multiples of the frame's pixels (below 0: not
  // known), full-target passes, copies.
  double shaded;
  double passed;
  double passes;
  double copies;
};

// A multiple of the frame's pixels, or unknown when the driver did not count.
std::string multiple(double value, const char* format, const char* unknown) {
  if (value < 0.0) return unknown;
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

Row makeRow(const std::string& file, const std::string& code, const TimingSeries& s, double framePixels) {
  // An empty series divides by 1 instead of 0, so its per-frame figures come out as 0 rather than
  // NaN.
  const double frames = s.milliseconds.empty() ? 1.0 : static_cast<double>(s.milliseconds.size());
  const FragmentCounts& f = s.drawn.fragments;
  // Example: 2.4e8 shaded fragments over 120 frames at 1920x1080 gives 2e6 / 2073600 ≈ 0.96 of the
  // frame's pixels. A zero pixel count is taken as 1 so the division stays finite.
  const double pixels = framePixels > 0.0 ? framePixels : 1.0;
  return {file,
          code,
          s.milliseconds.size(),
          meanOf(s.milliseconds),
          percentile95Of(s.milliseconds),
          s.scriptMilliseconds / frames,
          f.known ? f.shaded / frames / pixels : -1.0,
          f.known ? f.passed / frames / pixels : -1.0,
          static_cast<double>(s.drawn.draws.fullTargetPasses) / frames,
          static_cast<double>(s.drawn.draws.copies) / frames};
}

std::vector<Row> benchRows(const BenchFigures& f) {
  std::vector<Row> rows;
  // Stops at the shorter vector; slot i of instances holds the figures of timeline entry i.
  for (size_t i = 0; i < f.instances.size() && i < effects.timeline.size(); ++i) {
    const TimingSeries& s = f.instances[i];
    if (s.milliseconds.empty()) continue;
    const Effect& e = *effects.timeline[i];
    rows.push_back(makeRow(e.script.effectName, e.code, s, f.framePixels));
  }
  // The fixed rows have no code, and their script column is forced to 0 whatever their series
  // holds.
  auto fixed = [&rows, &f](const char* name, const TimingSeries& s) {
    rows.push_back(makeRow(name, "", s, f.framePixels));
    rows.back().script = 0.0;
  };
  fixed("(clear)", f.clear);
  fixed("(present)", f.present);
  fixed("(frame)", f.frame);
  return rows;
}

}  // namespace

std::string benchTable(const BenchFigures& f) {
  std::string out;
  char line[512];
  std::snprintf(line, sizeof line, "%-32s %-14s %7s %9s %9s %10s\n", "effect", "code", "frames", "mean ms", "p95 ms",
                "script ms");
  out += line;
  for (const Row& r : benchRows(f)) {
    std::snprintf(line, sizeof line, "%-32s %-14s %7zu %9.3f %9.3f %10.3f\n", r.file.c_str(), r.code.c_str(), r.frames,
                  r.mean, r.p95, r.script);
    out += line;
  }
  double frameMean = meanOf(f.frame.milliseconds);
  // Frames per second come from the mean frame time: 16.667 ms gives 60.0, and an empty frame
  // series prints 0.
  std::snprintf(line, sizeof line, "%.1f frames per second\n", frameMean > 0.0 ? 1000.0 / frameMean : 0.0);
  out += line;
  return out;
}

std::string pixelTable(const BenchFigures& f) {
  std::string out;
  char line[512];
  std::snprintf(line, sizeof line, "where the pixels go, per frame (x: fragments over the frame's %.0f pixels)\n",
                f.framePixels);
  out += line;
  std::snprintf(line, sizeof line, "%-32s %-14s %9s %9s %8s %8s\n", "effect", "code", "shaded x", "passed x", "passes",
                "copies");
  out += line;
  for (const Row& r : benchRows(f)) {
    std::snprintf(line, sizeof line, "%-32s %-14s %9s %9s %8.1f %8.1f\n", r.file.c_str(), r.code.c_str(),
                  multiple(r.shaded, "%.2f", "-").c_str(), multiple(r.passed, "%.2f", "-").c_str(), r.passes, r.copies);
    out += line;
  }
  return out;
}

namespace {

// A CSV field, quoted, with inner quotes doubled.
std::string csvField(const std::string& text) {
  std::string out = "\"";
  // Example: a"b becomes "a""b".
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

std::string benchCsv(const BenchFigures& f) {
  std::string out = "effect,code,frames,mean_ms,p95_ms,script_ms,shaded_x,passed_x,passes,copies\n";
  char line[512];
  for (const Row& r : benchRows(f)) {
    // The line starts at the frames column. The two quoted text fields are put in front of it
    // below, and unknown fragment multiples leave empty fields.
    std::snprintf(line, sizeof line, ",%zu,%.4f,%.4f,%.4f,%s,%s,%.2f,%.2f\n", r.frames, r.mean, r.p95, r.script,
                  multiple(r.shaded, "%.4f", "").c_str(), multiple(r.passed, "%.4f", "").c_str(), r.passes, r.copies);
    out += csvField(r.file) + "," + csvField(r.code) + line;
  }
  return out;
}
