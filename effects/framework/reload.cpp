#include "effects/framework/reload.h"

#include <algorithm>
#include <memory>
#include <tuple>

#include "effects/framework/effects.h"
#include "effects/framework/file_askers.h"
#include "effects/framework/production_reading.h"
#include "mesh/mesh.h"
#include "render/targets.h"
#include "runtime/files/datapack.h"
#include "runtime/files/text_readers.h"
#include "script/curve.h"

namespace {

struct ReloadState {
  ProductionOutline outline;  // of the production that plays
  std::vector<std::unique_ptr<Effect>> retired;  // the previous production, until the new one's first frame
  ProductionOutline retiredOutline;
  std::vector<Problem> collected;  // the attempt's errors, from its first read to its trial frame
  std::vector<FileRead> seen;      // names requested while loading, stamped as they were read
  VariableReadSink sink;  // while the new production loads and draws its trial frame
};

ReloadState reload;

// The attempt's problems once per place and message: a file two sections
// name is one problem.
std::vector<Problem> takeCollected() {
  std::vector<Problem> problems;
  auto key = [](const Problem& p) { return std::tie(p.file, p.place.line, p.place.column, p.message); };
  for (const Problem& problem : reload.collected) {
    bool told = false;
    for (const Problem& p : problems) told = told || key(p) == key(problem);
    if (!told) problems.push_back(problem);
  }
  reload.collected.clear();
  return problems;
}

FileRead* findRead(std::vector<FileRead>& files, const std::string& name) {
  for (FileRead& file : files) {
    if (file.name == name) return &file;
  }
  return nullptr;
}

void noteSeen(const std::string& name) {
  if (!findRead(reload.seen, name)) reload.seen.push_back({name, fileStamp(name)});
}

bool observeRead(const std::string& name, ReadSource, bool found) {
  noteSeen(name);
  if (!found) reload.collected.push_back(missingFileProblem(name));
  return true;
}

// The start-up load names missing files as every play does.
bool recordRead(const std::string& name, ReadSource source, bool found) {
  noteSeen(name);
  return tellMissingFile(name, source, found);
}

void collectRead(const VariableRead& read) {
  Problem problem;
  if (readProblem(read, problem)) reload.collected.push_back(problem);
}

// Each file as last read: a file the production read and the attempt read
// again is watched against the attempt's stamp.
void watchAlso(const std::vector<FileRead>& reads) {
  for (const FileRead& read : reads) {
    if (FileRead* known = findRead(reload.outline.files, read.name)) {
      known->stamp = read.stamp;
    } else {
      reload.outline.files.push_back(read);
    }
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
  setVariableReadSink(nullptr);
  setFileAsker({});
  problems = takeCollected();
  watchAlso(reload.seen);
  return false;
}

// Every description read and parsed as the check does, before anything is
// loaded: the codes named, for their reads.
std::vector<std::string> readDescriptions(const std::string& timelinePath, const std::vector<TimelineSection>& sections,
                                          std::vector<DataBuffer>& descriptions) {
  std::vector<std::string> codes;
  for (size_t i = 0; i < sections.size(); ++i) {
    setFileAsker({timelinePath, {sections[i].line, 0}, "", ""});
    readDataFile(sections[i].name, descriptions[i]);
    std::string code;
    size_t bodyOffset = 0;
    if (!splitEffectDescription(descriptions[i], &code, &bodyOffset) || !isEffectCode(code)) continue;
    findParseErrors(sections[i],
                    std::string_view(reinterpret_cast<const char*>(descriptions[i].data()) + bodyOffset,
                                     descriptions[i].size() - bodyOffset),
                    reload.collected);
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
  }
  setFileAsker({});
  return codes;
}

}  // namespace

void startRecordingProduction() {
  keepLoadedMeshes(true);
  keepLoadedCurves(true);
  reload.seen.clear();
  setFileReadObserver(recordRead);
}

void finishRecordingProduction(const std::string& timelinePath) {
  setFileReadObserver(nullptr);
  reload.outline.files = reload.seen;
  if (!timelinePath.empty()) watchAlso({{timelinePath, fileStamp(timelinePath)}});
  DataBuffer data;
  if (!timelinePath.empty()) readDataFile(timelinePath, data);
  reload.outline.sectionStarts = startsOf(parseTimeline(data));
}

bool beginReload(const std::string& timelinePath, std::vector<Problem>& problems) {
  problems.clear();
  reload.collected.clear();
  reload.seen.clear();
  setFileReadObserver(observeRead);
  setFileAsker({"demo.qrn", {}, "", ""});
  DataBuffer timelineData;
  readDataFile(timelinePath, timelineData);
  if (!reload.collected.empty()) return failed(problems);
  std::vector<TimelineSection> sections = parseTimeline(timelineData, timelinePath);
  std::vector<DataBuffer> descriptions(sections.size());
  std::vector<std::string> codes = readDescriptions(timelinePath, sections, descriptions);
  if (!reload.collected.empty()) return failed(problems);

  parkTextures();
  createStandardTargets();
  // A code the production at the start did not name is probed now (beside
  // the parked production, so that what the probe draws or makes touches
  // nothing that plays); then shared state starts from zero under the new
  // production's set-up, as at a fresh start (should the reload fail, the
  // running one's values settle again).
  for (const std::string& code : codes) codeReads(code);
  resetSharedEffectState();
  reload.sink = collectingReadSink(collectRead);
  setVariableReadSink(&reload.sink);
  std::vector<std::unique_ptr<Effect>> fresh;
  for (size_t i = 0; i < sections.size(); ++i) {
    std::unique_ptr<Effect> effect = loadEffectFrom(sections[i], descriptions[i], reload.collected);
    if (effect) fresh.push_back(std::move(effect));
  }
  setFileAsker({});
  for (const std::unique_ptr<Effect>& effect : fresh) frameReadProblems(*effect, reload.collected);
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
  return true;  // the sink stays for the trial frame
}

bool finishReload(std::vector<Problem>& problems) {
  setVariableReadSink(nullptr);
  problems = takeCollected();
  if (!problems.empty()) {
    effects.timeline = std::move(reload.retired);
    reload.retired.clear();
    restoreParkedTextures();
    std::vector<FileRead> tried = reload.outline.files;
    reload.outline = reload.retiredOutline;
    watchAlso(tried);
    return false;
  }
  reload.retired.clear();
  deleteParkedTextures();
  return true;
}

void learnCodeReads() {
  parkTextures();
  createStandardTargets();
  for (const std::unique_ptr<Effect>& effect : effects.timeline) codeReads(effect->code);
  restoreParkedTextures();
  resetSharedEffectState();
}

const ProductionOutline& productionOutline() { return reload.outline; }
