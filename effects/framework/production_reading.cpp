/*
 * Works out what a production's effect scripts would get wrong, without playing them.
 * findParseErrors reparses a description with each failing chunk skipped, so that every parse
 * error is reported. codeReads runs each effect code once on an empty script, sends its reads to
 * noteProbeRead, rasterises nothing, and caches which variables were read and when. readProblem
 * turns one reported read into a Problem, and frameReadProblems checks an instance's declared
 * variables against the cached per-frame reads. All probing state lives in the one file-level
 * ReadingState.
 */
#include "effects/framework/production_reading.h"

#include <GL/gl.h>

#include <algorithm>
#include <map>
#include <memory>

#include "effects/framework/effect_script.h"
#include "effects/framework/effects.h"
#include "mesh/mesh.h"
#include "platform/process.h"
#include "render/material.h"
#include "runtime/files/datapack.h"
#include "script/traps.h"

namespace {

struct ReadingState {
  Mesh standInMesh;
  Material standInMaterial;
  std::map<std::string, std::vector<VariableUse>> reads;  // by code, once probed
  std::vector<VariableUse>* probing = nullptr;             // the list the probe fills now
  bool probeDrawing = false;                               // its frame, after its set-up
};

ReadingState reading;

// The word of the play's "Missing variable" template for what was asked.
const char* templateWord(const std::string& kind) {
  // Maps a read kind to the type word of the template: "vec3" gives "float" and "string/texture"
  // gives "texture". Any other kind is returned as it is, pointing into kind.
  if (kind == "int") return "int";
  if (kind == "float" || kind == "float/vec" || kind == "vec3") return "float";
  if (kind == "string/texture") return "texture";
  return kind.c_str();
}

Problem missingVariableProblem(const ScriptContext& ctx, const std::string& name, const std::string& kind,
                               bool perFrame) {
  AuthorLine line = missingVariableLine(ctx, name, kind, perFrame);
  // For cameraPos read as vec3 in effect E, the last text reads "Missing variable", then "float
  // cameraPos", then "from" and "E", each on lines of their own.
  return {ctx.effectName, {line.line, line.column}, true, "missing-variable", line.message,
          std::string("Missing variable  \n ") + templateWord(kind) + " " + name + "\n\n from\n " + ctx.effectName +
              "\n\n"};
}

// At its declaration where it has one, else at the code in the header.
SourcePlace placeOf(const ScriptContext& ctx, const Variable& v) {
  // A line of 0 or less marks a variable with no recorded declaration, so the place falls back to
  // the code in the header.
  return v.declaredAt.line > 0 ? v.declaredAt : ctx.codePlace;
}

Problem wrongTypeProblem(const ScriptContext& ctx, const std::string& name, const std::string& kind,
                         const Variable& v) {
  return {ctx.effectName, placeOf(ctx, v), true, "variable-type",
          "'" + name + "' is " + typeKeyword(v.type) + ", but the code '" + ctx.code + "' reads it as " +
              readKindText(kind) + ": a play leaves the effect's own value in its place, unchanged by the script",
          ""};
}

void noteProbeRead(const VariableRead& read) {
  if (!reading.probing || isEffectBuiltin(*read.name)) return;
  std::vector<VariableUse>& list = *reading.probing;
  VariableUse* use = nullptr;
  // Looks for an existing entry by name, so a variable read many times stays one entry and the
  // list keeps the order of first reads.
  for (VariableUse& u : list) use = u.name == *read.name ? &u : use;
  if (!use) {
    list.push_back({*read.name, read.kind});
    use = &list.back();
  }
  (reading.probeDrawing ? use->perFrame : use->atSetup) = true;
  // elements grows to the highest index seen plus one: reads of items 0 and 3 leave 4.
  use->elements = std::max(use->elements, read.index + 1);
}

bool quietRead(const std::string&, ReadSource, bool) { return true; }

// The probe itself: its files are the code's defaults, not an author's, so
// what they lack is no one's concern.
void probe(const std::string& code, std::vector<VariableUse>& list) {
  // An unknown code leaves the list empty, and codeReads keeps that empty list as the code's
  // result.
  std::unique_ptr<Effect> effect = createEffect(code);
  if (!effect) return;
  TimelineSection section;
  section.name = "(" + code + ")";
  section.end = 1.0f;
  effect->code = code;
  initEffectScript(effect->script, section);
  effect->script.code = code;
  effect->section = section;

  VariableReadSink sink = collectingReadSink(noteProbeRead);
  // Missing numbers read as 1, so code guarded by a switch also runs and its reads are seen.
  sink.missingNumbersReadOne = true;
  const VariableReadSink* savedSink = variableReadSink();
  const FileReadObserver savedObserver = fileReadObserver();
  // The previous sink, observer and stderr state are saved here and restored after the frame, so
  // the caller's settings come back as they were.
  const int savedStderr = platform::silenceStderr();
  setVariableReadSink(&sink);
  setFileReadObserver(quietRead);
  reading.probing = &list;
  reading.probeDrawing = false;
  effect->setup();
  reading.probeDrawing = true;
  // Rasteriser discard lets the frame issue its GL calls while nothing is drawn.
  glEnable(GL_RASTERIZER_DISCARD);
  // One frame at time 0.5 of the one-second section, with a 1/60 s step.
  renderEffectFrame(*effect, 0.5f, 1.0f / 60.0f);
  glDisable(GL_RASTERIZER_DISCARD);
  reading.probing = nullptr;
  setFileReadObserver(savedObserver);
  setVariableReadSink(savedSink);
  platform::restoreStderr(savedStderr);
}

}  // namespace

