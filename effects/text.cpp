/*
 * Loads two glyph mesh sets once per process. Each frame it reads the letter layout from script
 * variables, recomputes normals once per distinct glyph in the text, and draws each letter along
 * the path curve in every material pass. Glyph files are probed with the file-read observer
 * silenced, so missing ones are collected into a list. Setup then reports that list as one stderr
 * line per set, not one line per file. placeLetter turns a letter index into a path time, then
 * into a position, turns and a summed offset.
 */
#include "effects/text.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "effects/shared/light_pass.h"
#include "effects/shared/mesh_draw.h"
#include "effects/shared/scene_variables.h"
#include "mesh/mesh.h"
#include "render/gpu.h"
#include "render/material.h"
#include "render/placement.h"
#include "runtime/files/datapack.h"
#include "script/curve.h"
#include "script/scalar.h"

std::vector<std::shared_ptr<Mesh>> defaultGlyphs;
std::vector<std::shared_ptr<Mesh>> alternateGlyphs;

namespace {

// Swallows every read notification so probing for absent glyphs raises no message.
bool tellNothing(const std::string&, ReadSource, bool) { return true; }

// Whether a loose file or a pack record of the name exists; a miss is told to no one.
bool glyphFileExists(const char* name) {
  // The caller's observer is saved and restored afterwards, so the silence covers only this probe.
  const FileReadObserver outer = fileReadObserver();
  setFileReadObserver(tellNothing);
  DataBuffer data;
  bool found = false;
  // The probe reads the whole file; found tells whether a loose file or pack record exists.
  readDataFile(name, data, &found);
  setFileReadObserver(outer);
  return found;
}

struct GlyphSet {
  std::vector<std::shared_ptr<Mesh>>* glyphs;
  const char* prefix;
};

// In loading order.
const GlyphSet glyphSets[] = {{&alternateGlyphs, "duvova/meshes/123and/font_"},
                              {&defaultGlyphs, "duvova/meshes/font/porscha_"}};

// Set before loading starts, so even a set with missing files is never loaded again.
bool glyphsLoaded = false;

// Codes 33..126 from prefix + three digits + ".lwo"; every other code, and
// every file not found (appended to missing), keeps an empty mesh.
void loadGlyphSet(const GlyphSet& set, std::vector<std::string>& missing) {
  std::vector<std::shared_ptr<Mesh>>& glyphs = *set.glyphs;
  glyphs.clear();
  // 256 empty meshes, so any byte of the text indexes a mesh; codes outside 33..126 stay empty.
  for (int c = 0; c < glyphCount; ++c) glyphs.push_back(std::make_shared<Mesh>());
  const Vector3 axisU{1.0f, 0.0f, 0.0f}, axisV{0.0f, 1.0f, 0.0f}, offset{0.0f, 0.0f, 0.0f};
  for (int c = 33; c <= 126; ++c) {
    char name[128];
    // For code 65 the name is the prefix followed by "065.lwo".
    std::snprintf(name, sizeof name, "%s%03d.lwo", set.prefix, c);
    if (!glyphFileExists(name)) {
      missing.push_back(name);
      continue;
    }
    // Identity projection axes, zero offset and no normal inversion; the load result is not
    // checked.
    loadLwoMesh(name, *glyphs[static_cast<size_t>(c)], axisU, axisV, offset, 0);
  }
}

// One line per set with files not found, not one per file.
void tellMissingGlyphs(const std::vector<std::string>& missing) {
  for (const GlyphSet& set : glyphSets) {
    const std::string prefix = set.prefix;
    const auto count = std::count_if(missing.begin(), missing.end(),
                                     [&](const std::string& name) { return name.rfind(prefix, 0) == 0; });
    if (count == 0) continue;
    // Folder is the prefix up to and including its last '/': for "duvova/meshes/font/porscha_" it
    // is "duvova/meshes/font/", and "porscha_" is printed before NNN.
    const std::string folder = prefix.substr(0, prefix.rfind('/') + 1);
    std::fprintf(stderr, "%s: %d glyph meshes (%sNNN.lwo) not found; the text effect draws no letters for them\n",
                 folder.c_str(), static_cast<int>(count), prefix.c_str() + folder.size());
  }
}

// 180 divided by pi.
constexpr float degreesPerRadian = 57.29578f;

TextLayout readLayout(const ScriptContext& script, char* text) {
  TextLayout layout;
  // Clamped so the loop below never runs past the fixed offsets array.
  layout.offsetCount = std::clamp(readInt(script, "numTextOfs"), 0, maxTextOffsets);
  layout.turnWithHeading = readInt(script, "textRotateZ") != 0;
  layout.turnWithClimb = readInt(script, "textRotateY") != 0;
  // Copies at most textBufferSize bytes into the effect's buffer.
  getText(script, "text", text, textBufferSize, 0);
  layout.pathScale = readVector3(script, "textMoveScale");
  layout.path = readCurve(script, "textMove", 0);
  layout.time = readFloat(script, "textTime");
  layout.spacing = readFloat(script, "textSpacing");
  for (int j = 0; j < layout.offsetCount; ++j) {
    TextOffsetTerm& term = layout.offsets[j];
    const char* names[3] = {"textOfsX", "textOfsY", "textOfsZ"};
    for (int axis = 0; axis < 3; ++axis) term.curves[axis] = readCurve(script, names[axis], j);
    // Only x of each per-term vector is used.
    term.amplitude = readVector3At(script, "textOfsMul", j).x;
    term.frequency = readVector3At(script, "textOfsFreq", j).x;
    term.phase = readVector3At(script, "textOfsPhase", j).x;
  }
  return layout;
}

// The y of a curve at normalised parameter h; 0 for a curve it cannot evaluate.
float curveY(const Curve* curve, float h) {
  if (!curve) return 0.0f;
  Vector3 p;
  evaluateNormalised(*curve, h, p);
  return p.y;
}

// translate(p) translate(centre) rotate(r) translate(offset) translate(-centre) scale
void placeGlyph(const LetterPlace& place, const Placement& mesh) {
  applyPlacement({place.position, mesh.centre, place.rotation, mesh.scale}, PlacementForm::turnAboutCentre,
                 place.offset);
}

}  // namespace

