#include "effects/framework/effects.h"

#include <GL/gl.h>

#include <cstdio>

#include "effects/basicmesh.h"
#include "effects/breaker.h"
#include "effects/bumpheight.h"
#include "effects/cubetube.h"
#include "effects/curvex.h"
#include "effects/framework/effect_timing.h"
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
#include "mesh/mesh.h"
#include "platform/process.h"
#include "render/targets.h"
#include "runtime/files/text_readers.h"
#include "script/traps.h"

Timeline timeline;
std::vector<std::shared_ptr<Mesh>> defaultGlyphs;
std::vector<std::shared_ptr<Mesh>> alternateGlyphs;

namespace {

using EffectFactory = std::unique_ptr<Effect> (*)();

template <typename T>
std::unique_ptr<Effect> make() {
  return std::make_unique<T>();
}

struct FactoryEntry {
  const char* code;
  EffectFactory create;  // null: the class is not written yet, so no instance
  ScriptRun scriptRun = ScriptRun::byProtocol;  // byClass: render runs the script itself
};

// Compared exactly, in this order.
const FactoryEntry factoryTable[] = {
    {"spektrometri", make<SpektrometriEffect>},
    {"meshi", make<AccumulatedMeshEffect>, ScriptRun::byClass},
    {"twist", make<TwistEffect>, ScriptRun::byClass},
    {"curvex", make<CurveLineEffect>},
    {"sorver", make<SorverEffect>},
    {"sorverBreak", make<SorverEffect>},
    {"cubetube", make<CubeTubeEffect>, ScriptRun::byClass},
    {"motion", make<MotionEffect>, ScriptRun::byClass},
    {"springy", make<SpringyEffect>},
    {"text", make<TextEffect>},
    {"springer", make<SpringerEffect>},
    {"basicmesh", make<BasicMeshEffect>},
    {"glow", make<GlowEffect>},
    {"layer", make<LayerEffect>},
    {"bumpheight", make<BumpHeightEffect>},
    {"box", make<CurveLineEffect>},
    {"breaker", make<BreakerEffect>},
    {"projectioner", make<ProjectionerEffect>},
};

// Codes 33..126 from prefix + three digits + ".lwo"; every other code keeps an empty mesh.
void loadGlyphSet(std::vector<std::shared_ptr<Mesh>>& glyphs, const char* prefix) {
  glyphs.clear();
  for (int c = 0; c < glyphCount; ++c) glyphs.push_back(std::make_shared<Mesh>());
  const Vector3 axisU{1.0f, 0.0f, 0.0f}, axisV{0.0f, 1.0f, 0.0f}, offset{0.0f, 0.0f, 0.0f};
  for (int c = 33; c <= 126; ++c) {
    char name[128];
    std::snprintf(name, sizeof name, "%s%03d.lwo", prefix, c);
    loadLwoMesh(name, *glyphs[static_cast<size_t>(c)], axisU, axisV, offset, 0);
  }
}

// Every input and output name becomes a render target of the target size.
void makeSectionTargets(const TimelineSection& section) {
  for (const std::vector<std::string>* names : {&section.inputs, &section.outputs}) {
    for (const std::string& name : *names) makeTexture(false, 0, name, 0, nullptr, GL_RGBA);
  }
}

}  // namespace

std::unique_ptr<Effect> createEffect(const std::string& code) {
  for (const FactoryEntry& entry : factoryTable) {
    if (code != entry.code) continue;
    if (!entry.create) return nullptr;
    std::unique_ptr<Effect> effect = entry.create();
    effect->scriptRun = entry.scriptRun;
    return effect;
  }
  return nullptr;
}

CodeStatus effectCodeStatus(const std::string& code) {
  for (const FactoryEntry& entry : factoryTable) {
    if (code == entry.code) return entry.create ? CodeStatus::built : CodeStatus::notBuilt;
  }
  return CodeStatus::unknown;
}

std::vector<std::string> effectCodes() {
  std::vector<std::string> codes;
  for (const FactoryEntry& entry : factoryTable) codes.push_back(entry.code);
  return codes;
}

std::unique_ptr<Effect> loadEffect(const TimelineSection& section, const std::vector<size_t>& skippedChunks) {
  DataBuffer description;
  readDataFile(section.name, description);
  return loadEffectFrom(section, description, skippedChunks);
}

std::unique_ptr<Effect> loadEffectFrom(const TimelineSection& section, const DataBuffer& description,
                                       const std::vector<size_t>& skippedChunks) {
  makeSectionTargets(section);
  if (description.empty()) return nullptr;
  std::string code;
  size_t bodyOffset = 0;
  if (!splitEffectDescription(description, &code, &bodyOffset) || code.empty()) return nullptr;
  std::unique_ptr<Effect> effect = createEffect(code);
  if (!effect) return nullptr;
  effect->code = code;
  initEffectScript(effect->script, section);
  effect->script.code = code;
  effect->script.codePlace = codePlaceIn(description, code);
  effect->start = section.start;
  effect->length = section.end - section.start;
  std::string_view body(reinterpret_cast<const char*>(description.data()) + bodyOffset,
                        description.size() - bodyOffset);
  parseScriptBody(effect->script, body, skippedChunks);
  effect->setup();
  runBlock(effect->script);
  return effect;
}

void loadEffects(const std::string& timelinePath) {
  createOffscreenTargets();
  loadGlyphSet(alternateGlyphs, "duvova/meshes/123and/font_");
  loadGlyphSet(defaultGlyphs, "duvova/meshes/font/porscha_");
  if (timelinePath.empty()) return;
  DataBuffer data;
  readDataFile(timelinePath, data);
  if (data.empty()) return;
  for (const TimelineSection& section : parseTimeline(data)) {
    std::unique_ptr<Effect> effect = loadEffect(section);
    if (effect) timeline.effects.push_back(std::move(effect));
  }
}

namespace {

// The GPU queue is finished before and after, so the instance's own GPU work
// falls inside its time.
void renderTimed(size_t index, Effect& effect, float time, float timeStep) {
  glFinish();
  effectTiming.scriptSeconds = 0.0;
  double begin = platform::monotonicSeconds();
  renderEffectFrame(effect, time, timeStep);
  glFinish();
  double seconds = platform::monotonicSeconds() - begin;
  effectTiming.samples.push_back({index, seconds, effectTiming.scriptSeconds});
}

}  // namespace

void renderActiveEffects(float time, float timeStep) {
  for (size_t i = 0; i < timeline.effects.size(); ++i) {
    Effect& effect = *timeline.effects[i];
    if (effect.start <= time && time < effect.start + effect.length) {
      if (effectTiming.enabled) {
        renderTimed(i, effect, time, timeStep);
      } else {
        renderEffectFrame(effect, time, timeStep);
      }
    }
  }
}