std::vector<size_t> findParseErrors(const TimelineSection& section, std::string_view body,
                                    std::vector<Problem>& problems) {
  const size_t chunkCount = cutChunks(body).size();
  std::vector<size_t> skipped;
  // Each pass parses from a fresh context with the chunks found so far skipped, and a clean parse
  // ends the loop. With chunks 0 to 4, where chunk 2 fails and then chunk 4, two problems are
  // added and {2, 4} is returned on the third pass.
  for (;;) {
    ScriptContext ctx;
    ctx.readsFiles = false;
    initEffectScript(ctx, section);
    std::optional<ScriptProblem> failed = parseScriptBody(ctx, body, skipped);
    if (!failed) return skipped;
    problems.push_back(bodyParseProblem(section, *failed));
    // Each failing chunk once; a repeat would mean the stand-in failed too.
    for (size_t k : skipped) {
      if (k == failed->chunkIndex) return skipped;
    }
    // A failure whose index lies outside the cut chunks cannot be skipped, so the search stops
    // there.
    if (failed->chunkIndex >= chunkCount) return skipped;
    skipped.push_back(failed->chunkIndex);
  }
}

VariableReadSink collectingReadSink(void (*told)(const VariableRead& read)) {
  VariableReadSink sink;
  sink.told = told;
  sink.emptyMesh = &reading.standInMesh;
  sink.emptyMaterial = &reading.standInMaterial;
  return sink;
}

const std::vector<VariableUse>& codeReads(const std::string& code) {
  auto known = reading.reads.find(code);
  if (known != reading.reads.end()) return known->second;
  // The entry is made before probing, so later calls find it even when the probe read nothing. Map
  // entries keep their address, so the returned reference stays valid as more codes are added.
  std::vector<VariableUse>& list = reading.reads[code];
  probe(code, list);
  return list;
}

bool readProblem(const VariableRead& read, Problem& problem) {
  const ScriptContext& ctx = *read.ctx;
  switch (read.outcome) {
    case ReadOutcome::found:
      return false;
    case ReadOutcome::missing:
      problem = missingVariableProblem(ctx, *read.name, read.kind, readsPerFrame(ctx));
      return true;
    case ReadOutcome::wrongType:
      problem = wrongTypeProblem(ctx, *read.name, read.kind, *read.variable);
      return true;
    case ReadOutcome::badIndex:
      problem = {ctx.effectName, placeOf(ctx, *read.variable), true, "variable-index",
                 "the code '" + ctx.code + "' reads item " + std::to_string(read.index) + " of '" + *read.name +
                     "', which does not have it (a play ends with \"Index out of range\")",
                 ""};
      return true;
  }
  return false;
}

void frameReadProblems(const Effect& effect, std::vector<Problem>& problems) {
  const ScriptContext& ctx = effect.script;
  for (const VariableUse& use : codeReads(effect.code)) {
    if (!use.perFrame) continue;
    auto found = ctx.variables.find(use.name);
    if (found == ctx.variables.end()) {
      problems.push_back(missingVariableProblem(ctx, use.name, use.kind, true));
    } else if (!kindTakesType(use.kind, found->second->type)) {
      problems.push_back(wrongTypeProblem(ctx, use.name, use.kind, *found->second));
    }
  }
}
