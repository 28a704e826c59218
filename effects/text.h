// "text": a line of three-dimensional letters travelling along a path curve
// like beads on a string, each lit once per light with one material, with a
// glow at each light.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "effects/framework/effect.h"
#include "render/math.h"

struct Curve;
struct Mesh;

constexpr int maxTextOffsets = 10;
constexpr int textBufferSize = 4096;  // at most 4,095 characters

// One periodic shake of the letters: the y of three curves, run through by
// normalised parameter `frequency` times over the whole path.
struct TextOffsetTerm {
  const Curve* curves[3] = {};  // x, y and z of the offset
  float amplitude = 0.0f;
  float frequency = 0.0f;
  float phase = 0.0f;  // 0..1 is one run
};

// What places the letters this frame.
struct TextLayout {
  const Curve* path = nullptr;  // "textMove"
  Vector3 pathScale;            // "textMoveScale"
  float time = 0.0f;            // path time of letter 0
  float spacing = 0.0f;         // path time from one letter to the next
  bool turnWithClimb = false;   // "textRotateY"
  bool turnWithHeading = false; // "textRotateZ"
  int offsetCount = 0;          // 0 ... maxTextOffsets
  TextOffsetTerm offsets[maxTextOffsets];
};

struct LetterPlace {
  bool drawn = false;
  Vector3 position;  // meshPos + the path position
  Vector3 rotation;  // meshRot + the turns, degrees
  Vector3 offset;    // the sum of the offset terms
};

// Letter k sits at path time u = time - k spacing. On an open path it is drawn
// only while 0 < u < L (L the last key, the path's period); on a closed path
// always. A path without points or with L = 0 draws nothing.
//   heading = atanRatio(T.y, T.x), climb = |atanRatio(T.z, |T.xy|)|  (T the tangent)
//   rotation.z += heading - 180 degrees, rotation.y += climb  (when switched on)
//   offset += amplitude_j * curve_j(wrap01(frequency_j * u / L + phase_j)).y
LetterPlace placeLetter(const TextLayout& layout, int k, const Vector3& meshPos, const Vector3& meshRot);

// The glyph meshes, indexed by character code; 33..126 are loaded.
constexpr int glyphCount = 256;
extern std::vector<std::shared_ptr<Mesh>> defaultGlyphs;    // "useFont" 0
extern std::vector<std::shared_ptr<Mesh>> alternateGlyphs;  // "useFont" not 0

// Both glyph sets, the alternate first: prefix + three digits + ".lwo" for
// codes 33..126 ("duvova/meshes/123and/font_", "duvova/meshes/font/porscha_");
// every other code keeps an empty mesh. Once per process: later calls do
// nothing. The names not found, told to no one (a file-read observer
// included): the caller tells them.
std::vector<std::string> loadTextGlyphs();

class TextEffect : public Effect {
 public:
  // The glyph sets with the first text section; the files not found, one
  // line per set on stderr.
  void setup() override;
  void render(float time, float timeStep) override;

  char text[textBufferSize] = {};
};
