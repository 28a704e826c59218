// The typed getters through which effects read their script variables. A
// missing variable is a fatal run-time error naming it and the effect's file.
#include <cstdio>
#include <cstring>

#include "runtime/files/fatal.h"
#include "script/internal.h"
#include "script/state.h"
#include "script/traps.h"

namespace {

void tell(const ScriptContext& ctx, const std::string& name, const char* kind, ReadOutcome outcome,
          const Variable* v, int index, const std::string* text = nullptr) {
  const VariableReadSink* sink = scriptState.readSink;
  // Does nothing unless a sink with a told callback is set; the record carries addresses of the
  // caller's name and text, which last only as long as the call.
  if (sink && sink->told) sink->told({&ctx, &name, kind, outcome, v, index, text});
}

// The variable, or null when it is missing and the check's sink takes that.
// word is the template's: "int", "float", "texture", ...
const Variable* require(const ScriptContext& ctx, const std::string& name, const char* word, const char* kind,
                        int index) {
  const Variable* v = findVariable(ctx, name);
  if (v) return v;
  // With a sink set, a missing variable is reported to it, and the caller gets null instead of the
  // fatal error.
  if (scriptState.readSink) {
    tell(ctx, name, kind, ReadOutcome::missing, nullptr, index);
    return nullptr;
  }
  // Without a sink, the problem is first printed to stderr at the author's line, then the fatal
  // message names the template word and the effect's file.
  AuthorLine line = missingVariableLine(ctx, name, kind, readsPerFrame(ctx));
  std::fprintf(stderr, "%s\n", formatProblem(ctx.effectName, {line.line, line.column}, "error", line.message).c_str());
  fatalError("RUNTIME EFFECT ERROR",
             std::string("Missing variable  \n ") + word + " " + name + "\n\n from\n " + ctx.effectName + "\n\n", -1);
}

// A variable of another type than the getter reads: told, and false.
bool fits(const ScriptContext& ctx, const std::string& name, const char* kind, const Variable& v, int index) {
  if (kindTakesType(kind, v.type)) return true;
  tell(ctx, name, kind, ReadOutcome::wrongType, &v, index);
  return false;
}

// Indices are the caller's to keep in range; one that is not would read
// outside the variable, so it ends the program the same way (the check's
// sink is told instead).
bool indexFits(const ScriptContext& ctx, const std::string& name, const char* kind, const Variable& v, int index,
               size_t size) {
  // Negative indices and indices at or past size both fail: with size 3 only 0, 1 and 2 pass, and
  // with size 0 none does.
  if (index >= 0 && static_cast<size_t>(index) < size) return true;
  if (scriptState.readSink) {
    tell(ctx, name, kind, ReadOutcome::badIndex, &v, index);
    return false;
  }
  fatalError("RUNTIME EFFECT ERROR",
             "Index " + std::to_string(index) + " out of range  \n " + typeKeyword(v.type) + " " + v.name + " has " +
                 std::to_string(size) + " items\n\n from\n " + ctx.effectName + "\n\n",
             -1);
}

// Only a sink can ask for this; with one that sets it, a missing number reads as 1 in place of the
// caller's preset.
bool missingNumbersReadOne() { return scriptState.readSink && scriptState.readSink->missingNumbersReadOne; }

bool floatsAt(const ScriptContext& ctx, const std::string& name, float* out, int index, const char* kind) {
  const Variable* v = require(ctx, name, "float", kind, index);
  // The 1 goes into x only; y, z and w keep what the caller put there.
  if (!v && missingNumbersReadOne()) out[0] = 1.0f;
  if (!v) return false;
  // The copy width comes from the variable, not the kind: a vec4 writes four words whatever was
  // asked, so out must hold four, as the arrays of readFloat and readVector3At do.
  int32_t width = floatComponents(v->type);
  if (!fits(ctx, name, kind, *v, index)) return false;
  if (!indexFits(ctx, name, kind, *v, index, static_cast<size_t>(v->count))) return false;
  const float* words = v->floats + static_cast<size_t>(index) * static_cast<size_t>(v->stride);
  for (int32_t k = 0; k < width; ++k) out[k] = words[k];
  tell(ctx, name, kind, ReadOutcome::found, v, index);
  return true;
}

// The text a string or texture variable gives at index; null otherwise.
const std::string* textAt(const ScriptContext& ctx, const std::string& name, int index) {
  const char* kind = "string/texture";
  const Variable* v = require(ctx, name, "texture", kind, index);
  if (!v) return nullptr;
  if (!fits(ctx, name, kind, *v, index)) return nullptr;
  // A string variable has one text, so it is given for any index without a range check; only
  // textures are indexed.
  const std::string* text = &v->text;
  if (v->type == varTexture) {
    if (!indexFits(ctx, name, kind, *v, index, v->textures.size())) return nullptr;
    text = &v->textures[static_cast<size_t>(index)];
  }
  tell(ctx, name, kind, ReadOutcome::found, v, index, v->type == varTexture ? text : nullptr);
  return text;
}

// The stand-in for a curve the check could not hand out.
const Curve emptyCurve;

}  // namespace