std::vector<std::string> loadTextGlyphs() {
  std::vector<std::string> missing;
  // Later calls return an empty list, so only the first setup prints anything.
  if (glyphsLoaded) return missing;
  glyphsLoaded = true;
  for (const GlyphSet& set : glyphSets) loadGlyphSet(set, missing);
  return missing;
}

void TextEffect::setup() { tellMissingGlyphs(loadTextGlyphs()); }

LetterPlace placeLetter(const TextLayout& layout, int k, const Vector3& meshPos, const Vector3& meshRot) {
  LetterPlace place;
  const Curve* path = layout.path;
  // An unusable path leaves drawn false, and the letter is skipped.
  if (!path || path->points.empty() || path->keys.empty()) return place;
  const float period = path->keys.back().key;
  // A zero period would divide by zero when forming s.
  if (period == 0.0f) return place;  // no period to place letters in
  const float u = layout.time - static_cast<float>(k) * layout.spacing;
  // On an open path, a letter whose time falls outside (0, period) is hidden; closed paths skip
  // this test.
  if (!path->closed && !(u > 0.0f && u < period)) return place;
  // s is the fraction of the period. Example: time 3, spacing 0.5 and k 2 give u 2; with period 4,
  // s is 0.5.
  const float s = u / period;

  Vector3 p, t;
  positionAt(*path, u, p);
  tangentAt(*path, u, t);
  // Scaling comes after the tangent is taken, so heading and climb follow the unscaled curve.
  p = {p.x * layout.pathScale.x, p.y * layout.pathScale.y, p.z * layout.pathScale.z};
  const float heading = atanRatio(t.y, t.x);
  // Taken as an absolute value, so rising and falling stretches tilt the letter the same way.
  const float climb = std::fabs(atanRatio(t.z, std::sqrt(t.x * t.x + t.y * t.y)));

  place.drawn = true;
  place.rotation = meshRot;
  // Heading in radians becomes degrees, and is then offset by half a turn.
  if (layout.turnWithHeading) place.rotation.z += heading * degreesPerRadian - 180.0f;
  place.position = {meshPos.x + p.x, meshPos.y + p.y, meshPos.z + p.z};
  if (layout.turnWithClimb) place.rotation.y += climb * degreesPerRadian;
  for (int j = 0; j < layout.offsetCount; ++j) {
    const TextOffsetTerm& term = layout.offsets[j];
    // Example: frequency 2, s 0.5 and phase 0.25 give 1.25, which wraps to 0.25.
    const float h = wrap01(term.frequency * s + term.phase);
    place.offset.x += term.amplitude * curveY(term.curves[0], h);
    place.offset.y += term.amplitude * curveY(term.curves[1], h);
    place.offset.z += term.amplitude * curveY(term.curves[2], h);
  }
  return place;
}

void TextEffect::render(float, float) {
  glEnable(GL_DEPTH_TEST);
  const TextLayout layout = readLayout(script, text);
  readCameraBlock(script);
  const int32_t numLights = readInt(script, "numLights");
  beginMaterialPasses();

  const int length = static_cast<int>(std::strlen(text));
  const std::vector<std::shared_ptr<Mesh>>& glyphs = readInt(script, "useFont") ? alternateGlyphs : defaultGlyphs;
  auto glyphOf = [&](int k) -> Mesh* {
    // Going through unsigned char keeps bytes 128..255 as positive indices.
    const size_t code = static_cast<unsigned char>(text[k]);
    return code < glyphs.size() ? glyphs[code].get() : nullptr;
  };
  // Each glyph once: every letter with the same code shares its mesh.
  const int invertNormals = readInt(script, "meshNormalInv");
  // Indexed by byte code, so each distinct glyph has its normals recomputed at most once per
  // frame.
  bool recomputed[256] = {};
  for (int k = 0; k < length; ++k) {
    const unsigned char code = static_cast<unsigned char>(text[k]);
    Mesh* glyph = glyphOf(k);
    if (glyph && !recomputed[code]) recomputeNormals(*glyph, invertNormals);
    recomputed[code] = true;
  }

  const Placement mesh = readPlacement(script, "mesh");
  Material* material = readMaterial(script, "meshMaterial");

  // One material for every letter.
  drawMaterialPasses(
      script, numLights, length, [&](int) { return material; },
      [&](int k) {
        const LetterPlace place = placeLetter(layout, k, mesh.position, mesh.rotation);
        Mesh* glyph = glyphOf(k);
        // Skips letters off the path or without a glyph; the push and pop keep each letter's
        // transform from leaking into the next.
        if (!place.drawn || !glyph) return;
        glPushMatrix();
        placeGlyph(place, mesh);
        drawMeshTriangles(*glyph);
        glPopMatrix();
      });
}
