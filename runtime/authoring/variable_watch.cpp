/*
 * Turns a script's variables into text rows for the watch panel and helps edit them. readWatchRows
 * lists the variables a name lookup reaches, with type and current value, and markWatchChanges
 * compares each value with the last one seen, through a map the caller keeps between calls. The
 * remaining functions filter names, say what a variable means to an effect or why it cannot be
 * edited, check a typed expression in a scratch script context, and choose a drag speed.
 */
#include "runtime/authoring/variable_watch.h"

#include "effects/framework/reference.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

std::string number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
  return text;
}

// Integers print whole; float types are read into a four-float buffer, one component printed alone
// with three decimals and more as "(x, y, z)".
std::string element(const ScriptContext& ctx, const Variable& v, int index) {
  if (v.type == varInt) {
    int32_t value = 0;
    getIntAt(ctx, v.name, &value, index);
    return std::to_string(value);
  }
  float values[4] = {};
  getFloatsAt(ctx, v.name, values, index);
  int width = floatComponents(v.type);
  if (width == 1) return number(values[0]);
  std::string text = "(";
  for (int k = 0; k < width; ++k) text += (k ? ", " : "") + number(values[k]);
  return text + ")";
}

std::string numbers(const ScriptContext& ctx, const Variable& v) {
  // A single value shows without brackets; a longer array shows its first watchArrayShown
  // elements, then ", ..." and the full count in parentheses.
  if (v.count <= 1) return element(ctx, v, 0);
  std::string text = "[";
  int shown = v.count < watchArrayShown ? v.count : watchArrayShown;
  for (int i = 0; i < shown; ++i) text += (i ? ", " : "") + element(ctx, v, i);
  if (shown < v.count) text += ", ...";
  return text + "] (" + std::to_string(v.count) + ")";
}

std::string nameList(const std::vector<std::string>& names) {
  std::string text;
  int shown = 0;
  for (const std::string& name : names) {
    if (shown == watchArrayShown) break;
    text += (shown++ ? ", " : "") + name;
  }
  // The count is added only when names were left out, and an empty list reads "(none)".
  if (names.size() > static_cast<size_t>(shown)) text += ", ... (" + std::to_string(names.size()) + ")";
  return text.empty() ? "(none)" : text;
}

std::string textureNames(const ScriptContext& ctx, const Variable& v) {
  std::vector<std::string> names(v.textures.size());
  for (size_t i = 0; i < names.size(); ++i) getText(ctx, v.name, &names[i], static_cast<int>(i));
  return nameList(names);
}

}  // namespace

std::string watchValueText(const ScriptContext& ctx, const Variable& v) {
  switch (v.type) {
    case varInt:
    case varFloat:
    case varVec2:
    case varVec3:
    case varVec4:
      return numbers(ctx, v);
    case varString: {
      std::string text;
      getText(ctx, v.name, &text, 0);
      return "\"" + text + "\"";
    }
    case varTexture: return textureNames(ctx, v);
    case varCurve:
    case varMesh:
    case varMaterial: return nameList(v.files);
    default: return "";
  }
}

void readWatchRows(const ScriptContext& ctx, std::vector<WatchRow>& rows) {
  rows.clear();
  for (const auto& declared : ctx.declared) {
    const Variable& v = *declared;
    // Aliases and any variable the lookup of its name does not reach are left out, so a name shows
    // once, as the variable the script resolves it to.
    if (v.isAlias || findVariable(ctx, v.name) != &v) continue;
    WatchRow row;
    row.name = v.name;
    row.type = typeKeyword(v.type);
    bool numeric = floatComponents(v.type) > 0 || v.type == varInt;
    // The count follows the type keyword only for numeric arrays, such as a four-element array
    // giving "[4]" after it.
    if (numeric && v.count > 1) row.type += "[" + std::to_string(v.count) + "]";
    row.value = watchValueText(ctx, v);
    rows.push_back(std::move(row));
  }
}