// Ints give 0, so they are no float kind and getFloats rejects them.
int32_t floatComponents(int32_t type) {
  switch (type) {
    case varFloat: return 1;
    case varVec2: return 2;
    case varVec3: return 3;
    case varVec4: return 4;
    default: return 0;
  }
}


bool getInt(const ScriptContext& ctx, const std::string& name, int32_t* out) { return getIntAt(ctx, name, out, 0); }

bool getIntAt(const ScriptContext& ctx, const std::string& name, int32_t* out, int index) {
  const Variable* v = require(ctx, name, "int", "int", index);
  if (!v && missingNumbersReadOne()) *out = 1;
  // A float variable is a wrong type here: kind "int" takes only int variables.
  if (!v || !fits(ctx, name, "int", *v, index)) return false;
  if (!indexFits(ctx, name, "int", *v, index, static_cast<size_t>(v->count))) return false;
  *out = v->ints[static_cast<size_t>(index) * static_cast<size_t>(v->stride)];
  tell(ctx, name, "int", ReadOutcome::found, v, index);
  return true;
}

bool getFloats(const ScriptContext& ctx, const std::string& name, float* out) {
  return floatsAt(ctx, name, out, 0, "float/vec");
}

bool getFloatsAt(const ScriptContext& ctx, const std::string& name, float* out, int index) {
  return floatsAt(ctx, name, out, index, "float/vec");
}

bool getText(const ScriptContext& ctx, const std::string& name, std::string* out, int index) {
  const std::string* text = textAt(ctx, name, index);
  if (!text) return false;
  *out = *text;
  return true;
}

bool getText(const ScriptContext& ctx, const std::string& name, char* out, size_t outSize, int index) {
  const std::string* text = textAt(ctx, name, index);
  if (!text) return false;
  // A zero-size buffer is left untouched, yet the read still counts as a success.
  if (outSize == 0) return true;
  // At most outSize - 1 bytes are copied, then a terminator: "abcdef" into 4 bytes gives "abc".
  size_t n = text->size() < outSize - 1 ? text->size() : outSize - 1;
  std::memcpy(out, text->data(), n);
  out[n] = 0;
  return true;
}

namespace {

// The variable of the list type at index, or null (told to the sink).
const Variable* listVariable(const ScriptContext& ctx, const std::string& name, int32_t type, int index,
                             size_t (*size)(const Variable&)) {
  // The size callback gives the length of this type's list, which bounds the index.
  const char* kind = typeKeyword(type);
  const Variable* v = require(ctx, name, kind, kind, index);
  if (!v || !fits(ctx, name, kind, *v, index)) return nullptr;
  if (!indexFits(ctx, name, kind, *v, index, size(*v))) return nullptr;
  tell(ctx, name, kind, ReadOutcome::found, v, index);
  return v;
}

// Where the check's sink is on, an output still null gets the stand-in.
template <class T>
bool standIn(T** out, T* stand) {
  if (scriptState.readSink && !*out) *out = stand;
  return false;
}

}  // namespace

