// The text effect: where each letter goes along its path (on the CPU), and
// the letters drawn and lit once per light (headless).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "effects/text.h"
#include "mesh/mesh.h"
#include "runtime/files/datapack.h"
#include "script/curve.h"
#include "tests/effects/lit_scene.h"
#include "tools/lwo_writer.h"

namespace {

Curve curveOf(const std::vector<Vector3>& points, bool closed, const std::vector<float>& keys) {
  Curve curve;
  curve.points = points;
  for (float key : keys) curve.keys.push_back({key, 0.0f, 0.0f});
  curve.closed = closed ? 1 : 0;
  curve.pointCount = static_cast<int32_t>(points.size());
  return curve;
}

// Along +X: point k at x = k - 2.5 with key k, so path time 1 is x = -1.5,
// time 4 is x = 1.5, and the period L is 5. Closed, the keys run from 1 (a
// closed curve starting at key 0 has no position at time 0 or before).
Curve straightPath(bool closed) {
  return curveOf({{-2.5f, 0, 0}, {-1.5f, 0, 0}, {-0.5f, 0, 0}, {0.5f, 0, 0}, {1.5f, 0, 0}, {2.5f, 0, 0}}, closed,
                 closed ? std::vector<float>{1, 2, 3, 4, 5, 6} : std::vector<float>{0, 1, 2, 3, 4, 5});
}

TextLayout layoutOn(const Curve& path, float time, float spacing) {
  TextLayout layout;
  layout.path = &path;
  layout.pathScale = {1, 1, 1};
  layout.time = time;
  layout.spacing = spacing;
  return layout;
}

// Which of letters 0..5 are drawn, and the x of each drawn one.
struct Row {
  bool drawn[6];
  float x[6];
};

Row rowOf(const TextLayout& layout) {
  Row row{};
  for (int k = 0; k < 6; ++k) {
    LetterPlace place = placeLetter(layout, k, {0, 0, 0}, {0, 0, 0});
    row.drawn[k] = place.drawn;
    row.x[k] = place.position.x;
  }
  return row;
}

TEST(TextLayout, LettersComeInOneAtATimeOnAnOpenPathAndAllStayOnAClosedOne) {
  const Curve open = straightPath(false);
  const Curve closed = straightPath(true);
  struct Case {
    const Curve* path;
    float time;
    float spacing;
    bool drawn[6];
  } cases[] = {
      {&open, 0.0f, 1.0f, {false, false, false, false, false, false}},  // u = 0 is not yet on the path
      {&open, 0.5f, 1.0f, {true, false, false, false, false, false}},
      {&open, 2.5f, 1.0f, {true, true, true, false, false, false}},
      {&open, 5.0f, 1.0f, {false, true, true, true, true, false}},  // letter 0 left at u = L
      {&open, 2.5f, 0.0f, {true, true, true, true, true, true}},
      {&closed, 0.5f, 1.0f, {true, true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    Row row = rowOf(layoutOn(*c.path, c.time, c.spacing));
    for (int k = 0; k < 6; ++k) EXPECT_EQ(row.drawn[k], c.drawn[k]) << "time " << c.time << " letter " << k;
  }
  // Spaced by one path second each: x = 0, -1, then the clamped start.
  Row row = rowOf(layoutOn(open, 2.5f, 1.0f));
  EXPECT_NEAR(row.x[0], 0.0f, 1e-5f);
  EXPECT_NEAR(row.x[1], -1.0f, 1e-5f);
  EXPECT_NEAR(row.x[2], -1.5f, 1e-5f);
  // Spacing 0 stacks every letter on the first.
  row = rowOf(layoutOn(open, 2.5f, 0.0f));
  for (int k = 1; k < 6; ++k) EXPECT_EQ(row.x[k], row.x[0]);
  // A closed path wraps the time round: letter 1 at u = -0.5 is where u = 5.5 is.
  Row wrapped = rowOf(layoutOn(closed, 0.5f, 1.0f));
  LetterPlace later = placeLetter(layoutOn(closed, 5.5f, 0.0f), 0, {0, 0, 0}, {0, 0, 0});
  EXPECT_NEAR(wrapped.x[1], later.position.x, 1e-4f);
}

TEST(TextLayout, PathsWithoutAPeriodDrawNothing) {
  Curve flat = curveOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, true, {0, 0, 0, 0});
  Curve empty;
  for (const Curve* path : {&flat, &empty}) {
    TextLayout layout = layoutOn(*path, 1.0f, 0.5f);
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(placeLetter(layout, k, {}, {}).drawn);
  }
  TextLayout none = layoutOn(flat, 1.0f, 0.5f);
  none.path = nullptr;
  EXPECT_FALSE(placeLetter(none, 0, {}, {}).drawn);
}

TEST(TextLayout, TurnsFollowTheHeadingAndTheClimb) {
  const Curve alongX = straightPath(false);
  const Curve alongY = curveOf({{0, -2.5f, 0}, {0, -1.5f, 0}, {0, -0.5f, 0}, {0, 0.5f, 0}, {0, 1.5f, 0}}, false,
                               {0, 1, 2, 3, 4});
  // Climbing at 45 degrees while heading along -X.
  const Curve climbing = curveOf({{2, -2, 0}, {1, -1, 0}, {0, 0, 0}, {-1, 1, 0}, {-2, 2, 0}}, false, {0, 1, 2, 3, 4});
  const Curve rising = curveOf({{0, 0, -2}, {1, 0, -1}, {2, 0, 0}, {3, 0, 1}, {4, 0, 2}}, false, {0, 1, 2, 3, 4});
  struct Case {
    const Curve* path;
    bool heading;
    bool climb;
    Vector3 rotation;
  } cases[] = {
      {&alongX, true, false, {10, 20, 30 - 180}},  // heading 0 turns the letter over by -180
      {&alongX, false, false, {10, 20, 30}},
      {&alongY, true, false, {10, 20, 30 + 90 - 180}},
      {&climbing, true, false, {10, 20, 30 + 135 - 180}},
      {&rising, false, true, {10, 20 + 45, 30}},
  };
  for (const Case& c : cases) {
    TextLayout layout = layoutOn(*c.path, 2.5f, 1.0f);
    layout.turnWithHeading = c.heading;
    layout.turnWithClimb = c.climb;
    LetterPlace place = placeLetter(layout, 0, {0, 0, 0}, {10, 20, 30});
    ASSERT_TRUE(place.drawn);
    EXPECT_NEAR(place.rotation.x, c.rotation.x, 1e-3f);
    EXPECT_NEAR(place.rotation.y, c.rotation.y, 1e-3f);
    EXPECT_NEAR(place.rotation.z, c.rotation.z, 1e-3f);
  }
}

// Offsets read the y of their curves by normalised parameter; a curve too
// short to evaluate gives nothing.
TEST(TextLayout, OffsetTermsAddTheirCurvesYAndShortCurvesGiveZero) {
  const Curve path = straightPath(false);
  const Curve two = curveOf({{0, 2, 0}, {0, 2, 0}, {0, 2, 0}, {0, 2, 0}}, false, {0, 1, 2, 3});
  // y = 4 h over the open curve's middle segment, h = frac(freq s + phase)
  const Curve ramp = curveOf({{0, -4, 0}, {0, 0, 0}, {0, 4, 0}, {0, 8, 0}}, false, {0, 1, 2, 3});
  const Curve tooShort = curveOf({{0, 5, 0}, {0, 5, 0}}, false, {0, 1});
  TextLayout layout = layoutOn(path, 2.5f, 1.0f);  // s = 2.5 / 5 = 0.5 for letter 0
  layout.offsetCount = 2;
  layout.offsets[0] = {{&two, &ramp, &tooShort}, 0.5f, 1.0f, 0.0f};
  layout.offsets[1] = {{&tooShort, &ramp, &two}, 1.0f, 2.0f, 0.25f};  // h = frac(1.25) = 0.25
  LetterPlace place = placeLetter(layout, 0, {}, {});
  EXPECT_NEAR(place.offset.x, 0.5f * 2.0f, 1e-5f);
  EXPECT_NEAR(place.offset.y, 0.5f * 2.0f + 1.0f, 1e-5f);
  EXPECT_NEAR(place.offset.z, 2.0f, 1e-5f);
}

class Text : public LitScene {};

// A glyph for "A": a square of side 0.4 facing +z.
void writeGlyph() {
  LwoObject square;
  square.points = {{-0.2f, -0.2f, 0.0f}, {0.2f, -0.2f, 0.0f}, {0.2f, 0.2f, 0.0f}, {-0.2f, 0.2f, 0.0f}};
  square.polygons = {{0, 1, 2, 3}};
  std::filesystem::create_directories("duvova/meshes/font");
  std::string error;
  ASSERT_TRUE(writeLwoFile("duvova/meshes/font/porscha_065.lwo", square, &error)) << error;
}

std::string textScript(const std::string& text, const std::vector<LightSpec>& lights) {
  return "code = text\nstring text = \"" + text + "\";\nint useFont = 0;\ncurve textMove = \"c/path.txt\";\n"
         "vec3 textMoveScale = vec3(1, 1, 1);\nfloat textTime = 3.5;\nfloat textSpacing = 1;\n"
         "int textRotateY = 0;\nint textRotateZ = 0;\nint numTextOfs = 0;\n"
         "curve textOfsX = \"c/path.txt\";\ncurve textOfsY = \"c/path.txt\";\ncurve textOfsZ = \"c/path.txt\";\n"
         "float textOfsMul = 0;\nfloat textOfsFreq = 1;\nfloat textOfsPhase = 0;\n"
         "vec3 meshPos = vec3(0, 0, 0);\nvec3 meshCen = vec3(0, 0, 0);\nvec3 meshRot = vec3(0, 0, 0);\n"
         "vec3 meshSca = vec3(1, 1, 1);\nint meshNormalInv = 0;\nmaterial meshMaterial = \"m/lit.txt\";\n" +
         cameraBlock({0, 0, 5}) + lightBlock(lights, static_cast<int>(lights.size()), 0.0f);
}

// Letters at path times 3.5, 2.5 and 1.5: x = 1, 0 and -1, 25 pixels apart.
// Two lights draw every letter twice, the second pass added; the blank
// between two letters keeps its place but draws nothing.
TEST_F(Text, LettersAreLitOncePerLightAndABlankLeavesAGap) {
  writeGlyph();
  writeCurve("c/path.txt", {{-2.5f, 0, 0}, {-1.5f, 0, 0}, {-0.5f, 0, 0}, {0.5f, 0, 0}, {1.5f, 0, 0}, {2.5f, 0, 0}},
             false);
  const LightSpec dim{{0, 0, 5}, {0.25f, 0, 0}, {}, ""}, bright{{0, 0, 5}, {0.5f, 0, 0}, {}, ""};
  struct Case {
    std::vector<LightSpec> lights;
    int red;
  } cases[] = {{{dim}, 64}, {{dim, bright}, 191}};
  for (const Case& c : cases) {
    Effect& effect = loadScene(textScript("A A", c.lights));
    renderScene(effect, 1.0f);
    EXPECT_NEAR(offCentre(25, 0)[0], c.red, 2) << c.lights.size() << " lights";
    EXPECT_EQ(offCentre(0, 0)[0], 0) << "the blank";
    EXPECT_NEAR(offCentre(-25, 0)[0], c.red, 2);
    EXPECT_EQ(offCentre(-50, 0)[0], 0) << "no fourth letter";
  }
  // No light, no letter; the frame still goes out.
  Effect& dark = loadScene(textScript("AAA", {}));
  renderScene(dark, 1.0f);
  EXPECT_EQ(offCentre(25, 0)[0], 0);
  EXPECT_EQ(textureContents("out"), frameContents());
}

// The glyph sets load with the first text section's set-up, after its
// description, once per process: the files not found are one line per set,
// and a second text section asks for no glyph again.
TEST_F(Text, GlyphsLoadWithTheFirstTextSectionOnce) {
  writeGlyph();
  writeCurve("c/path.txt", {{0, 0, 0}, {1, 0, 0}}, false);
  EXPECT_TRUE(defaultGlyphs.empty());
  testing::internal::CaptureStderr();
  loadScene(textScript("A", {}));
  std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("duvova/meshes/123and/: 94 glyph meshes (font_NNN.lwo) not found"), std::string::npos) << told;
  EXPECT_NE(told.find("duvova/meshes/font/: 93 glyph meshes (porscha_NNN.lwo) not found"), std::string::npos) << told;
  ASSERT_EQ(defaultGlyphs.size(), 256u);
  EXPECT_GT(defaultGlyphs[65]->triangleCount, 0);
  const std::vector<std::string>& log = fileRequestLog();
  auto description = std::find(log.begin(), log.end(), "fx/text.txt");
  auto glyph = std::find(log.begin(), log.end(), "duvova/meshes/font/porscha_065.lwo");
  EXPECT_TRUE(description < glyph && glyph != log.end());

  clearFileRequestLog();
  testing::internal::CaptureStderr();
  loadScene(textScript("A", {}));
  told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(told.find("glyph"), std::string::npos) << told;
  for (const std::string& name : fileRequestLog()) EXPECT_EQ(name.find("duvova/"), std::string::npos) << name;
}

}  // namespace
