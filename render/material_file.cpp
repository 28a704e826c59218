/*
 * Parses material text into a Material: parseMaterial cuts the bytes into lines, applyLine strips
 * a "//" comment and then tries every key on each line, and valueOf finds a key's value for
 * setNumbers, setRepeatMode and setTexture to convert. Texture keys call the loader at once, so
 * pictures load in the order the file names them. loadMaterial returns a material even when the
 * file gives no data.
 */
#include "render/material.h"

#include <GL/glext.h>

#include <cmath>
#include <cstring>

#include "runtime/files/text_readers.h"

namespace {

// Characters past this limit are dropped, but the line is still collected up to its line feed.
constexpr size_t lineLimit = 1023;

// key, optional spaces, "=", optional spaces, then the value: up to a space,
// "]" or the end, or a quoted text without its spaces. Empty when the key's
// first occurrence is not followed that way.
std::string valueOf(const std::string& line, const char* key) {
  // Only the first match counts, even inside a longer word: with key "specular" on the line
  // "specularPow = 8 specular = 1", the match is followed by "Pow", so specular is left as it was.
  size_t i = line.find(key);
  if (i == std::string::npos) return {};
  i += std::strlen(key);
  while (i < line.size() && line[i] == ' ') ++i;
  if (i >= line.size() || line[i] != '=') return {};
  ++i;
  while (i < line.size() && line[i] == ' ') ++i;
  std::string value;
  // A quoted value runs to the next quote or the line's end; "]" does not end it.
  if (i < line.size() && line[i] == '"') {
    for (++i; i < line.size() && line[i] != '"'; ++i) {
      if (line[i] != ' ') value.push_back(line[i]);
    }
    return value;
  }
  // A space ends the value, so "diffuse = 1, 2, 3" yields only "1," and sets just the first
  // component.
  for (; i < line.size() && line[i] != ' ' && line[i] != ']'; ++i) value.push_back(line[i]);
  return value;
}

void setNumbers(const std::string& line, const char* key, float* field, int components) {
  std::string value = valueOf(line, key);
  if (value.empty()) return;
  float numbers[4];
  // Up to four numbers are read whatever the key's size; "envPosMul = 1,2,3" stores (1, 2).
  int count = readCommaNumbers(value, numbers, 4);
  for (int k = 0; k < count && k < components; ++k) field[k] = numbers[k];
}

// Truncated toward zero; the file's 0, 1 and 2 name the three wrap modes.
void setRepeatMode(const std::string& line, const char* key, int32_t& field) {
  std::string value = valueOf(line, key);
  if (value.empty()) return;
  float numbers[4];
  if (readCommaNumbers(value, numbers, 4) == 0) return;
  // Clamped before the cast because converting an out-of-range double to int32_t is undefined; 1.9
  // gives 1, which becomes GL_REPEAT, and -0.5 gives 0, which becomes GL_CLAMP.
  double whole = std::trunc(static_cast<double>(numbers[0]));
  if (whole < INT32_MIN) whole = INT32_MIN;  // far out of range: no wrap mode either way
  if (whole > INT32_MAX) whole = INT32_MAX;
  int32_t mode = static_cast<int32_t>(whole);
  // Any value other than 0, 1 or 2 is stored unchanged as a GL enum.
  if (mode == 0) mode = GL_CLAMP;
  else if (mode == 1) mode = GL_REPEAT;
  else if (mode == 2) mode = GL_MIRRORED_REPEAT;
  field = mode;
}

void setTexture(const std::string& line, const char* key, std::string& field, bool bump,
                MaterialTextureLoader loadTexture) {
  std::string fileName = valueOf(line, key);
  if (fileName.empty()) return;
  // The "Bump" suffix keeps a bump map apart in the registry from a colour texture made from the
  // same file; the loader gets both the registry name and the file name.
  field = bump ? fileName + "Bump" : fileName;
  // With a null loader the names are still recorded, but no picture is loaded.
  if (loadTexture) loadTexture(bump ? 1 : 0, field, fileName);
}

// The line is taken by value because the comment is erased from this copy; a "//" inside quotes
// cuts the line too.
void applyLine(std::string line, Material& m, MaterialTextureLoader loadTexture) {
  size_t comment = line.find("//");
  if (comment != std::string::npos) line.erase(comment);
  setNumbers(line, "specular", m.specular, 3);
  setNumbers(line, "diffuse", m.diffuse, 3);
  setNumbers(line, "ambient", m.ambient, 3);
  setNumbers(line, "specularPow", &m.specularPow, 1);
  setNumbers(line, "specularAdd", &m.specularAdd, 1);
  setNumbers(line, "envAmount", &m.envAmount, 1);
  setNumbers(line, "envTexAmount", &m.envTexAmount, 1);
  setNumbers(line, "envPosMul", m.envPosMul, 2);
  setNumbers(line, "bump", &m.bump, 1);
  setNumbers(line, "texMul", &m.texMul, 1);
  setNumbers(line, "texAdd", &m.texAdd, 1);
  setNumbers(line, "parallaxDepth", &m.parallaxDepth, 1);
  setNumbers(line, "parallaxBias", &m.parallaxBias, 1);
  setNumbers(line, "texScaleOffset", m.texScaleOffset, 4);
  setNumbers(line, "texBumpScaleOffset", m.texBumpScaleOffset, 4);
  setNumbers(line, "texSpecularScaleOffset", m.texSpecularScaleOffset, 4);
  setNumbers(line, "texEnvScaleOffset", m.texEnvScaleOffset, 4);
  setRepeatMode(line, "textureRepeatMode", m.textureRepeatMode);
  setRepeatMode(line, "textureBumpRepeatMode", m.textureBumpRepeatMode);
  setRepeatMode(line, "textureSpecularRepeatMode", m.textureSpecularRepeatMode);
  setRepeatMode(line, "textureEnvRepeatMode", m.textureEnvRepeatMode);
  setTexture(line, "texture", m.texture, false, loadTexture);
  setTexture(line, "textureBump", m.textureBump, true, loadTexture);
  setTexture(line, "textureSpecular", m.textureSpecular, false, loadTexture);
  setTexture(line, "textureEnv", m.textureEnv, false, loadTexture);
}

}  // namespace

void parseMaterial(const DataBuffer& data, Material& material, MaterialTextureLoader loadTexture) {
  std::string line;
  for (uint8_t byte : data) {
    if (byte == '\n') {
      applyLine(line, material, loadTexture);
      line.clear();
    } else if (byte != '\r' && line.size() < lineLimit) {
      line.push_back(static_cast<char>(byte));
    }
  }
}

std::shared_ptr<Material> loadMaterial(const std::string& fileName, MaterialTextureLoader loadTexture) {
  auto material = std::make_shared<Material>();
  DataBuffer data;
  // The read result is ignored: missing data just leaves every field at its default.
  readDataFile(fileName, data);
  parseMaterial(data, *material, loadTexture);
  return material;
}