bool getCurve(const ScriptContext& ctx, const std::string& name, const Curve** out, int index) {
  const Variable* v = listVariable(ctx, name, varCurve, index, [](const Variable& c) { return c.curves.size(); });
  // Without a sink, a missing curve has gone to the fatal error in require, and a wrong type
  // leaves *out as it was.
  if (!v) return standIn(out, &emptyCurve);
  *out = v->curves[static_cast<size_t>(index)].get();
  return true;
}

bool getMaterial(const ScriptContext& ctx, const std::string& name, Material** out, int index) {
  const Variable* v =
      listVariable(ctx, name, varMaterial, index, [](const Variable& m) { return m.materials.size(); });
  if (!v) return standIn(out, scriptState.readSink ? scriptState.readSink->emptyMaterial : nullptr);
  *out = v->materials[static_cast<size_t>(index)].get();
  return true;
}

bool getMesh(const ScriptContext& ctx, const std::string& name, Mesh** out, int index) {
  const Variable* v = listVariable(ctx, name, varMesh, index, [](const Variable& m) { return m.meshes.size(); });
  if (!v) return standIn(out, scriptState.readSink ? scriptState.readSink->emptyMesh : nullptr);
  *out = v->meshes[static_cast<size_t>(index)].get();
  return true;
}

// Process-wide: the sink applies to every context's reads until it is replaced or set to null.
void setVariableReadSink(const VariableReadSink* sink) { scriptState.readSink = sink; }

const VariableReadSink* variableReadSink() { return scriptState.readSink; }

bool kindTakesType(const std::string& kind, int32_t type) {
  if (kind == "int") return type == varInt;
  // Kind "vec3" accepts any float type, down to a single float: reading a float holding 2 through
  // readVector3 gives (2, preset y, preset z).
  if (kind == "float" || kind == "float/vec" || kind == "vec3") return floatComponents(type) > 0;
  if (kind == "string/texture") return type == varString || type == varTexture;
  // Any other kind must equal the type's keyword exactly.
  return kind == typeKeyword(type);
}

int32_t readInt(const ScriptContext& ctx, const std::string& name, int32_t preset) {
  // The result is ignored: a failed read leaves preset as given, except that a sink asking for it
  // turns a missing int into 1.
  getInt(ctx, name, &preset);
  return preset;
}

float readFloat(const ScriptContext& ctx, const std::string& name, float preset) {
  float value[4] = {preset, 0.0f, 0.0f, 0.0f};
  // Kind "float" accepts vectors too; only their x is returned.
  floatsAt(ctx, name, value, 0, "float");
  return value[0];
}

Vector3 readVector3At(const ScriptContext& ctx, const std::string& name, int index, const Vector3& preset) {
  float value[4] = {preset.x, preset.y, preset.z, 0.0f};
  // Only the components the variable has are overwritten; the rest keep the preset.
  floatsAt(ctx, name, value, index, "vec3");
  return {value[0], value[1], value[2]};
}

Vector3 readVector3(const ScriptContext& ctx, const std::string& name, const Vector3& preset) {
  return readVector3At(ctx, name, 0, preset);
}

const Curve* readCurve(const ScriptContext& ctx, const std::string& name, int index) {
  const Curve* curve = nullptr;
  // On failure this is null without a sink, or the empty curve with one.
  getCurve(ctx, name, &curve, index);
  return curve;
}

Material* readMaterial(const ScriptContext& ctx, const std::string& name, int index) {
  Material* material = nullptr;
  getMaterial(ctx, name, &material, index);
  return material;
}
