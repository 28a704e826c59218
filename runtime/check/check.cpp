#include "runtime/check/check.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <tuple>

#include "effects/framework/effects.h"
#include "effects/framework/file_askers.h"
#include "effects/framework/production_reading.h"
#include "effects/text.h"
#include "platform/platform.h"
#include "render/frame.h"
#include "render/gpu.h"
#include "render/resources.h"
#include "render/targets.h"
#include "render/viewport.h"
#include "runtime/check/check_files.h"
#include "runtime/check/check_report.h"
#include "runtime/files/fatal.h"
#include "runtime/music/music.h"
#include "runtime/music/sound_decoder.h"
#include "script/traps.h"

namespace {

// The check's own record: which instance belongs to which section, and what each read.
struct CheckRun {
  ReadRecord reads;
};

CheckRun check;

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

// The check's record of the timeline section at index; past the end for none.
size_t sectionCheckAt(size_t timelineIndex) {
  for (size_t i = 0; i < check.reads.sections.size(); ++i) {
    const SectionCheck& s = check.reads.sections[i];
    if (s.section.index == timelineIndex) return i;
  }
  return check.reads.sections.size();
}

void toldRead(const VariableRead& r) {
  // An instance not in the timeline yet is the one whose set-up runs.
  const Effect* effect = effectOfScript(*r.ctx);
  size_t index = effect ? sectionCheckAt(effect->section.index) : check.reads.loading;
  if (index >= check.reads.sections.size()) return;
  check.reads.lastReader = index;
  if (r.outcome == ReadOutcome::found) {
    if (r.text) check.reads.textures.push_back({index, *r.text, r.variable});
    check.reads.found[r.ctx].insert(*r.name);
  }
  Problem problem;
  if (readProblem(r, problem)) addProblems({problem});
}

void lookedUp(const ScriptContext& ctx, const std::string& name) { check.reads.found[&ctx].insert(name); }

// A headless window with a GL context at the configured size.
// The check draws to learn what the effects read, not to look at: the
// smallest frame keeps every read and leaves the software rasteriser little
// to fill.
constexpr int checkFrameWidth = 64;
constexpr int checkFrameHeight = 64;
constexpr Viewport checkFrame{0, 0, checkFrameWidth, checkFrameHeight};

}  // namespace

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
  setMissingGlyphs(loadTextGlyphs());  // before any text section's set-up, which would tell them on stderr
  return true;
}

void closeCheckWindow() {
  effects.timeline.clear();
  deleteAllTextures();
  platform::shutdownVideo();
}

