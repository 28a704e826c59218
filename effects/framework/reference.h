// The authors' reference: what each effect code draws and what every
// variable it reads means. `quorin --describe` prints it; docs/effects.md is
// generated from it; the variable watch shows a variable's meaning.
#pragma once

#include <string>
#include <vector>

struct VariableMeaning {
  const char* name;
  const char* type;     // as an author declares it
  const char* preset;   // the value the code starts from, "" where there is none
  const char* meaning;  // one line, for authors
  const char* group = "";  // the shared block it belongs to ("the camera"); "" for the code's own
};

struct EffectReference {
  const char* code;
  const char* draws;    // one paragraph: the picture, its fixed meshes and render targets
  const char* samples;  // the sample production's descriptions that use the code (fx/...), "" for none
  std::vector<VariableMeaning> variables;
};

// Every code of the factory table, in its order.
const std::vector<EffectReference>& effectReferences();
// Null for a name that is not an effect code.
const EffectReference* findEffectReference(const std::string& code);
// Null when the code reads no variable of that name.
const VariableMeaning* findVariableMeaning(const std::string& code, const std::string& name);

// One code as plain text (quorin --describe CODE).
std::string describeEffectText(const EffectReference& reference);
// The codes, one a line with the first sentence of what each draws (quorin --describe).
std::string effectCodeListText();
// The whole reference as Markdown (quorin --describe --markdown, docs/effects.md).
std::string effectReferenceMarkdown();
