// The typed getters: what they write, what they leave alone, and the
// run-time error for a missing variable.
#include <functional>

#include "runtime/files/text_readers.h"
#include "tests/script/script_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using Getters = ScriptTest;

// Every type the getters read, with values at a non-zero index (count[2], q[1]). pics holds two
// names, and path names no file, so it has no items.
const char* const script =
    "float glowFactor = 2; int count[3]; count[2] = 7; vec3 p = vec3(1, 2, 3); vec2 q[2]; q[1] = vec2(5, 6);"
    " int asInt = 4; string label = \"hello world\"; texture pics = \"a\" \"b\"; curve path;";

TEST_F(Getters, ReadByType) {
  ScriptContext ctx = loadScript(script);
  // The 9s mark how far a getter writes: a float fills only f[0].
  float f[4] = {9, 9, 9, 9};
  EXPECT_TRUE(getFloats(ctx, "glowFactor", f));
  EXPECT_EQ(f[0], 2.0f);
  EXPECT_EQ(f[1], 9.0f);

  float v[4] = {9, 9, 9, 9};
  EXPECT_TRUE(getFloats(ctx, "p", v));
  EXPECT_EQ(v[0], 1.0f);
  EXPECT_EQ(v[2], 3.0f);
  EXPECT_EQ(v[3], 9.0f);  // a vec3 writes three floats
  // getFloatsAt reads one element of an array; q[1] is (5, 6).
  EXPECT_TRUE(getFloatsAt(ctx, "q", v, 1));
  EXPECT_EQ(v[0], 5.0f);
  EXPECT_EQ(v[1], 6.0f);
  // A .y suffix picks one component of that element, so a single float, 6, is written.
  EXPECT_TRUE(getFloatsAt(ctx, "q.y", v, 1));
  EXPECT_EQ(v[0], 6.0f);

  int32_t n = -1;
  EXPECT_TRUE(getIntAt(ctx, "count", &n, 2));
  EXPECT_EQ(n, 7);
  EXPECT_TRUE(getInt(ctx, "asInt", &n));
  EXPECT_EQ(n, 4);

  std::string text;
  EXPECT_TRUE(getText(ctx, "label", &text, 3));  // a string ignores the index
  EXPECT_EQ(text, "hello world");
  // A texture holds a list of names; index 1 of "a" "b" is "b".
  EXPECT_TRUE(getText(ctx, "pics", &text, 1));
  EXPECT_EQ(text, "b");
  // Six bytes hold five characters and the terminating null, so "hello world" becomes "hello".
  char small[6] = "xxxxx";
  EXPECT_TRUE(getText(ctx, "label", small, sizeof small, 0));
  EXPECT_STREQ(small, "hello");  // cut to the caller's buffer
}

// A variable that exists but has another type makes a getter return false without a run-time
// error, and the pointer readers return null.
TEST_F(Getters, AnotherTypeLeavesTheOutputAlone) {
  ScriptContext ctx = loadScript(script);
  float f[4] = {9, 9, 9, 9};
  EXPECT_FALSE(getFloats(ctx, "asInt", f));
  EXPECT_EQ(f[0], 9.0f);
  int32_t n = -1;
  EXPECT_FALSE(getInt(ctx, "glowFactor", &n));
  EXPECT_EQ(n, -1);
  std::string text = "kept";
  EXPECT_FALSE(getText(ctx, "p", &text, 0));
  EXPECT_EQ(text, "kept");
  const Curve* curve = nullptr;
  EXPECT_FALSE(getCurve(ctx, "label", &curve, 0));
  EXPECT_EQ(readCurve(ctx, "label"), nullptr);
  EXPECT_EQ(readMaterial(ctx, "label"), nullptr);
  Mesh* mesh = nullptr;
  EXPECT_FALSE(getMesh(ctx, "path", &mesh, 0));
}

// The readers take any float width through a buffer of four: a vec4 writes
// no further than x, y, z, a vec2 leaves the preset's z, another type the preset.
TEST_F(Getters, ValueReadersKeepThePresetWhereTheVariableHasNothing) {
  // wide and flat add a width longer than x, y, z and one shorter.
  ScriptContext ctx = loadScript(std::string(script) + " vec4 wide = vec4(1, 2, 3, 4); vec2 flat = vec2(7, 8);");
  const Vector3 preset{-1, -2, -3};
  struct Case {
    const char* name;
    int index;
    Vector3 expected;
  };
  // Traced: glowFactor writes only x, giving (2, -2, -3); an int writes nothing; q at index 1
  // writes (5, 6) and keeps the preset's -3.
  const Case cases[] = {
      {"wide", 0, {1, 2, 3}}, {"flat", 0, {7, 8, -3}}, {"glowFactor", 0, {2, -2, -3}},
      {"asInt", 0, {-1, -2, -3}}, {"q", 1, {5, 6, -3}},
  };
  for (const Case& c : cases) {
    Vector3 v = readVector3At(ctx, c.name, c.index, preset);
    EXPECT_EQ(v.x, c.expected.x) << c.name;
    EXPECT_EQ(v.y, c.expected.y) << c.name;
    EXPECT_EQ(v.z, c.expected.z) << c.name;
  }
  // The scalar readers take the first float of a vector, 1 from wide. They fall back to their
  // default when the type differs, as with an int read as float or a float read as int.
  EXPECT_EQ(readFloat(ctx, "wide", 9.0f), 1.0f);
  EXPECT_EQ(readFloat(ctx, "asInt", 9.0f), 9.0f);
  EXPECT_EQ(readInt(ctx, "asInt", 6), 4);
  EXPECT_EQ(readInt(ctx, "glowFactor", 6), 6);
}