namespace {

// The places problems were reported at so far, for steps that say nothing
// where an earlier problem already stands.
using PlaceKey = std::tuple<std::string, int, int>;
std::set<PlaceKey> problemPlaces() {
  std::set<PlaceKey> places;
  for (const Problem& p : checkProblems()) places.insert({p.file, p.place.line, p.place.column});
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
  const std::set<PlaceKey> places = problemPlaces();
  for (const auto& effect : effects.timeline) {
    size_t index = sectionCheckAt(effect->section.index);
    if (index >= check.reads.sections.size()) continue;
    const SectionCheck& s = check.reads.sections[index];
    std::set<std::string> used = check.reads.found[&effect->script];
    for (const std::string& name : namesStatementsRead(effect->script)) used.insert(name);
    for (const VariableUse& u : codeReads(s.code)) used.insert(u.name);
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
    const float end = production.settings.playEnd;
    if (section.start < end) continue;
    char seconds[128];
    std::snprintf(seconds, sizeof seconds, "%g s, at or after the production's end (%g s)",
                  static_cast<double>(section.start), static_cast<double>(end));
    addProblem(production.timelineFile, {section.line, 0}, false, "after-end",
               std::string("'") + section.name + "' starts at " + seconds + ": it never plays");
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
    std::vector<Problem> found;
    s.failedChunks = findParseErrors(section, body, found);
    addProblems(found);
    reportTraps(section.name, body);
    check.reads.sections.push_back(s);
  }
}

void loadSections(const ProductionFiles& production) {
  for (size_t i = 0; i < check.reads.sections.size(); ++i) {
    SectionCheck& s = check.reads.sections[i];
    setFileAsker({s.section.name, s.codePlace, ", read by the code '" + s.code + "'", s.section.name});
    check.reads.loading = i;
    std::vector<Problem> found;
    std::unique_ptr<Effect> effect = loadEffect(s.section, found, s.failedChunks);
    addProblems(found);
    if (!effect) continue;
    s.loaded = true;
    effects.timeline.push_back(std::move(effect));
  }
  setFileAsker({});
  (void)production;
}

// One frame of every section that plays, at its start and drawn alone: the
// reads of a frame are its own script's, and a frame of everything active
// then would draw each long section again at every later start (386 draws
// for the sample production's 57 lines instead of 57).
void renderSectionStarts() {
  // Primitives are discarded before rasterisation: only the reads matter.
  glEnable(GL_RASTERIZER_DISCARD);
  for (const auto& effect : effects.timeline) {
    if (!(effect->section.end > effect->section.start)) continue;
    beginFrame();
    renderEffectFrame(*effect, effect->section.start, 1.0f / 60.0f);
    endFrame(checkFrameWidth, checkFrameHeight, checkFrame);
  }
  glFinish();
  glDisable(GL_RASTERIZER_DISCARD);
}

// What the frames drawn did not meet: every variable each code reads on its
// frames, whether or not a frame was drawn while it was read.
void checkFrameReads() {
  for (const auto& effect : effects.timeline) {
    if (sectionCheckAt(effect->section.index) >= check.reads.sections.size()) continue;
    std::vector<Problem> found;
    frameReadProblems(*effect, found);
    addProblems(found);
  }
}

bool missingFileOnLine(const std::string& file, int line) {
  for (const Problem& p : checkProblems()) {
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
    if (reportedMissing(t.name) || missingFileOnLine(s.section.name, at.line)) continue;
    addProblem(s.section.name, at, false, "texture-name",
               "the texture '" + t.name + "' is used by the code '" + s.code +
                   "', but nothing makes it (textureLoad, textureMake, or an in or out name of the timeline)");
  }
}

void checkGlyphs() {
  if (missingGlyphs().empty()) return;
  for (const SectionCheck& s : check.reads.sections) {
    if (s.code != "text") continue;
    addProblem(s.section.name, s.codePlace, true, "missing-file",
               std::to_string(missingGlyphs().size()) + " glyph mesh files of the text effect not found (the first: '" +
                   missingGlyphs().front() + "')");
    return;
  }
}

void checkMusic(const ProductionFiles& production) {
  // Without demo.qrn there is no production to play music for: its absence is the one problem.
  if (!production.settings.musicEnabled || !production.mainScriptFound) return;
  const std::string configFile = production.configFile.empty() ? "demo.qrn" : production.configFile;
  setFileAsker({configFile, {}, " (the music, 'music 1')", ""});
  DataBuffer bytes;
  bool found = false;
  readDataFile(musicFileName, bytes, &found);
  if (!found) return;  // reported as a missing file
  // The play's own test: the first second must decode.
  std::string problem = soundtrackProblem(bytes.data(), static_cast<int64_t>(bytes.size()));
  if (!problem.empty()) {
    addProblem(configFile, {}, true, "music",
               "'" + printableText(musicFileName) + "' " + problem +
                   " (the music, 'music 1'; the play goes on without music)");
  }
}

// The table of docs/authoring.md: what each code reads from a script that
// declares nothing, at set-up and on one frame.
int printVariableTable() {
  if (!openCheckWindow()) {
    std::fprintf(stderr, "quorin --check: no GL context could be made\n");
    return 2;
  }
  std::vector<std::string> codes = effectCodes();
  for (const std::string& code : codes) codeReads(code);
  for (const std::string& code : codes) {
    std::printf("### %s\n\n", code.c_str());
    const std::vector<VariableUse>& list = codeReads(code);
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
  VariableReadSink sink = collectingReadSink(toldRead);
  sink.lookedUp = lookedUp;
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
  if (!openCheckWindow()) {
    std::fprintf(stderr, "quorin --check: no GL context could be made\n");
    return 2;
  }
  loadSections(production);
  renderSectionStarts();
  checkFrameReads();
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
