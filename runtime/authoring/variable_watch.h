// The variable watch's rows without drawing: every variable of an effect's
// script with its type and value, read through the script's getters (never
// written), and whether the value changed since the previous frame.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "script/script.h"

struct WatchRow {
  std::string name;
  std::string type;   // the declaration's keyword, with "[N]" for arrays
  std::string value;
  bool changed = false;
};

// Elements shown of an array before "... (N)".
constexpr int watchArrayShown = 3;

// One variable's value as text: numbers with three decimals, vectors as
// (x, y, z), arrays as their first elements and the count, strings quoted,
// textures by name, curves, meshes and materials by file.
std::string watchValueText(const ScriptContext& ctx, const Variable& v);

// The rows of every variable in declaration order: component aliases are left
// out (their vector shows them), as are variables a later one of the same name
// hid from the getters.
void readWatchRows(const ScriptContext& ctx, std::vector<WatchRow>& rows);

// Marks each row whose value differs from its name's value last time, and
// keeps this frame's values for the next comparison. A name not seen before
// counts as unchanged.
void markWatchChanges(std::vector<WatchRow>& rows, std::unordered_map<std::string, std::string>& previous);

// Why a variable's value cannot be dragged, with what computes it: "" when it
// can (a plain literal, see hasEditableLiteral).
std::string watchReadOnlyReason(const Variable& v);

// What an author typed for a plain value, read and evaluated once by the
// script language as the right side of an assignment to a variable of v's
// type, in a script of its own (constants and built-in functions only:
// "0.25 * 3", "sin(1)", "vec3(1, 0, 2)"). False, with the reason in why, for
// text that does not parse or gives no finite number.
bool evaluateTypedValue(const Variable& v, const std::string& text, std::vector<float>& values, std::string& why);

// A drag's step per pixel, fixed when the drag starts: 1 % of the largest
// component's size, never below 0.01, so a drag from (or through) 0 moves.
float watchDragSpeed(const float* values, size_t count);

// The filter box: a case-insensitive part of the name; empty matches all.
bool watchFilterMatches(const std::string& filter, const std::string& name);

// What a hovered row says: the variable's one-line meaning for the section's
// code, or that the code does not read it (a variable of the script's own).
std::string watchMeaningText(const std::string& code, const std::string& name);