// The comma lists of material and curve files.
TEST_F(Getters, CommaNumbersSkipFieldsThatAreNotNumbers) {
  struct Case {
    const char* text;
    int max;
    std::vector<float> expected;
  };
  // max caps the count, so five numbers with max 4 give four. Empty fields and the x are skipped,
  // not stored as 0.
  const Case cases[] = {
      {"1, 2.5,3", 4, {1, 2.5f, 3}}, {"1,,x,2", 4, {1, 2}}, {"1,2,3,4,5", 4, {1, 2, 3, 4}}, {"", 4, {}}, {"x", 6, {}},
  };
  for (const Case& c : cases) {
    float numbers[6] = {};
    int count = readCommaNumbers(c.text, numbers, c.max);
    EXPECT_EQ(std::vector<float>(numbers, numbers + count), c.expected) << c.text;
  }
}

// The message names the getter's type, not the variable's: getText says texture. The file is the
// section name set by testSection.
TEST_F(Getters, AMissingVariableEndsTheProgramNamingItAndTheFile) {
  ScriptContext ctx = loadScript(script);
  float f[4];
  int32_t n;
  std::string text;
  const Curve* curve;
  Material* material;
  Mesh* mesh;
  struct Case {
    std::function<void()> call;
    const char* text;
  };
  // Indices are checked against the declared size: count[3] of 3 items, -1 below the start, and
  // path with 0 items because no file was given.
  const Case cases[] = {
      {[&] { getFloats(ctx, "nothing", f); }, "Missing variable  \n float nothing\n\n from\n fx/test.txt\n\n"},
      {[&] { getFloatsAt(ctx, "nothing", f, 0); }, "Missing variable  \n float nothing\n\n from\n fx/test.txt\n\n"},
      {[&] { getInt(ctx, "nothing", &n); }, "Missing variable  \n int nothing\n\n from\n fx/test.txt\n\n"},
      {[&] { getIntAt(ctx, "nothing", &n, 0); }, "Missing variable  \n int nothing\n\n from\n fx/test.txt\n\n"},
      {[&] { getText(ctx, "nothing", &text, 0); }, "Missing variable  \n texture nothing\n\n from\n fx/test.txt\n\n"},
      {[&] { getCurve(ctx, "nothing", &curve, 0); }, "Missing variable  \n curve nothing\n\n from\n fx/test.txt\n\n"},
      {[&] { getMaterial(ctx, "nothing", &material, 0); }, "Missing variable  \n material nothing\n\n from\n fx/test.txt\n\n"},
      {[&] { getMesh(ctx, "nothing", &mesh, 0); }, "Missing variable  \n mesh nothing\n\n from\n fx/test.txt\n\n"},
      // Indices past the end are this implementation's choice of message.
      {[&] { getIntAt(ctx, "count", &n, 3); }, "Index 3 out of range  \n int count has 3 items\n\n from\n fx/test.txt\n\n"},
      {[&] { getFloatsAt(ctx, "q", f, -1); }, "Index -1 out of range  \n vec2 q has 2 items\n\n from\n fx/test.txt\n\n"},
      {[&] { getText(ctx, "pics", &text, 2); }, "Index 2 out of range  \n texture pics has 2 items\n\n from\n fx/test.txt\n\n"},
      {[&] { getCurve(ctx, "path", &curve, 0); }, "Index 0 out of range  \n curve path has 0 items\n\n from\n fx/test.txt\n\n"},
  };
  // The fixture's handler throws the FatalCall, so a call that returns means no error was raised.
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const FatalCall& call) {
      EXPECT_EQ(call.caption, "RUNTIME EFFECT ERROR");
      EXPECT_EQ(call.text, c.text);
      EXPECT_EQ(call.exitStatus, -1);
    }
  }
}

// The curve file is written under a relative name, the same one the script gives.
TEST_F(Getters, CurvesFromTheScript) {
  ScopedTempDir dir;
  writeTextFile("a.crv", "1\n0,0,1,2,3\n");
  ScriptContext ctx = loadScript("curve c = \"a.crv\";");
  const Curve* curve = nullptr;
  EXPECT_TRUE(getCurve(ctx, "c", &curve, 0));
  ASSERT_NE(curve, nullptr);
  // closed comes from the file's first line, 1, and z of point 0 from the last of its numbers 1,
  // 2, 3.
  EXPECT_EQ(curve->closed, 1);
  EXPECT_EQ(curve->points[0].z, 3.0f);
  // readCurve gives the very pointer getCurve wrote, the same Curve and not a copy.
  EXPECT_EQ(readCurve(ctx, "c"), curve);
}

}  // namespace
