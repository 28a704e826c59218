/*
 * Hooks the preflight into a headless run. startPreflight installs three hooks: the variable read
 * sink turns failed script reads into problems, the fatal handler prints what was found and exits
 * 1, and the frame watch measures each drawn frame. All three share the file-wide PreflightState,
 * whose time tells whether a problem came at set-up or at a frame. finishPreflight removes the
 * hooks, judges each scene against the rules, prints the scene table and the problems, and turns
 * the error count into the exit status.
 */
#include "runtime/check/preflight.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "effects/framework/effects.h"
#include "mesh/mesh.h"
#include "render/material.h"
#include "runtime/capture/capture.h"
#include "runtime/capture/frame_output.h"
#include "runtime/check/check_report.h"
#include "runtime/check/preflight_rules.h"
#include "runtime/files/fatal.h"
#include "script/script.h"

namespace {

struct PreflightState {
  std::string timelineFile;
  std::vector<TimelineSection> sections;
  std::vector<PreflightScene> scenes;
  PreflightRules rules;
  bool json = false;
  double time = -1.0;  // of the frame being drawn; below 0 while the production loads
  std::set<std::string> told;     // problems already reported, by key
  std::vector<uint8_t> previous;  // the last frame's picture
  Mesh emptyMesh;
  Material emptyMaterial;
  VariableReadSink sink;
};

PreflightState preflight;

// Time stays below 0 from startPreflight until frameBegins first sets a frame's time.
std::string when() {
  if (preflight.time < 0.0) return "at set-up";
  char text[32];
  std::snprintf(text, sizeof text, "at %.2f s", preflight.time);
  return text;
}

// "timeline.txt:27" for the instance, or its description alone at set-up.
std::string sectionText(const ScriptContext& ctx) {
  // A script with no timeline effect has no timeline line to give, so only its name is shown.
  const Effect* effect = effectOfScript(ctx);
  if (!effect) return ctx.effectName;
  return ctx.effectName + " (" + preflight.timelineFile + ":" + std::to_string(effect->section.line) + ")";
}

// Once per instance, variable and kind: the first time it happens.
bool firstTime(const ScriptContext& ctx, const std::string& name, const char* kind) {
  // The key begins with the context's address, so two instances of one description are told apart;
  // 32 bytes hold the address text and a space.
  char key[32];
  std::snprintf(key, sizeof key, "%p ", static_cast<const void*>(&ctx));
  return preflight.told.insert(key + name + " " + kind).second;
}

void toldRead(const VariableRead& r) {
  // Found reads need nothing and are the usual case, so they leave before any string work.
  if (r.outcome == ReadOutcome::found) return;
  const std::string& name = *r.name;
  const ScriptContext& ctx = *r.ctx;
  std::string what;
  const char* kind = "runtime-error";
  switch (r.outcome) {
    case ReadOutcome::missing:
      what = "variable '" + name + "' not found (read as " + r.kind + ")";
      break;
    case ReadOutcome::wrongType:
      what = "'" + name + "' is " + typeKeyword(r.variable->type) + ", but is read as " + r.kind;
      break;
    case ReadOutcome::badIndex:
      what = "item " + std::to_string(r.index) + " of '" + name + "' read, which it does not have (index out of range)";
      break;
    case ReadOutcome::found:
      return;
  }
  // Once an instance reads past its arrays it reads past every one of them:
  // the first name stands for the rest.
  if (!firstTime(ctx, r.outcome == ReadOutcome::badIndex ? "item " + std::to_string(r.index) : name, kind)) return;
  // The problem points at the declaration when the variable exists and has a line; a missing
  // variable gets an empty place.
  SourcePlace at = r.variable && r.variable->declaredAt.line > 0 ? r.variable->declaredAt : SourcePlace{};
  addProblem(ctx.effectName, at, true, kind, when() + ", " + sectionText(ctx) + ": " + what);
}

// Float storage of every variable an active instance declared.
void findBadNumbers() {
  // Only instances active at the frame's time are checked. A variable reports at most once,
  // through firstTime, and the break stops at its first non-finite value.
  for (const std::unique_ptr<Effect>& e : effects.timeline) {
    if (!activeAt(*e, preflight.time)) continue;
    for (const std::unique_ptr<Variable>& v : e->script.declared) {
      if (v->isAlias || v->floatStorage.empty()) continue;
      for (float value : v->floatStorage) {
        if (std::isfinite(value)) continue;
        if (firstTime(e->script, v->name, "nan-variable")) {
          addProblem(e->script.effectName, v->declaredAt, true, "nan-variable",
                     when() + ", " + sectionText(e->script) + ": the variable '" + v->name + "' is " +
                         (std::isnan(value) ? "NaN" : "infinite") + " (first time)");
        }
        break;
      }
    }
  }
}

// The time is set before drawing, so failed reads during the frame are reported with that frame's
// time.
void frameBegins(double time) { preflight.time = time; }

void frameDrawn(double time, const FramePicture& picture) {
  preflight.time = time;
  findBadNumbers();
  PictureFigures figures = measurePicture(picture.rgb, picture.width, picture.height);
  // -1 marks the first frame, which has nothing to compare with; addSceneFrame counts a change
  // only when it is 0 or more.
  double change = preflight.previous.empty() ? -1.0 : frameChange(preflight.previous, picture.rgb);
  preflight.previous = picture.rgb;
  // Frames outside every scene, i.e. before the first start or at or after the last end, add to no
  // scene.
  int scene = sceneAt(preflight.scenes, time);
  if (scene >= 0) addSceneFrame(preflight.scenes[scene], preflight.rules, time, figures, change);
}

void printScenes() {
  if (preflight.json) {
    for (const PreflightScene& s : preflight.scenes) {
      double change = changePerSecond(s, preflight.rules);
      // One JSON line per scene; a scene with no frames prints 0 for mean, least luma and least
      // subject instead of dividing by zero.
      std::printf("{\"scene\":\"%s\",\"file\":\"%s\",\"line\":%d,\"start\":%.2f,\"end\":%.2f,\"frames\":%ld,"
                  "\"clippedMax\":%.4f,\"lumaMean\":%.4f,\"lumaMin\":%.4f,\"subjectMin\":%.4f,\"changePerSecond\":%.5f}\n",
                  s.names.c_str(), preflight.timelineFile.c_str(), s.line, static_cast<double>(s.start),
                  static_cast<double>(s.end), s.frames, s.clippedMax, s.frames ? s.lumaSum / s.frames : 0.0,
                  s.frames ? s.lumaMin : 0.0, s.frames ? s.subjectMin : 0.0, change);
    }
    return;
  }
  std::printf("%-34s %7s %7s %6s %8s %6s %6s %8s %9s\n", "scene (timeline line: descriptions)", "from", "to", "frames",
              "clipped", "luma", "min", "subject", "change");
  for (const PreflightScene& s : preflight.scenes) {
    std::string name = std::to_string(s.line) + ": " + s.names;
    // Names longer than 34 characters are cut to 31 plus "..." so the columns line up.
    if (name.size() > 34) name = name.substr(0, 31) + "...";
    // A scene with no judged frames shows only its times and a dash.
    if (s.frames == 0) {
      std::printf("%-34s %7.2f %7.2f %6s\n", name.c_str(), static_cast<double>(s.start), static_cast<double>(s.end),
                  "-");
      continue;
    }
    double change = changePerSecond(s, preflight.rules);
    std::printf("%-34s %7.2f %7.2f %6ld %7.1f%% %6.3f %6.3f %7.1f%% %9.5f\n", name.c_str(),
                static_cast<double>(s.start), static_cast<double>(s.end), s.frames, s.clippedMax * 100.0,
                s.lumaSum / s.frames, s.lumaMin, s.subjectMin * 100.0, change);
  }
  std::printf("(clipped: the most in one frame; luma: mean and least frame mean; subject: the least in one frame; "
              "change: mean luma change a second)\n");
}

void addRuleBreaks() {
  for (const PreflightScene& s : preflight.scenes) {
    for (const RuleBreak& b : sceneBreaks(s, preflight.rules)) {
      char at[64];
      std::snprintf(at, sizeof at, "at %.2f s, scene %.2f-%.2f s (", b.time, static_cast<double>(s.start),
                    static_cast<double>(s.end));
      // Each break becomes an error placed at the scene's first timeline line, column 0, with the
      // break's own time in the message.
      addProblem(preflight.timelineFile, {s.line, 0}, true, b.kind.c_str(), at + s.names + "): " + b.message);
    }
  }
}

// An effect that ends the run ends the preflight too, with what was found.
[[noreturn]] void endPreflightOnFatal(const char*, const char* text, int) {
  std::string message = text;
  // Newlines become spaces, so the fatal message stays on one report line.
  for (char& c : message) c = c == '\n' ? ' ' : c;
  addProblem(preflight.timelineFile, {}, true, "fatal", when() + ": the run ends here: " + message);
  // Prints in the same order as finishPreflight, then ends at once; nothing after the fatal point
  // runs.
  printScenes();
  printProblems(preflight.json);
  std::_Exit(1);
}

}  // namespace

