#include "effects/framework/reload.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "effects/framework/effects.h"
#include "effects/framework/file_askers.h"
#include "mesh/mesh.h"
#include "platform/process.h"
#include "render/material.h"
#include "render/targets.h"
#include "runtime/files/datapack.h"
#include "runtime/files/fatal.h"
#include "runtime/files/text_readers.h"

namespace {

struct ReloadState {
  ProductionOutline outline;  // of the production that plays
  std::vector<std::unique_ptr<Effect>> retired;  // the previous production, until the new one's first frame
  ProductionOutline retiredOutline;
  std::vector<Problem> collected;  // missing files while loading, missing variables on the first frame
  std::string requester;           // whose loading asks for files now
  std::vector<std::string> seen;   // names requested while loading
  // The parse check's copy of the process.
  const std::vector<TimelineSection>* sections = nullptr;
  const std::vector<DataBuffer>* descriptions = nullptr;
  std::string checking;  // the description being parsed in the copy
  int reportFd = -1;     // the copy's report pipe
  // The trial frame's reads: a missing variable is collected and reads as one
  // of another type; meshes and materials read as empty stand-ins.
  Mesh trialMesh;
  Material trialMaterial;
  VariableReadSink trialSink;
};

ReloadState reload;

void addProblem(const Problem& problem) {
  for (const Problem& p : reload.collected) {
    if (p.file == problem.file && p.message == problem.message) return;
  }
  reload.collected.push_back(problem);
}

void noteSeen(const std::string& name) {
  if (std::find(reload.seen.begin(), reload.seen.end(), name) == reload.seen.end()) reload.seen.push_back(name);
}

bool observeRead(const std::string& name, ReadSource, bool found) {
  noteSeen(name);
  if (!found) addProblem({reload.requester, 0, 0, "'" + name + "' not found"});
  return true;
}

// The start-up load names missing files as every play does.
bool recordRead(const std::string& name, ReadSource source, bool found) {
  noteSeen(name);
  return tellMissingFile(name, source, found);
}

void collectMissingVariable(const VariableRead& read) {
  if (read.outcome != ReadOutcome::missing) return;
  addProblem({read.ctx->effectName, 0, 0, "variable '" + *read.name + "' not found (read as " + read.kind + ")"});
}

// --- The parse check, in a copy of the process --------------------------------

// The editor's line and column of the failing statement, as the check gives them.
[[noreturn]] void reportScriptError(const char*, const char*, int) {
  const ScriptProblem& s = lastScriptProblem();
  Problem p{reload.checking, s.place.line, s.place.column, s.message};
  platform::writeAll(reload.reportFd, p.file + "\n" + std::to_string(p.line) + "\n" + std::to_string(p.column) +
                                           "\n" + p.message);
  platform::endCopy(1);
}

void parseEveryDescription(int reportFd, void*) {
  reload.reportFd = reportFd;
  // Its one problem goes through the report; what the parse says besides (the
  // resources it does not load here) is no one's concern.
  platform::silenceStderr();
  setFatalHandler(reportScriptError);
  setScriptResourceLoaders(ScriptResourceLoaders{});  // no GL here: resources are the real load's
  for (size_t i = 0; i < reload.sections->size(); ++i) {
    const TimelineSection& section = (*reload.sections)[i];
    const DataBuffer& data = (*reload.descriptions)[i];
    std::string code;
    size_t bodyOffset = 0;
    if (data.empty() || !splitEffectDescription(data, &code, &bodyOffset) || !createEffect(code)) continue;
    reload.checking = section.name;
    ScriptContext script;
    initEffectScript(script, section);
    parseScriptBody(script, std::string_view(reinterpret_cast<const char*>(data.data()) + bodyOffset,
                                             data.size() - bodyOffset));
  }
}

Problem problemFromReport(const std::string& report) {
  Problem p;
  size_t a = report.find('\n');
  size_t b = a == std::string::npos ? a : report.find('\n', a + 1);
  size_t c = b == std::string::npos ? b : report.find('\n', b + 1);
  if (c == std::string::npos) return {"", 0, 0, "the check of the scripts ended without a report"};
  p.file = report.substr(0, a);
  p.line = std::atoi(report.substr(a + 1, b - a - 1).c_str());
  p.column = std::atoi(report.substr(b + 1, c - b - 1).c_str());
  p.message = report.substr(c + 1);
  return p;
}

bool scriptsParse(const std::vector<TimelineSection>& sections, const std::vector<DataBuffer>& descriptions,
                  std::vector<Problem>& problems) {
  reload.sections = &sections;
  reload.descriptions = &descriptions;
  std::string report;
  int status = -1;
  bool parsed = platform::runInCopy(parseEveryDescription, nullptr, report, status) && status == 0;
  if (!parsed) problems.push_back(problemFromReport(report));
  return parsed;
}

// --- Loading ---------------------------------------------------------------------

void readWatched(const std::string& requester, const std::string& name, DataBuffer& data) {
  reload.requester = requester;
  readDataFile(name, data);
}

void watchAlso(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    auto& files = reload.outline.files;
    if (std::find(files.begin(), files.end(), name) == files.end()) files.push_back(name);
  }
}

