// The variable table: declarations with their storage and component aliases,
// lookup and list appends.
#include <cstring>

#include "runtime/files/text_readers.h"
#include "script/internal.h"
#include "script/state.h"

namespace {

// Non-vector types count as 1. The result becomes the float stride.
int32_t componentCount(int32_t type) {
  switch (type) {
    case varVec2: return 2;
    case varVec3: return 3;
    case varVec4: return 4;
    default: return 1;
  }
}

// The map holds raw pointers and declared owns the objects. Assigning by name only redirects
// lookup; an earlier entry stays in declared.
Variable* enter(ScriptContext& ctx, std::unique_ptr<Variable> v) {
  Variable* raw = v.get();
  ctx.variables[raw->name] = raw;  // an alias replaces what had its name
  ctx.declared.push_back(std::move(v));
  return raw;
}

// "N.x", "N.y" ... viewing component k of every element of vector N.
void declareAliases(ScriptContext& ctx, Variable& vector) {
  // Only vec2 to vec4 get aliases, so the stride never exceeds these four suffixes.
  static const char* const suffixes[] = {".x", ".y", ".z", ".w"};
  int32_t n = vector.stride;
  for (int32_t k = 0; k < n; ++k) {
    auto alias = std::make_unique<Variable>();
    alias->name = vector.name + suffixes[k];
    alias->type = varFloat;
    // The alias has no storage of its own. With stride n, element i of the alias is floats[i*n].
    // Example: for vec3 p[2], p.y reads vector floats 1 and 4.
    alias->floats = vector.floats + k;
    alias->stride = n;
    alias->count = vector.count;
    alias->isAlias = true;
    enter(ctx, std::move(alias));
  }
}

// initial must hold count × stride values. A duplicate name gives null, and then nothing is
// copied.
Variable* declareNumeric(ScriptContext& ctx, const std::string& name, int32_t type, int32_t count,
                         const void* initial) {
  Variable* v = declareVariable(ctx, name, type, count);
  if (v && initial) {
    if (type == varInt) {
      std::memcpy(v->ints, initial, v->intStorage.size() * sizeof(int32_t));
    } else {
      std::memcpy(v->floats, initial, v->floatStorage.size() * sizeof(float));
    }
  }
  return v;
}

}  // namespace

Variable* findVariable(const ScriptContext& ctx, const std::string& name) {
  auto it = ctx.variables.find(name);
  const VariableReadSink* sink = scriptState.readSink;
  // The sink is told about every lookup, whether or not the name is found, but only while a parse
  // exists and its body is empty.
  if (sink && sink->lookedUp && ctx.parse && ctx.parse->body.empty()) sink->lookedUp(ctx, name);
  return it == ctx.variables.end() ? nullptr : it->second;
}

Variable* declareVariable(ScriptContext& ctx, const std::string& name, int32_t type, int32_t count) {
  // A name that is already taken, including an alias such as "p.x", gives null; parseDeclaration
  // reports that as a redefinition.
  if (findVariable(ctx, name)) return nullptr;
  if (count < 1) count = 1;
  auto v = std::make_unique<Variable>();
  v->name = name;
  v->type = type;
  v->count = count;
  // Curve, string, texture, mesh and material variables get no numeric storage here; their lists
  // fill up later through the append functions.
  if (type == varInt) {
    v->intStorage.assign(static_cast<size_t>(count), 0);
    v->ints = v->intStorage.data();
  } else if (type >= varFloat && type <= varVec4) {
    v->stride = componentCount(type);
    v->floatStorage.assign(static_cast<size_t>(count) * static_cast<size_t>(v->stride), 0.0f);
    v->floats = v->floatStorage.data();
  }
  Variable* raw = enter(ctx, std::move(v));
  // The vector is entered before its aliases, so their floats pointers refer to storage that
  // already exists.
  if (type >= varVec2 && type <= varVec4) declareAliases(ctx, *raw);
  return raw;
}

Variable* declareInt(ScriptContext& ctx, const std::string& name, int32_t count, const int32_t* initial) {
  return declareNumeric(ctx, name, varInt, count, initial);
}
Variable* declareFloat(ScriptContext& ctx, const std::string& name, int32_t count, const float* initial) {
  return declareNumeric(ctx, name, varFloat, count, initial);
}
Variable* declareTexture(ScriptContext& ctx, const std::string& name) { return declareVariable(ctx, name, varTexture, 1); }

void appendCurve(Variable& v, std::unique_ptr<Curve> curve) { v.curves.push_back(std::move(curve)); }
void appendTextureName(Variable& v, const std::string& name) { v.textures.push_back(name); }
void appendMesh(Variable& v, std::shared_ptr<Mesh> mesh) { v.meshes.push_back(std::move(mesh)); }
void appendMaterial(Variable& v, std::shared_ptr<Material> material) { v.materials.push_back(std::move(material)); }
void setText(Variable& v, const std::string& text) { v.text = text; }

const char* typeKeyword(int32_t type) {
  switch (type) {
    case varInt: return "int";
    case varFloat: return "float";
    case varVec2: return "vec2";
    case varVec3: return "vec3";
    case varVec4: return "vec4";
    case varCurve: return "curve";
    case varString: return "string";
    case varTexture: return "texture";
    case varMesh: return "mesh";
    case varMaterial: return "material";
    // Unknown types give an empty keyword.
    default: return "";
  }
}

// The header is the first line only. Example: for "code = meshi\nint a;", the newline is at 12, so
// bodyOffset is 13. Data with no newline gives false.
bool splitEffectDescription(const DataBuffer& data, std::string* code, size_t* bodyOffset) {
  if (data.empty()) return false;
  const uint8_t* begin = data.data();
  const uint8_t* feed = static_cast<const uint8_t*>(std::memchr(begin, '\n', data.size()));
  if (!feed) return false;
  std::string header(reinterpret_cast<const char*>(begin), static_cast<size_t>(feed - begin));
  *code = keyValue(header, "code", ValueStyle::timeline);
  *bodyOffset = static_cast<size_t>(feed - begin) + 1;
  return true;
}
