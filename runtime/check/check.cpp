#include "runtime/check/check.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "effects/framework/effects.h"
#include "mesh/mesh.h"
#include "platform/platform.h"
#include "render/gpu.h"
#include "render/material.h"
#include "render/resources.h"
#include "render/targets.h"
#include "runtime/capture/capture.h"
#include "runtime/check/check_files.h"
#include "runtime/check/check_report.h"
#include "runtime/check/check_scripts.h"
#include "runtime/files/fatal.h"
#include "runtime/music/music.h"
#include "render/viewport.h"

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

std::string readKindText(const char* kind) {
  std::string k = kind;
  if (k == "float/vec") return "float or vector";
  if (k == "string/texture") return "texture or string";
  return k;
}

void toldRead(const VariableRead& r) {
  auto owner = check.reads.owners.find(r.ctx);
  size_t index = owner != check.reads.owners.end() ? owner->second : check.reads.loading;
  if (index >= check.reads.sections.size()) return;
  check.reads.lastReader = index;
  const SectionCheck& s = check.reads.sections[index];
  const std::string& name = *r.name;
  noteUse(s.code, name, r.kind);
  const std::string when = check.reads.perFrame ? "on every frame" : "at set-up";
  const std::string asked = readKindText(r.kind);
  switch (r.outcome) {
    case ReadOutcome::found:
      if (r.text) check.reads.textures.push_back({index, *r.text, r.variable});
      break;
    case ReadOutcome::missing:
      addProblem(s.section.name, s.codePlace, true, "missing-variable",
                 "variable '" + name + "' not found: the code '" + s.code + "' reads it as " + asked + " " + when,
                 std::string("Missing variable  \n ") + templateWord(r.kind) + " " + name + "\n\n from\n " +
                     s.section.name + "\n\n");
      break;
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

// A headless window with a GL context at the configured size.
bool openCheckWindow(const RuntimeSettings& s) {
  platform::forceHeadless();
  if (!platform::initVideo()) return false;
  platform::WindowRequest request{s.width, s.height, false, false, windowCaption};
  if (platform::openWindow(request) != platform::WindowResult::ok) return false;
  setFrameSize(s.width, s.height);
  initGpu();
  createStandardTargets();
  installResourceLoaders();
  check.loadingGlyphs = true;
  loadEffects("");  // the off-screen targets and the glyph sets, as for every play
  check.loadingGlyphs = false;
  return true;
}

void closeCheckWindow() {
  effects.timeline.clear();
  deleteAllTextures();
  platform::shutdownVideo();
}

// Reads every description, checks its header and finds its parse errors;
// all before any window or GL context exists.
void checkDescriptions(const ProductionFiles& production) {
  for (const TimelineSection& section : production.sections) {
    check.requester = {production.timelineFile, {section.line, 0}, ""};
    DataBuffer description;
    readDataFile(section.name, description);
    SectionCheck s;
    s.section = section;
    size_t bodyOffset = 0;
    if (!checkDescriptionHeader(section, description, s.code, s.codePlace, bodyOffset)) continue;
    std::string_view body(reinterpret_cast<const char*>(description.data()) + bodyOffset,
                          description.size() - bodyOffset);
    s.failedChunks = findParseErrors(section, body);
    check.reads.sections.push_back(s);
  }
}

void loadSections(const ProductionFiles& production) {
  for (size_t i = 0; i < check.reads.sections.size(); ++i) {
    SectionCheck& s = check.reads.sections[i];
    check.requester = {s.section.name, s.codePlace, ", read by the code '" + s.code + "'"};
    check.scriptFile = s.section.name;
    check.reads.loading = i;
    std::unique_ptr<Effect> effect = loadEffect(s.section, s.failedChunks);
    if (!effect) continue;
    check.reads.owners[&effect->script] = i;
    s.loaded = true;
    effects.timeline.push_back(std::move(effect));
  }
  check.scriptFile.clear();
  (void)production;
}

// One frame at the start of every section that plays, with whatever else is
// active then, as a play would draw it.
void renderSectionStarts() {
  check.reads.perFrame = true;
  for (const SectionCheck& s : check.reads.sections) {
    if (!s.loaded || !(s.section.end > s.section.start)) continue;
    clearDemoFrame();
    renderActiveEffects(s.section.start, 1.0f / 60.0f);
  }
  glFinish();
}

void checkTextureNames() {
  for (const TextureRead& t : check.reads.textures) {
    if (t.name.empty() || findTexture(t.name)) continue;
    const SectionCheck& s = check.reads.sections[t.section];
    SourcePlace at = t.variable && t.variable->declaredAt.line > 0 ? t.variable->declaredAt : s.codePlace;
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
  check.requester = {production.configFile.empty() ? "demo.qrn" : production.configFile, {}, " (the music, 'music 1')"};
  DataBuffer mp3;
  readDataFile(musicFileName, mp3);
}

// The table of docs/authoring.md: what each code reads from a script that
// declares nothing, at set-up and on one frame.
int printVariableTable() {
  RuntimeSettings s;
  if (!openCheckWindow(s)) {
    std::fprintf(stderr, "quorin --check: no GL context could be made\n");
    return 2;
  }
  std::vector<std::string> codes = effectCodes();
  for (const std::string& code : codes) {
    SectionCheck sc;
    sc.code = code;
    sc.section.name = "(" + code + ")";
    sc.section.end = 1.0f;
    check.reads.sections.push_back(sc);
    std::unique_ptr<Effect> effect = createEffect(code);
    effect->code = code;
    initEffectScript(effect->script, sc.section);
    effect->start = 0.0f;
    effect->length = 1.0f;
    check.reads.loading = check.reads.sections.size() - 1;
    check.reads.owners[&effect->script] = check.reads.loading;
    check.reads.perFrame = false;
    effect->setup();
    check.reads.perFrame = true;
    clearDemoFrame();
    renderEffectFrame(*effect, 0.5f, 1.0f / 60.0f);
    effects.timeline.push_back(std::move(effect));
  }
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
  if (!openCheckWindow(production.settings)) {
    std::fprintf(stderr, "quorin --check: no GL context could be made\n");
    return 2;
  }
  loadSections(production);
  renderSectionStarts();
  checkTextureNames();
  checkGlyphs();
  checkMusic(production);
  setVariableReadSink(nullptr);
  stopWatchingDataFiles();
  int errors = printProblems(options.json);
  closeCheckWindow();
  return errors > 0 ? 1 : 0;
}
