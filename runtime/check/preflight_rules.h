// The preflight's scenes and rules, without GL: what a scene is, its figures
// over its frames, and which figures break a rule.
#pragma once

#include <string>
#include <vector>

#include "runtime/check/picture_health.h"
#include "runtime/files/text_readers.h"

// Rules, calibrated on the sample production (docs/authoring.md gives the figures).
struct PreflightRules {
  double maxClipped = 0.08;  // in any frame
  double minSubject = 0.02;  // in every frame
  double minLuma = 0.0;      // the mean luma of every frame
  // The scene's mean frame-to-frame change, per second of the run, so that
  // the rule holds at any frame rate.
  double minChangePerSecond = 0.02;
  int fps = 10;
  double edgeSeconds = 1.0;  // left out at each end of a scene (the crossfades)
  // Shorter scenes are transitions (a fade to black at the end): their
  // figures are shown, but no rule judges them.
  double shortestJudged = 4.0;
};

// A scene: from one distinct start time of the timeline to the next (the
// last one to the last end). It is named by the lines that start there.
struct PreflightScene {
  float start = 0.0f;
  float end = 0.0f;
  int line = 0;        // the first timeline line starting at start
  std::string names;   // their descriptions, short: "backdrop, tentacle, glow"
  long frames = 0;     // measured ones, inside the edges
  double clippedMax = 0.0, clippedMaxTime = 0.0;
  double subjectMin = 1.0, subjectMinTime = 0.0;
  double lumaMin = 1.0, lumaMinTime = 0.0;
  double lumaSum = 0.0;
  double changeSum = 0.0;
  long changes = 0;
};

std::vector<PreflightScene> preflightScenes(const std::vector<TimelineSection>& sections);

// The scene showing time t (the latest start at or before it); -1 for none.
int sceneAt(const std::vector<PreflightScene>& scenes, double t);

// Adds one frame's figures (change < 0: no previous frame to compare) when t
// lies inside the scene's edges.
void addSceneFrame(PreflightScene& scene, const PreflightRules& rules, double t, const PictureFigures& f,
                   double change);

// The scene's mean luma change a second: the mean change from one frame to
// the next times the frame rate. 0 before two frames were measured.
double changePerSecond(const PreflightScene& scene, const PreflightRules& rules);

struct RuleBreak {
  double time = 0.0;
  std::string kind;     // "clipped", "no-subject", "dark", "still"
  std::string message;
};

std::vector<RuleBreak> sceneBreaks(const PreflightScene& scene, const PreflightRules& rules);
