#include "runtime/check/check.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <tuple>

#include "effects/framework/effects.h"
#include "effects/framework/file_askers.h"
#include "effects/text.h"
#include "mesh/mesh.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "render/gpu.h"
#include "render/material.h"
#include "render/resources.h"
#include "render/targets.h"
#include "render/viewport.h"
#include "runtime/capture/capture.h"
#include "runtime/check/check_files.h"
#include "runtime/check/check_report.h"
#include "runtime/check/check_scripts.h"
#include "runtime/files/fatal.h"
#include "runtime/music/music.h"
#include "script/traps.h"

namespace {

// An effect that ends the run (a value it cannot draw with) ends the check
// too: what was found so far is printed, with this as the last error.
[[noreturn]] void endCheckOnFatal(const char*, const char* text, int) {
  std::string message = text;
  message = message.substr(0, message.find('\n'));
  if (check.reads.lastReader < check.reads.sections.size()) {
    const SectionCheck& s = check.reads.sections[check.reads.lastReader];
    addProblem(s.section.name, s.codePlace, true, "fatal",
               "the code '" + s.code + "' ends the run here: " + message + " (the check stops)", text);
  } else {
    addProblem("quorin", {}, true, "fatal", std::string(message) + " (the check stops)", text);
  }
  printProblems(check.reads.json);
  std::_Exit(1);
}

bool isBuiltinVariable(const std::string& name) {
  return name == "frame" || name == "time" || name == "timeStep" || name == "start" || name == "length" ||
         name == "end" || name == "textureOut" || name.rfind("paramIn", 0) == 0;
}

void noteUse(const std::string& code, const std::string& name, const char* kind) {
  if (isBuiltinVariable(name)) return;
  std::vector<VariableUse>& list = check.reads.uses[code];
  VariableUse* use = nullptr;
  for (VariableUse& u : list) use = u.name == name ? &u : use;
  if (!use) {
    list.push_back({name, kind});
    use = &list.back();
  }
  (check.reads.perFrame ? use->perFrame : use->atSetup) = true;
}

// The word of the play's "Missing variable" template for what was asked.
const char* templateWord(const std::string& kind) {
  if (kind == "int") return "int";
  if (kind == "float" || kind == "float/vec" || kind == "vec3") return "float";
  if (kind == "string/texture") return "texture";
  return kind.c_str();
}


// The check's record of the timeline section at index; past the end for none.
size_t sectionCheckAt(size_t timelineIndex) {
  for (size_t i = 0; i < check.reads.sections.size(); ++i) {
    const SectionCheck& s = check.reads.sections[i];
    if (!s.probe && s.section.index == timelineIndex) return i;
  }
  return check.reads.sections.size();
}

void toldRead(const VariableRead& r) {
  // An instance not in the timeline yet is the one whose set-up runs.
  const Effect* effect = effectOfScript(*r.ctx);
  size_t index = effect ? sectionCheckAt(effect->section.index) : check.reads.loading;
  if (index >= check.reads.sections.size()) return;
  check.reads.lastReader = index;
  const SectionCheck& s = check.reads.sections[index];
  const std::string& name = *r.name;
  noteUse(s.code, name, r.kind);
  if (s.probe) return;
  const std::string asked = readKindText(r.kind);
  switch (r.outcome) {
    case ReadOutcome::found:
      if (r.text) check.reads.textures.push_back({index, *r.text, r.variable});
      check.reads.found[r.ctx].insert(name);
      break;
    case ReadOutcome::missing: {
      AuthorLine line = missingVariableLine(*r.ctx, name, r.kind);
      addProblem(s.section.name, {line.line, line.column}, true, "missing-variable", line.message,
                 std::string("Missing variable  \n ") + templateWord(r.kind) + " " + name + "\n\n from\n " +
                     s.section.name + "\n\n");
      break;
    }
    case ReadOutcome::wrongType: {
      SourcePlace at = r.variable->declaredAt.line > 0 ? r.variable->declaredAt : s.codePlace;
      addProblem(s.section.name, at, true, "variable-type",
                 "'" + name + "' is " + typeKeyword(r.variable->type) + ", but the code '" + s.code + "' reads it as " +
                     asked + ": a play leaves the effect's own value in its place, unchanged by the script");
      break;
    }
    case ReadOutcome::badIndex: {
      SourcePlace at = r.variable->declaredAt.line > 0 ? r.variable->declaredAt : s.codePlace;
      addProblem(s.section.name, at, true, "variable-index",
                 "the code '" + s.code + "' reads item " + std::to_string(r.index) + " of '" + name +
                     "', which does not have it (a play ends with \"Index out of range\")");
      break;
    }
  }
}

void lookedUp(const ScriptContext& ctx, const std::string& name) { check.reads.found[&ctx].insert(name); }

// A headless window with a GL context at the configured size.
// The check draws to learn what the effects read, not to look at: the
// smallest frame keeps every read and leaves the software rasteriser little
// to fill.
constexpr int checkFrameWidth = 64;
constexpr int checkFrameHeight = 64;

bool openCheckWindow() {
  platform::forceHeadless();
  if (!platform::initVideo()) return false;
  platform::WindowRequest request{checkFrameWidth, checkFrameHeight, false, false, windowCaption};
  if (platform::openWindow(request) != platform::WindowResult::ok) return false;
  setFrameSize(checkFrameWidth, checkFrameHeight);
  initGpu();
  createStandardTargets();
  installResourceLoaders();
  loadEffects("");  // the off-screen targets, as for every play
  check.missingGlyphs = loadTextGlyphs();  // before any text section's set-up, which would tell them on stderr
  return true;
}

void closeCheckWindow() {
  effects.timeline.clear();
  check.reads.probes.clear();
  deleteAllTextures();
  platform::shutdownVideo();
}

void probeCode(const std::string& code);

// The places problems were reported at so far, for steps that say nothing
// where an earlier problem already stands.
using PlaceKey = std::tuple<std::string, int, int>;
std::set<PlaceKey> problemPlaces() {
  std::set<PlaceKey> places;
  for (const CheckProblem& p : check.problems) places.insert({p.file, p.place.line, p.place.column});
  return places;
}

bool hasProblemAt(const std::set<PlaceKey>& places, const std::string& file, SourcePlace at) {
  return places.count({file, at.line, at.column}) > 0;
}

void reportTraps(const std::string& file, std::string_view body) {
  std::vector<ScriptTrap> traps = findScriptTraps(body);
  if (traps.empty()) return;
  std::vector<size_t> lineStarts = lineStartsOf(body);
  const std::set<PlaceKey> places = problemPlaces();
  for (const ScriptTrap& t : traps) {
    SourcePlace at = placeInLines(body, lineStarts, t.offset, bodyFirstLine);
    if (hasProblemAt(places, file, at)) continue;  // the parse error it caused already says so
    addProblem(file, at, false,
               t.kind == ScriptTrap::missingSemicolon ? "missing-semicolon" : "minus-after-operator", t.message);
  }
}

// A declaration that no statement reads and no effect read on the frames
// drawn: a misspelt name, or one the code never asks for.
void checkUnusedVariables() {
  std::set<std::string> codes;
  for (const SectionCheck& s : check.reads.sections) {
    if (s.loaded) codes.insert(s.code);
  }
  for (const std::string& code : codes) probeCode(code);
  const std::set<PlaceKey> places = problemPlaces();
  for (const auto& effect : effects.timeline) {
    size_t index = sectionCheckAt(effect->section.index);
    if (index >= check.reads.sections.size()) continue;
    const SectionCheck& s = check.reads.sections[index];
    if (s.probe) continue;
    std::set<std::string> used = check.reads.found[&effect->script];
    for (const std::string& name : namesStatementsRead(effect->script)) used.insert(name);
    for (const VariableUse& u : check.reads.uses[s.code]) used.insert(u.name);
    for (const auto& v : effect->script.declared) {
      if (v->declaredAt.line <= 0 || v->isAlias || used.count(v->name)) continue;
      if (hasProblemAt(places, s.section.name, v->declaredAt)) continue;  // a misspelling, told as such
      addProblem(s.section.name, v->declaredAt, false, "unused-variable",
                 "'" + v->name + "' is declared but no statement uses it and the code '" + s.code + "' does not read it");
    }
  }
}

// A section that starts at or after the production's end never plays.
void checkSectionsPlay(const ProductionFiles& production) {
  for (const TimelineSection& section : production.sections) {
    if (section.start < demoLastTime) continue;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", section.start);
    addProblem(production.timelineFile, {section.line, 0}, false, "after-end",
               std::string("'") + section.name + "' starts at " + seconds + " s, at or after the production's end (" +
                   std::to_string(static_cast<int>(demoLastTime)) + " s): it never plays");
  }
}

// Reads every description, checks its header and finds its parse errors;
// all before any window or GL context exists.
void checkDescriptions(const ProductionFiles& production) {
  for (const TimelineSection& section : production.sections) {
    setFileAsker({production.timelineFile, {section.line, 0}, "", ""});
    DataBuffer description;
    readDataFile(section.name, description);
    SectionCheck s;
    s.section = section;
    size_t bodyOffset = 0;
    if (!checkDescriptionHeader(section, description, s.code, s.codePlace, bodyOffset)) continue;
    std::string_view body(reinterpret_cast<const char*>(description.data()) + bodyOffset,
                          description.size() - bodyOffset);
    s.failedChunks = findParseErrors(section, body);
    reportTraps(section.name, body);
    check.reads.sections.push_back(s);
  }
}

void loadSections(const ProductionFiles& production) {
  for (size_t i = 0; i < check.reads.sections.size(); ++i) {
    SectionCheck& s = check.reads.sections[i];
    setFileAsker({s.section.name, s.codePlace, ", read by the code '" + s.code + "'", s.section.name});
    check.reads.loading = i;
    std::unique_ptr<Effect> effect = loadEffect(s.section, s.failedChunks);
    if (!effect) continue;
    s.loaded = true;
    effects.timeline.push_back(std::move(effect));
  }
  setFileAsker({});
  (void)production;
}

// One frame at the start of every section that plays, with whatever else is
// active then, as a play would draw it.
void renderSectionStarts() {
  check.reads.perFrame = true;
  // Primitives are discarded before rasterisation: only the reads matter.
  glEnable(GL_RASTERIZER_DISCARD);
  for (const SectionCheck& s : check.reads.sections) {
    if (!s.loaded || !(s.section.end > s.section.start)) continue;
    clearDemoFrame();
    renderActiveEffects(s.section.start, 1.0f / 60.0f);
  }
  glFinish();
  glDisable(GL_RASTERIZER_DISCARD);
}

bool missingFileOnLine(const std::string& file, int line) {
  for (const CheckProblem& p : check.problems) {
    if (p.kind == "missing-file" && p.file == file && p.place.line == line) return true;
  }
  return false;
}

void checkTextureNames() {
  for (const TextureRead& t : check.reads.textures) {
    if (t.name.empty() || findTexture(t.name)) continue;
    const SectionCheck& s = check.reads.sections[t.section];
    SourcePlace at = t.variable && t.variable->declaredAt.line > 0 ? t.variable->declaredAt : s.codePlace;
    // The statement that makes it names a file reported not found: one problem, one line.
    if (check.missingFiles.count(t.name) || missingFileOnLine(s.section.name, at.line)) continue;
    addProblem(s.section.name, at, false, "texture-name",
               "the texture '" + t.name + "' is used by the code '" + s.code +
                   "', but nothing makes it (textureLoad, textureMake, or an in or out name of the timeline)");
  }
}

void checkGlyphs() {
  if (check.missingGlyphs.empty()) return;
  for (const SectionCheck& s : check.reads.sections) {
    if (s.code != "text") continue;
    addProblem(s.section.name, s.codePlace, true, "missing-file",
               std::to_string(check.missingGlyphs.size()) + " glyph mesh files of the text effect not found (the first: '" +
                   check.missingGlyphs.front() + "')");
    return;
  }
}

void checkMusic(const ProductionFiles& production) {
  if (!production.settings.musicEnabled) return;
  setFileAsker({production.configFile.empty() ? "demo.qrn" : production.configFile, {}, " (the music, 'music 1')", ""});
  DataBuffer mp3;
  readDataFile(musicFileName, mp3);
}

// A bare instance of the code, set up and drawn once with a script that
// declares nothing: what the code can read (missing numbers read as 1, so a
// switch such as setCamera turns on what it guards). Its reads are noted
// under the code, never reported.
void probeCode(const std::string& code) {
  SectionCheck sc;
  sc.code = code;
  sc.section.name = "(" + code + ")";
  sc.section.end = 1.0f;
  sc.probe = true;
  check.reads.sections.push_back(sc);
  std::unique_ptr<Effect> effect = createEffect(code);
  effect->code = code;
  initEffectScript(effect->script, sc.section);
  effect->script.code = code;
  effect->section = sc.section;
  const size_t before = check.reads.loading;
  const bool readOne = check.reads.sink->missingNumbersReadOne;
  check.reads.sink->missingNumbersReadOne = true;
  const bool wasPerFrame = check.reads.perFrame;
  check.reads.loading = check.reads.sections.size() - 1;
  check.reads.perFrame = false;
  const int savedStderr = platform::silenceStderr();
  const size_t problemsBefore = check.problems.size();  // its files are the code's defaults, not the author's
  effect->setup();
  check.reads.perFrame = true;
  clearDemoFrame();
  glEnable(GL_RASTERIZER_DISCARD);
  renderEffectFrame(*effect, 0.5f, 1.0f / 60.0f);
  glDisable(GL_RASTERIZER_DISCARD);
  platform::restoreStderr(savedStderr);
  check.problems.resize(problemsBefore);
  check.reads.loading = before;
  check.reads.perFrame = wasPerFrame;
  check.reads.sink->missingNumbersReadOne = readOne;
  check.reads.probes.push_back(std::move(effect));
}

// The table of docs/authoring.md: what each code reads from a script that
// declares nothing, at set-up and on one frame.
int printVariableTable() {
  if (!openCheckWindow()) {
    std::fprintf(stderr, "quorin --check: no GL context could be made\n");
    return 2;
  }
  std::vector<std::string> codes = effectCodes();
  for (const std::string& code : codes) probeCode(code);
  for (const std::string& code : codes) {
    std::printf("### %s\n\n", code.c_str());
    const std::vector<VariableUse>& list = check.reads.uses[code];
    if (list.empty()) {
      std::printf("Reads no variables of its own.\n\n");
      continue;
    }
    std::printf("| Variable | Type | Read |\n|---|---|---|\n");
    for (const VariableUse& u : list) {
      const char* when = u.atSetup && u.perFrame ? "at set-up and every frame" : u.atSetup ? "at set-up" : "every frame";
      std::printf("| `%s` | %s | %s |\n", u.name.c_str(), readKindText(u.kind.c_str()).c_str(), when);
    }
    std::printf("\n");
  }
  closeCheckWindow();
  return 0;
}

}  // namespace

