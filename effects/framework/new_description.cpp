#include "effects/framework/new_description.h"

#include <algorithm>
#include <cstring>

#include "script/script.h"

namespace {

// Values to start from where the code has no preset: numbers as a list
// ("0, 0.5, 4") that fits any declared width, the rest as the script writes
// them. "code.name" outranks "name". Files are the sample production's.
struct StartValue {
  const char* key;
  const char* value;
};

const StartValue startValues[] = {
    // The camera, and where a code's scene is larger or smaller.
    {"setCamera", "1"},
    {"cameraPos", "0, 0.3, 3.4"},
    {"breaker.cameraPos", "0, 10, 60"},
    {"cubetube.cameraPos", "0, 6, 26"},
    {"springer.cameraPos", "0, 3, 16"},
    {"springy.cameraPos", "0, 2, 9"},
    {"text.cameraPos", "0, 0.5, 9"},
    {"sorver.cameraPos", "0, 0.8, 5.2"},
    {"sorverBreak.cameraPos", "0, 0.8, 5.2"},
    {"projectioner.cameraPos", "0, 1.2, 5"},
    {"twist.cameraPos", "0, 0.5, 2.2"},
    {"layer.cameraPos", "0, 0, 1"},
    {"cameraLookAt", "0, 0, 0"},
    {"cameraRPY", "0, 0, 0"},
    {"cameraLookAtRPY", "0, 0, 0"},
    {"cameraZoom", "0"},
    // Placement.
    {"meshPos", "0, 0, 0"},
    {"meshCen", "0, 0, 0"},
    {"meshRot", "0, 0, 0"},
    {"meshSca", "1, 1, 1"},
    {"springy.meshSca", "0.4, 0.4, 0.4"},
    {"springer.meshSca", "0.5, 0.5, 0.5"},
    {"text.meshSca", "0.7, 0.7, 0.7"},
    {"text.meshPos", "0, -0.25, 2.5"},
    {"text.meshCen", "0.25, 0.25, 0"},
    {"meshNormalInv", "0"},
    // The lit surface.
    {"lightPos", "1, 2, 2"},
    {"meshSpecAdd", "0.3"},
    {"meshTexAdd", "0.1"},
    {"meshTexScale", "2, 2"},
    {"meshColor", "1, 0.9, 0.8"},
    {"textureMesh", "textureLoad(\"duvova/kuvat/metalli.jpg\")"},
    {"textureMeshBumpHeight", "textureLoad(\"duvova/kuvat/kennot.png\", \"kennotBump\", 1)"},
    // Lights through materials, particles, the accumulation.
    {"numLights", "1"},
    {"lightColor", "1, 0.9, 0.7"},
    {"lightTexture", "textureLoad(\"duvova/kuvat/valo.png\")"},
    {"lightSize", "0.4"},
    {"meshParticles", "\"duvova/meshes/parvi.lwo\""},
    {"cubetube.meshParticles", "\"duvova/meshes/kuutioparvi.lwo\""},
    {"breaker.meshParticles", "\"duvova/meshes/pyorre.lwo\""},
    {"textureParticle", "textureLoad(\"duvova/kuvat/hitunen.png\")"},
    {"textureDistor", "textureLoad(\"duvova/kuvat/rengas.png\")"},
    {"accumNum", "4"},
    {"backColor", "0.02, 0.02, 0.05"},
    {"mode", "0"},
    {"use16", "0"},
    {"animFactor", "0"},
    {"specLow", "0"},
    {"specHigh", "1"},
    // The twist.
    {"twistAxis", "0, 1, 0"},
    {"twistPow", "1"},
    {"twistY", "0"},
    {"twistTimeY", "0"},
    {"twistMulY", "0"},
    {"twistX", "0"},
    {"twistTimeX", "0"},
    {"twistMulX", "0"},
    {"motionTimeStep", "0.04"},
    {"motionVelocityScale", "1"},
    {"motionBlurScale", "0, 0.06"},
    // Lathe surfaces.
    {"numSorves", "1"},
    {"sorveCurve", "\"curves/maljakko1.crv\""},
    {"sorveCurve2", "\"curves/maljakko2.crv\""},
    {"sorveOutCurve", "\"curves/ympyra.crv\""},
    {"sorveScaleYCurve", "\"curves/tasainen.crv\""},
    {"sorveScaleCenterCurve", "\"curves/tasainen.crv\""},
    {"sorveRotateCenterCurve", "\"curves/nolla.crv\""},
    {"sorveMove", "0"},
    {"sorveMoveCurve", "\"curves/spiraali.crv\""},
    {"sorveMoveRepeat", "0"},
    {"sorveMoveStart", "0"},
    {"sorveMoveEnd", "0"},
    {"sorveMoveRotCurve", "\"curves/nolla.crv\""},
    {"sorveMoveRotRepeat", "0"},
    {"sorveMoveRotOfs", "0"},
    {"sorveDivs", "48"},
    {"sorveRevols", "48"},
    {"sorveAnim", "0"},
    {"sorveMaterial", "\"materials/posliini.mat\""},
    {"sorvePos", "0, 0, 0"},
    {"sorveCen", "0, 0, 0"},
    {"sorveRot", "0, 0, 0"},
    {"sorveSca", "1, 1, 1"},
    {"lightLookAt", "0, 0, 0"},
    {"lightProjection", "textureLoad(\"duvova/kuvat/dia_ruusu.png\")"},
    // Tentacles.
    {"backNum", "6"},
    {"meshMaterial", "\"materials/metalli.mat\""},
    {"springy.meshMaterial", "\"materials/suomu.mat\""},
    {"springer.meshMaterial", "\"materials/suomu.mat\""},
    {"text.meshMaterial", "\"materials/kulta.mat\""},
    // Lines and curves.
    {"curvexMesh", "\"duvova/meshes/solmu.lwo\""},
    {"kurvi", "\"curves/solmu.crv\""},
    {"box.curvexMesh", "\"duvova/meshes/ristikko.lwo\""},
    {"box.kurvi", "\"curves/ristikkopolku.crv\""},
    // The spectrum lines.
    {"cameraPosition", "0, 0, 6"},
    {"cameraPositionMul", "0.17"},
    {"cameraPositionMulDecrease", "0"},
    {"glenzBeatSpecLow", "0"},
    {"glenzBeatSpecHigh", "1"},
    {"kirkkaus", "60"},
    {"numRevol", "7"},
    {"scaleX", "0.5"},
    // Text.
    {"text", "\"HELLO\""},
    {"useFont", "0"},
    {"textMove", "\"curves/otsikko.crv\""},
    {"textMoveScale", "0.7, 0.7, 1"},
    {"textTime", "13"},  // the five letters of "HELLO" about the middle of the title's path
    {"textSpacing", "0.95"},
    {"textRotateZ", "1"},
    {"textRotateY", "0"},
    {"numTextOfs", "1"},
    {"textOfsX", "\"curves/nolla.crv\""},
    {"textOfsY", "\"curves/aalto.crv\""},
    {"textOfsZ", "\"curves/aalto.crv\""},
    {"textOfsMul", "0.12"},
    {"textOfsFreq", "2"},
    {"textOfsPhase", "0"},
    // Glow and bumps: the frame so far.
    {"textureIn", "\"screen\""},
    {"limitSub", "0.5"},
    {"limitMul", "2"},
    {"limitExp", "1"},
    {"glowFactor", "0.26"},
    {"blurSize", "6"},
    {"expScreen", "0"},
    {"expGlow", "0.5"},
    {"mulScreen", "1"},
    {"mulGlow", "1"},
    // Layers: one picture over the whole frame.
    {"numLayers", "1"},
    {"clearScreen", "0"},
    {"layerPos", "0, 0, 0"},
    {"layerScale", "1, 1, 1"},
    {"layerRot", "0, 0, 0"},
    {"layerBL", "-1, -1, 0"},
    {"layerBR", "1, -1, 0"},
    {"layerTL", "-1, 1, 0"},
    {"layerTR", "1, 1, 0"},
    {"layerBlendMode", "0"},
    {"layerColor", "1, 1, 1"},
    {"layerAlpha", "1"},
    {"layerClear", "0"},
    {"layerTexture", "textureLoad(\"duvova/kuvat/sumu.jpg\")"},
    {"layer3D", "0"},
    // The particle swirl.
    {"particleAlpha", "1"},
    {"meshBreaker", "\"duvova/meshes/dots.lwo\""},
    {"useMeshBreaker", "0"},
    {"useGenBreaker", "1"},
    {"drawBreakerParticles", "1"},
    {"breakerPos", "0, 0, 0"},
    {"breakerCen", "0, 0, 0"},
    {"breakerRot", "0, 0, 0"},
};

const char* startValue(const std::string& code, const std::string& name) {
  const std::string own = code + "." + name;
  for (const StartValue& s : startValues) {
    if (own == s.key) return s.value;
  }
  for (const StartValue& s : startValues) {
    if (name == s.key) return s.value;
  }
  return nullptr;
}

int32_t typeNamed(const std::string& keyword) {
  for (int32_t t : {varInt, varFloat, varVec2, varVec3, varVec4, varCurve, varString, varTexture, varMesh, varMaterial}) {
    if (keyword == typeKeyword(t)) return t;
  }
  return -1;
}

// The type to declare: the reference's where the read takes it, else the
// narrowest the read takes.
int32_t declaredType(const VariableMeaning* meaning, const VariableUse& use) {
  int32_t type = meaning ? typeNamed(meaning->type) : -1;
  if (type >= 0 && kindTakesType(use.kind, type)) return type;
  if (use.kind == "int") return varInt;
  if (use.kind == "vec3") return varVec3;
  if (use.kind == "float" || use.kind == "float/vec") return varFloat;
  if (use.kind == "string/texture") return varTexture;
  return typeNamed(use.kind);
}

// "0, 0.5" as a value of a numeric type: its first number for int and float;
// for a vector as many as it has, a single number repeated, missing ones 0.
std::string numberValue(int32_t type, const std::string& list) {
  std::vector<std::string> numbers;
  size_t start = 0;
  for (;;) {
    size_t comma = list.find(',', start);
    std::string n = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    n.erase(0, n.find_first_not_of(' '));
    numbers.push_back(n);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (type == varInt || type == varFloat) return numbers[0];
  std::string out = std::string(typeKeyword(type)) + "(";
  for (int i = 0; i < type; ++i) {
    const std::string& n = i < static_cast<int>(numbers.size()) ? numbers[i] : numbers.size() == 1 ? numbers[0] : "0";
    out += (i ? ", " : "") + n;
  }
  return out + ")";
}

bool numeric(int32_t type) { return type >= varInt && type <= varVec4; }

// A ";" ends a statement even inside a comment, so comments written here
// have none.
std::string commentText(std::string text) {
  std::replace(text.begin(), text.end(), ';', ',');
  return text;
}

// text as "// " lines of at most width characters.
std::string commentLines(const std::string& text, size_t width = 100) {
  std::string out, line;
  size_t start = 0;
  while (start < text.size()) {
    size_t space = text.find(' ', start);
    std::string word = text.substr(start, space == std::string::npos ? std::string::npos : space - start);
    if (!line.empty() && line.size() + 1 + word.size() + 3 > width) {
      out += "// " + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    if (space == std::string::npos) break;
    start = space + 1;
  }
  if (!line.empty()) out += "// " + line + "\n";
  return commentText(out);
}

// One variable: its meaning, then its declaration and, for further items of
// a numeric array, their assignments.
std::string declaration(const std::string& code, const VariableMeaning* meaning, const VariableUse& use) {
  const int32_t type = declaredType(meaning, use);
  const char* preset = meaning && *meaning->preset ? meaning->preset : nullptr;
  const char* start = preset ? preset : startValue(code, use.name);
  std::string value;
  if (numeric(type)) {
    value = numberValue(type, start ? start : type == varInt || type == varFloat ? "1" : "0");
  } else if (start) {
    value = start;
  }
  std::string out = commentLines(meaning ? meaning->meaning : "read by the code");
  out += std::string(typeKeyword(type)) + " " + use.name;
  if (use.elements > 1) out += "[" + std::to_string(use.elements) + "]";
  if (!value.empty()) {
    out += " =";
    // A list of files fills the items of a curve, mesh or material array.
    const int copies = numeric(type) || type == varTexture ? 1 : use.elements;
    for (int i = 0; i < copies; ++i) out += " " + value;
  }
  out += ";\n";
  if (numeric(type)) {
    for (int i = 1; i < use.elements; ++i) out += use.name + "[" + std::to_string(i) + "] = " + value + ";\n";
  }
  return out;
}

}  // namespace

std::string newDescriptionText(const EffectReference& reference, const std::vector<VariableUse>& reads) {
  const std::string code = reference.code;
  std::string out = "code = " + code + "\n";
  out += commentLines(reference.draws);
  out += commentLines("Every variable the code reads, at the code's preset or at a value to start from; quorin "
                      "--describe " + code + " tells them again. The files named are the sample production's.");
  // The reference's order, in its groups; then anything it does not name.
  std::vector<const VariableUse*> left;
  for (const VariableUse& use : reads) left.push_back(&use);
  const char* group = nullptr;
  for (const VariableMeaning& meaning : reference.variables) {
    auto found = std::find_if(left.begin(), left.end(), [&](const VariableUse* u) { return u->name == meaning.name; });
    if (found == left.end()) continue;
    if (!group || std::strcmp(group, meaning.group) != 0) {
      group = meaning.group;
      out += "\n" + commentLines(*group ? std::string(group) : code + "'s own");
    }
    out += declaration(code, &meaning, **found);
    left.erase(found);
  }
  if (!left.empty()) out += "\n" + commentLines("not in the reference");
  for (const VariableUse* use : left) out += declaration(code, nullptr, *use);
  return out;
}