// Has to run before the production loads, so that set-up reads already go through the sink and
// report with "at set-up".
void startPreflight(const RunOptions& options, const std::string& timelinePath) {
  preflight.timelineFile = timelinePath;
  preflight.json = options.json;
  preflight.rules.fps = options.fps;
  DataBuffer data;
  readDataFile(timelinePath, data);
  preflight.sections = parseTimeline(data);
  preflight.scenes = preflightScenes(preflight.sections);
  addCheckedFile(timelinePath);
  // Each section's description counts as a checked file; a description named by two sections
  // counts once, since the set keeps each name once.
  for (const TimelineSection& s : preflight.sections) addCheckedFile(s.name);
  preflight.sink.told = toldRead;
  preflight.sink.emptyMesh = &preflight.emptyMesh;
  preflight.sink.emptyMaterial = &preflight.emptyMaterial;
  setVariableReadSink(&preflight.sink);
  setFatalHandler(endPreflightOnFatal);
  setFrameWatch({frameBegins, frameDrawn});
}

int finishPreflight(const RunOptions&) {
  // The hooks come off first, so what follows works only on the figures already collected.
  setFrameWatch({});
  setVariableReadSink(nullptr);
  setFatalHandler(nullptr);
  addRuleBreaks();
  printScenes();
  // Runtime errors, NaN variables, rule breaks and the problems added elsewhere all count; any one
  // of them gives exit status 1.
  return printProblems(preflight.json) > 0 ? 1 : 0;
}