std::vector<float> startsOf(const std::vector<TimelineSection>& sections) {
  std::vector<float> starts;
  for (const TimelineSection& s : sections) starts.push_back(s.start);
  return starts;
}

// Ends a failed attempt: the files it read stay watched, so that fixing one reloads.
bool failed(std::vector<Problem>& problems) {
  setFileReadObserver(nullptr);
  for (const Problem& p : reload.collected) problems.push_back(p);
  reload.collected.clear();
  watchAlso(reload.seen);
  return false;
}

}  // namespace


void startRecordingProduction() {
  reload.seen.clear();
  setFileReadObserver(recordRead);
}

void finishRecordingProduction(const std::string& timelinePath) {
  setFileReadObserver(nullptr);
  reload.outline.files = reload.seen;
  watchAlso({timelinePath});
  DataBuffer data;
  if (!timelinePath.empty()) readDataFile(timelinePath, data);
  reload.outline.sectionStarts = startsOf(parseTimeline(data));
}

bool beginReload(const std::string& timelinePath, std::vector<Problem>& problems) {
  problems.clear();
  reload.collected.clear();
  reload.seen.clear();
  setFileReadObserver(observeRead);
  DataBuffer timelineData;
  readWatched(timelinePath, timelinePath, timelineData);
  if (!reload.collected.empty()) return failed(problems);
  std::vector<TimelineSection> sections = parseTimeline(timelineData);
  std::vector<DataBuffer> descriptions(sections.size());
  for (size_t i = 0; i < sections.size(); ++i) readWatched(timelinePath, sections[i].name, descriptions[i]);
  if (!reload.collected.empty()) return failed(problems);
  if (!scriptsParse(sections, descriptions, problems)) return failed(problems);

  // Shared state starts from zero under the new production's set-up, as at a
  // fresh start (should the reload fail, the running one's values settle again).
  resetSharedEffectState();
  parkTextures();
  createStandardTargets();
  std::vector<std::unique_ptr<Effect>> fresh;
  for (size_t i = 0; i < sections.size(); ++i) {
    reload.requester = sections[i].name;
    std::unique_ptr<Effect> effect = loadEffectFrom(sections[i], descriptions[i]);
    if (effect) fresh.push_back(std::move(effect));
  }
  if (!reload.collected.empty()) {
    fresh.clear();
    restoreParkedTextures();
    return failed(problems);
  }
  setFileReadObserver(nullptr);

  reload.retired = std::move(effects.timeline);
  effects.timeline = std::move(fresh);
  reload.retiredOutline = reload.outline;
  reload.outline.sectionStarts = startsOf(sections);
  reload.outline.files = reload.seen;
  reload.trialSink = {collectMissingVariable, false, &reload.trialMesh, &reload.trialMaterial};
  setVariableReadSink(&reload.trialSink);
  return true;
}

bool finishReload(std::vector<Problem>& problems) {
  setVariableReadSink(nullptr);
  problems = reload.collected;
  reload.collected.clear();
  if (!problems.empty()) {
    effects.timeline = std::move(reload.retired);
    reload.retired.clear();
    restoreParkedTextures();
    std::vector<std::string> tried = reload.outline.files;
    reload.outline = reload.retiredOutline;
    watchAlso(tried);
    return false;
  }
  reload.retired.clear();
  deleteParkedTextures();
  return true;
}

const ProductionOutline& productionOutline() { return reload.outline; }
