// Turns the timeline into effect instances and renders the active ones.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "effects/framework/effect.h"
#include "runtime/files/datapack.h"
#include "runtime/files/problem.h"
#include "runtime/files/text_readers.h"

// The effects framework's record.
struct EffectsState {
  // Every instance, in timeline order. Instances are only appended, while loading.
  std::vector<std::unique_ptr<Effect>> timeline;
};

extern EffectsState effects;

// The off-screen framebuffers, then one instance per timeline section whose
// description names a known class (the text effect loads its glyph sets
// itself). A description that does not parse ends the run: its place on
// stderr ("file:line:column: error: ..."), then the message box ("ERROR") and
// status -1.
void loadEffects(const std::string& timelinePath);

// Renders, in timeline order, every instance active at time (activeAt).
void renderActiveEffects(float time, float timeStep);
// The description names of the instances active at time, in timeline order.
std::vector<std::string> activeSectionNames(float time);

// The timeline's instance that runs the script ctx; null for one still
// loading or not in the timeline.
const Effect* effectOfScript(const ScriptContext& ctx);

// The class registered under a description's "code", or null for an unknown
// name. The one place where code names meet classes.
std::unique_ptr<Effect> createEffect(const std::string& code);

// Whether a description's "code" names a class of the factory table.
bool isEffectCode(const std::string& code);
// The code names of the factory table, in its order.
std::vector<std::string> effectCodes();
// Every class's program-wide state (smoothed values, swim paths, ring
// positions shared by its instances) as at a fresh start: a reload calls it
// before the new production's set-up runs.
void resetSharedEffectState();

// One timeline section turned into an instance (null when it makes none):
// its description read, the class made, the built-ins declared, the body
// parsed (without the chunks the check found failing), setup and one run of
// the script. A body that does not parse makes none: its problem is appended
// to problems, and the caller decides what follows.
std::unique_ptr<Effect> loadEffect(const TimelineSection& section, std::vector<Problem>& problems,
                                   const std::vector<size_t>& skippedChunks = {});
// The same from a description already read (a reload parses exactly the
// bytes it checked).
std::unique_ptr<Effect> loadEffectFrom(const TimelineSection& section, const DataBuffer& description,
                                       std::vector<Problem>& problems, const std::vector<size_t>& skippedChunks = {});