int runCheck(const RunOptions& options) {
  Mesh emptyMesh;
  Material emptyMaterial;
  VariableReadSink sink;
  sink.told = toldRead;
  sink.lookedUp = lookedUp;
  check.reads.sink = &sink;
  sink.emptyMesh = &emptyMesh;
  sink.emptyMaterial = &emptyMaterial;
  sink.missingNumbersReadOne = options.listVariables;
  setVariableReadSink(&sink);
  watchDataFiles();  // missing files are reported, not shown in message boxes
  check.reads.json = options.json;
  if (!options.listVariables) setFatalHandler(endCheckOnFatal);
  if (options.listVariables) {
    int status = printVariableTable();
    setVariableReadSink(nullptr);
    stopWatchingDataFiles();
    return status;
  }

  ProductionFiles production;
  checkMainScript(production);
  checkTimeline(production);
  checkDescriptions(production);
  settings = production.settings;
  if (!openCheckWindow()) {
    std::fprintf(stderr, "quorin --check: no GL context could be made\n");
    return 2;
  }
  loadSections(production);
  renderSectionStarts();
  checkTextureNames();
  checkUnusedVariables();
  checkSectionsPlay(production);
  checkGlyphs();
  checkMusic(production);
  setVariableReadSink(nullptr);
  stopWatchingDataFiles();
  int errors = printProblems(options.json);
  closeCheckWindow();
  return errors > 0 ? 1 : 0;
}
