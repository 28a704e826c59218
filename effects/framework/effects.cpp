/*
 * Maps each description's code name to an Effect class through a fixed factory table. Each table
 * entry also holds how the class runs its script and an optional reset for state shared by all
 * instances of the class. loadEffects parses the timeline and turns every section into an instance
 * through loadEffect: make targets, create the class, declare the built-ins, parse the body, set
 * up, then run the script once. Instances that load are appended to the global effects.timeline.
 * The render and lookup functions walk that list in timeline order.
 */
#include "effects/framework/effects.h"

#include <GL/gl.h>

#include <optional>

#include "effects/basicmesh.h"
#include "effects/breaker.h"
#include "effects/bumpheight.h"
#include "effects/cubetube.h"
#include "effects/curvex.h"
#include "effects/framework/effect_script.h"
#include "effects/framework/effect_timing.h"
#include "effects/framework/file_askers.h"
#include "effects/glow.h"
#include "effects/layer.h"
#include "effects/meshi.h"
#include "effects/motion.h"
#include "effects/projectioner.h"
#include "effects/sorver.h"
#include "effects/spektrometri.h"
#include "effects/springer.h"
#include "effects/springy.h"
#include "effects/text.h"
#include "effects/twist.h"
#include "render/targets.h"
#include "runtime/files/text_readers.h"
#include "script/traps.h"

// The one program-wide list of instances. Its indices are the instance numbers that renderTimed
// records.
EffectsState effects;

namespace {

using EffectFactory = std::unique_ptr<Effect> (*)();

template <typename T>
std::unique_ptr<Effect> make() {
  return std::make_unique<T>();
}

struct FactoryEntry {
  const char* code;
  EffectFactory create;
  // Defaults to byProtocol, so entries that give only a code and a factory keep it.
  ScriptRun scriptRun = ScriptRun::byProtocol;  // byClass: render runs the script itself
  void (*resetShared)() = nullptr;  // the class's program-wide state back to a fresh start's
};

// Compared exactly, in this order.
const FactoryEntry factoryTable[] = {
    {"spektrometri", make<SpektrometriEffect>},
    {"meshi", make<AccumulatedMeshEffect>, ScriptRun::byClass, resetAccumulatedMeshShared},
    {"twist", make<TwistEffect>, ScriptRun::byClass, resetTwistShared},
    {"curvex", make<CurveLineEffect>},
    {"sorver", make<SorverEffect>},
    {"sorverBreak", make<SorverEffect>},
    {"cubetube", make<CubeTubeEffect>, ScriptRun::byClass, resetCubeTubeShared},
    {"motion", make<MotionEffect>, ScriptRun::byClass, resetMotionShared},
    {"springy", make<SpringyEffect>, ScriptRun::byProtocol, resetSpringyShared},
    {"text", make<TextEffect>},
    {"springer", make<SpringerEffect>, ScriptRun::byProtocol, resetSpringerShared},
    {"basicmesh", make<BasicMeshEffect>},
    {"glow", make<GlowEffect>},
    {"layer", make<LayerEffect>},
    {"bumpheight", make<BumpHeightEffect>},
    {"box", make<CurveLineEffect>},
    {"breaker", make<BreakerEffect>},
    {"projectioner", make<ProjectionerEffect>},
};

// Every input and output name becomes a render target of the target size.
void makeSectionTargets(const TimelineSection& section) {
  // Inputs are made first, then outputs. A name listed in both is passed to makeTexture twice.
  for (const std::vector<std::string>* names : {&section.inputs, &section.outputs}) {
    for (const std::string& name : *names) makeTexture(false, 0, name, 0, nullptr, GL_RGBA);
  }
}

}  // namespace

std::unique_ptr<Effect> createEffect(const std::string& code) {
  for (const FactoryEntry& entry : factoryTable) {
    // Matching is exact and the first entry wins. Some codes share a class ("sorver" and
    // "sorverBreak", "curvex" and "box"), and the code itself is kept on the instance.
    if (code != entry.code) continue;
    std::unique_ptr<Effect> effect = entry.create();
    // The table's script-run mode is copied onto the instance.
    effect->scriptRun = entry.scriptRun;
    return effect;
  }
  return nullptr;
}

bool isEffectCode(const std::string& code) {
  for (const FactoryEntry& entry : factoryTable) {
    if (code == entry.code) return true;
  }
  return false;
}

std::vector<std::string> effectCodes() {
  std::vector<std::string> codes;
  for (const FactoryEntry& entry : factoryTable) codes.push_back(entry.code);
  return codes;
}