void markWatchChanges(std::vector<WatchRow>& rows, std::unordered_map<std::string, std::string>& previous) {
  for (WatchRow& row : rows) {
    auto found = previous.find(row.name);
    // A name seen for the first time is not marked; entries stay in the map after their variables
    // are gone.
    row.changed = found != previous.end() && found->second != row.value;
    previous[row.name] = row.value;
  }
}

bool watchFilterMatches(const std::string& filter, const std::string& name) {
  if (filter.empty()) return true;
  // A case-insensitive substring test, so "pos" matches "cameraPos".
  auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
  std::string a, b;
  for (char c : filter) a += lower(static_cast<unsigned char>(c));
  for (char c : name) b += lower(static_cast<unsigned char>(c));
  return b.find(a) != std::string::npos;
}

std::string watchMeaningText(const std::string& code, const std::string& name) {
  const VariableMeaning* m = findVariableMeaning(code, name);
  if (!m) return name + ": not read by " + code + "; the script's own";
  std::string text = name + ": " + m->meaning;
  // An empty preset string adds nothing.
  if (*m->preset) text += std::string(" (preset ") + m->preset + ")";
  return text;
}

std::string watchReadOnlyReason(const Variable& v) {
  // The checks run in order and the first to hold gives the reason: a variable set by two
  // statements reads "computed: ..." with "(the last of 2 statements that set it)", whatever its
  // other traits.
  if (hasEditableLiteral(v)) return "";
  if (v.declaredAt.line == 0) return "set by the engine";
  if (v.type != varInt && floatComponents(v.type) == 0) return "not a number";
  if (v.assignments == 0) return "declared without a value";
  const std::string computed = "computed: " + v.valueText;
  if (v.assignments > 1) return computed + " (the last of " + std::to_string(v.assignments) + " statements that set it)";
  if (v.count > 1) return "an array";
  // With a single statement that left a literal that is still not editable, the statement sits
  // inside an if or while.
  if (v.literal.empty()) return computed;
  return "set inside an if or while: " + v.valueText;
}

bool evaluateTypedValue(const Variable& v, const std::string& text, std::vector<float>& values, std::string& why) {
  // One statement: anything that would end it early or open a block is refused.
  if (text.find_first_of(";{}") != std::string::npos) {
    why = "one expression, without ; { or }";
    return false;
  }
  // A scratch context that reads no files and lets a while loop run once, with only typedValue
  // declared, so naming any other variable fails.
  ScriptContext ctx;
  ctx.readsFiles = false;
  ctx.whileIterationLimit = 1;
  const char* name = "typedValue";
  Variable* target = declareVariable(ctx, name, v.type, 1);
  int32_t components = v.type == varInt ? 1 : floatComponents(v.type);
  if (!target || components < 1) {
    why = "not a number or vector";
    return false;
  }
  // The text becomes one assignment: "1 + 2" for a float variable parses as "typedValue = 1 + 2;"
  // and leaves values holding 3.
  if (std::optional<ScriptProblem> problem = parseChunk(ctx, std::string(name) + " = " + text + ";")) {
    why = problem->unknownVariable.empty()
              ? problem->problem.message
              : "'" + problem->unknownVariable + "' is not known here: constants and built-in functions only";
    return false;
  }
  runBlock(ctx);
  values.assign(static_cast<size_t>(components), 0.0f);
  if (v.type == varInt) {
    // Integer results go through floats like the rest, so the caller gets one kind of values.
    values[0] = static_cast<float>(target->ints[0]);
  } else {
    std::copy(target->floats, target->floats + components, values.begin());
  }
  // A NaN or infinite component refuses the whole value.
  if (!std::all_of(values.begin(), values.end(), [](float x) { return std::isfinite(x); })) {
    why = "not a finite number";
    return false;
  }
  return true;
}

float watchDragSpeed(const float* values, size_t count) {
  float largest = 0.0f;
  for (size_t i = 0; i < count; ++i) largest = std::max(largest, std::fabs(values[i]));
  // One percent of the largest magnitude, at least 0.01: (250, -3) drags 2.5 a pixel, all zeros
  // 0.01.
  return std::max(largest * 0.01f, 0.01f);
}
