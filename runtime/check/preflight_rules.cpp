/*
 * Divides the timeline into scenes at the distinct start times of sections that play. Each
 * measured frame is folded into its scene's maxima, minima and sums, and at the end those figures
 * are judged against the rules. A scene runs from its start to the next distinct start, and the
 * last scene ends at the latest end among playing sections. A section that outlasts the next start
 * therefore adds no name to the scenes after its own.
 */
#include "runtime/check/preflight_rules.h"

#include <algorithm>
#include <cstdio>

namespace {

// "fx/tentacle.txt" -> "tentacle"
std::string shortName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  // A leading dot is not an extension: ".glow" stays whole, while "fx/a.b.txt" gives "a.b".
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string percent(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %%", share * 100.0);
  return text;
}

}  // namespace

std::vector<PreflightScene> preflightScenes(const std::vector<TimelineSection>& sections) {
  std::vector<float> starts;
  float last = 0.0f;
  for (const TimelineSection& s : sections) {
    // A section whose end is not after its start never plays and makes no scene; the negated test
    // also drops NaN times.
    if (!(s.end > s.start)) continue;
    starts.push_back(s.start);
    last = std::max(last, s.end);
  }
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  std::vector<PreflightScene> scenes;
  for (size_t i = 0; i < starts.size(); ++i) {
    PreflightScene scene;
    scene.start = starts[i];
    // Starts 0, 10 and 25 with a latest end of 40 give the scenes 0-10, 10-25 and 25-40.
    scene.end = i + 1 < starts.size() ? starts[i + 1] : last;
    for (const TimelineSection& s : sections) {
      if (s.start != scene.start || !(s.end > s.start)) continue;
      // The scene's line is the smallest timeline line among the sections starting at its time.
      if (scene.line == 0 || s.line < scene.line) scene.line = s.line;
      std::string name = shortName(s.name);
      // The test is for a substring, so a name already contained in a longer listed name, such as
      // "glow" after "afterglow", is not added.
      if (scene.names.find(name) == std::string::npos) scene.names += (scene.names.empty() ? "" : ", ") + name;
    }
    scenes.push_back(scene);
  }
  return scenes;
}

int sceneAt(const std::vector<PreflightScene>& scenes, double t) {
  int found = -1;
  for (size_t i = 0; i < scenes.size(); ++i) {
    // Built scenes have distinct, sorted starts and do not overlap, so at most one matches; -1
    // means none does.
    if (scenes[i].start <= t && t < scenes[i].end) found = static_cast<int>(i);
  }
  return found;
}

void addSceneFrame(PreflightScene& scene, const PreflightRules& rules, double t, const PictureFigures& f,
                   double change) {
  // Frames within edgeSeconds of either end are not judged: with 0.5 s and a 10-20 s scene, only
  // 10.5 <= t < 19.5 counts.
  if (t < scene.start + rules.edgeSeconds || t >= scene.end - rules.edgeSeconds) return;
  ++scene.frames;
  if (f.clipped > scene.clippedMax) {
    scene.clippedMax = f.clipped;
    scene.clippedMaxTime = t;
  }
  if (f.subject < scene.subjectMin) {
    scene.subjectMin = f.subject;
    scene.subjectMinTime = t;
  }
  if (f.meanLuma < scene.lumaMin) {
    scene.lumaMin = f.meanLuma;
    scene.lumaMinTime = t;
  }
  scene.lumaSum += f.meanLuma;
  if (change >= 0.0) {
    scene.changeSum += change;
    ++scene.changes;
  }
}

double changePerSecond(const PreflightScene& scene, const PreflightRules& rules) {
  // The mean change per frame times fps gives the change per second: 0.002 a frame at 60 fps is
  // 0.12 a second.
  return scene.changes > 0 ? scene.changeSum / scene.changes * rules.fps : 0.0;
}

std::vector<RuleBreak> sceneBreaks(const PreflightScene& scene, const PreflightRules& rules) {
  std::vector<RuleBreak> breaks;
  // A scene with no judged frames, or one shorter than shortestJudged, raises nothing.
  if (scene.frames == 0 || scene.end - scene.start < rules.shortestJudged) return breaks;
  if (scene.clippedMax > rules.maxClipped) {
    breaks.push_back({scene.clippedMaxTime, "clipped",
                      percent(scene.clippedMax) + " of the frame clipped to white (at most " +
                          percent(rules.maxClipped) + ")"});
  }
  if (scene.subjectMin < rules.minSubject) {
    breaks.push_back({scene.subjectMinTime, "no-subject",
                      "only " + percent(scene.subjectMin) + " of the frame stands out from its median (at least " +
                          percent(rules.minSubject) + ")"});
  }
  if (scene.lumaMin < rules.minLuma) {
    char text[128];
    std::snprintf(text, sizeof text, "the frame's mean luma is %.3f (at least %.3f): too dark to read", scene.lumaMin,
                  rules.minLuma);
    breaks.push_back({scene.lumaMinTime, "dark", text});
  }
  const double change = changePerSecond(scene, rules);
  if (scene.changes > 0 && change < rules.minChangePerSecond) {
    char text[160];
    std::snprintf(text, sizeof text, "the picture hardly moves: mean luma change %.4f a second (at least %.4f)",
                  change, rules.minChangePerSecond);
    // Stillness belongs to no single frame, so the break is placed at the scene's first judged
    // time.
    breaks.push_back({scene.start + rules.edgeSeconds, "still", text});
  }
  return breaks;
}