void resetSharedEffectState() {
  for (const FactoryEntry& entry : factoryTable) {
    // Only classes that registered a reset are called.
    if (entry.resetShared) entry.resetShared();
  }
}

std::unique_ptr<Effect> loadEffect(const TimelineSection& section, std::vector<Problem>& problems,
                                   const std::vector<size_t>& skippedChunks) {
  DataBuffer description;
  readDataFile(section.name, description);
  return loadEffectFrom(section, description, problems, skippedChunks);
}

std::unique_ptr<Effect> loadEffectFrom(const TimelineSection& section, const DataBuffer& description,
                                       std::vector<Problem>& problems, const std::vector<size_t>& skippedChunks) {
  // Targets are made before any check, so a section whose description is empty, unsplittable or of
  // an unknown code still gets its targets.
  makeSectionTargets(section);
  if (description.empty()) return nullptr;
  std::string code;
  size_t bodyOffset = 0;
  if (!splitEffectDescription(description, &code, &bodyOffset) || code.empty()) return nullptr;
  std::unique_ptr<Effect> effect = createEffect(code);
  if (!effect) return nullptr;
  effect->code = code;
  // The built-ins are declared before the body is parsed, so the body can read them.
  initEffectScript(effect->script, section);
  effect->script.code = code;
  effect->script.codePlace = codePlaceIn(description, code);
  // From here on, files missing during the parse, setup and first run are named at the code's
  // place in the description, and script statements of this description are named at their own
  // lines.
  setFileAsker({section.name, effect->script.codePlace, ", read by the code '" + code + "'", section.name});
  effect->section = section;
  // The view points into description's bytes, so the buffer must outlive the parse.
  std::string_view body(reinterpret_cast<const char*>(description.data()) + bodyOffset,
                        description.size() - bodyOffset);
  // A parse failure adds exactly one problem and makes no instance, so setup and the script never
  // run.
  if (std::optional<ScriptProblem> failed = parseScriptBody(effect->script, body, skippedChunks)) {
    problems.push_back(bodyParseProblem(section, *failed));
    return nullptr;
  }
  // setup runs before the first script run.
  effect->setup();
  runBlock(effect->script);
  return effect;
}

void loadEffects(const std::string& timelinePath) {
  createOffscreenTargets();
  if (timelinePath.empty()) return;
  DataBuffer data;
  readDataFile(timelinePath, data);
  if (data.empty()) return;
  // A play names each file the sections ask for that is not found, once;
  // the check and the reload watch the reads themselves.
  const bool tell = fileReadObserver() == nullptr;
  // The observer is installed only if none is present, and removed afterwards only if it was
  // installed here, so an observer installed by another caller stays in place.
  if (tell) setFileReadObserver(tellMissingFile);
  for (const TimelineSection& section : parseTimeline(data, timelinePath)) {
    // Until loadEffectFrom narrows it, a missing description file is named at this section's
    // timeline line.
    setFileAsker({timelinePath, {section.line, 0}, "", ""});
    std::vector<Problem> problems;
    std::unique_ptr<Effect> effect = loadEffect(section, problems);
    // The first problem ends the run, because endPlayOnParseError does not return.
    if (!problems.empty()) endPlayOnParseError(problems.front());
    // Sections that make no instance are skipped, so timeline indices count loaded instances, not
    // sections.
    if (effect) effects.timeline.push_back(std::move(effect));
  }
  // With an empty asker, later misses are not printed by tellMissingFile.
  setFileAsker({});
  if (tell) setFileReadObserver(nullptr);
}

const Effect* effectOfScript(const ScriptContext& ctx) {
  for (const std::unique_ptr<Effect>& effect : effects.timeline) {
    // Matching is by address; an instance still loading is not yet in the list, so it yields null.
    if (&effect->script == &ctx) return effect.get();
  }
  return nullptr;
}

void renderActiveEffects(float time, float timeStep) {
  for (size_t i = 0; i < effects.timeline.size(); ++i) {
    Effect& effect = *effects.timeline[i];
    // The timing flag is tested only for active instances.
    if (activeAt(effect, time)) {
      if (effectTimingOn()) {
        renderTimed(i, effect, time, timeStep);
      } else {
        renderEffectFrame(effect, time, timeStep);
      }
    }
  }
}

std::vector<std::string> activeSectionNames(float time) {
  std::vector<std::string> names;
  for (const std::unique_ptr<Effect>& effect : effects.timeline) {
    if (activeAt(*effect, time)) names.push_back(effect->script.effectName);
  }
  return names;
}
