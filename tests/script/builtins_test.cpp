// The built-in functions through scripts, and the scalar functions and the
// random sequence that effects share with them.
#include <cmath>
#include <cstring>

#include "script/scalar.h"
#include "tests/script/script_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using Builtins = ScriptTest;

// One script expression and the float it must leave in x.
struct FloatCase {
  const char* expression;  // stored into the float x
  float expected;
};

// Each call loads a new context from the declarations plus "float x = expression;" and returns the
// first float of x, so cases share no variables. The random cases below rely on that, reseeding
// inside the expression.
float valueOf(const std::string& declarations, const char* expression) {
  ScriptContext ctx = loadScript(declarations + " float x = " + expression + ";");
  return findVariable(ctx, "x")->floats[0];
}

// Several cases pin choices that differ from the usual math. pow keeps the base's sign (pow(-2, 2)
// is -4) and gives -1 for pow(0, 0). mod of -1.25 is -0.25. A zero duration in linearOn gives 1.
// In the random cases srand adds nothing to the sum, so x holds only the draw times k.
TEST_F(Builtins, ScalarBuiltins) {
  const float k = 3.0518509447574615e-05f;
  const FloatCase cases[] = {
      {"linearOn(-1, 2)", 0.0f},
      {"linearOn(1, 2)", 0.5f},
      {"linearOn(3, 2)", 1.0f},
      {"linearOn(1, 0)", 1.0f},
      {"linearOff(1, 4)", 0.75f},
      {"linearOff(-1, 4)", 1.0f},
      {"smooth(0.5)", 0.5f},
      {"smooth(2)", 1.0f},
      {"smooth(-1)", 0.0f},
      {"smoothOn(0.5, 2)", 0.143555f},   // falloff of 0.75
      {"smoothOff(0.5, 2)", 0.854492f},  // falloff of 0.25
      {"linearPulse(5, 1, 4, 2)", 0.5f},  // fully risen, half fallen
      {"linearPulse(0.5, 1, 4, 2)", 0.5f},
      {"smoothPulse(5, 1, 4, 10)", 0.0231040f},  // falloff of the pulse value 0.9
      {"smoothPulse(-1, 1, 4, 10)", 1.0f},
      {"atan(1, -1)", 2.3561945f},  // 3 pi / 4, not -3 pi / 4
      {"atan(-1, 0)", -1.5707964f},
      {"atan(1, 1)", 0.7853982f},
      {"pow(-2, 2)", -4.0f},
      {"pow(2, 3)", 8.0f},
      {"pow(0, 0)", -1.0f},
      {"mod(-1.25)", -0.25f},
      {"mod(2.75)", 0.75f},
      {"unit(0)", 1.0f},
      {"unit(-0.1)", 0.0f},
      {"sqrt(9)", 3.0f},
      {"cos(0)", 1.0f},
      {"3 * sin(1.5)", 3.0f * std::sin(1.5f)},
      {"sin(1.5) * 3", 3.0f * std::sin(1.5f)},
      {"10 - sin(0) * 2", 20.0f},  // the pending "-" applies to sin, then "*" to 2
      {"srand(1) + randf()", 41 * k},  // the first draw after seeding 1 is 41
      {"srand(1) + randfs()", (41 * k - 0.5f) * 2.0f},
      {"srand(4294967296) + randf()", 38 * k},  // low 32 bits of the seed: 0
      {"srand(-1) + randf()", 35 * k},          // seed 0xFFFFFFFF
  };
  // One tolerance of 2e-6 covers every case, including the six-digit smooth and pulse values.
  for (const FloatCase& c : cases) EXPECT_NEAR(valueOf("", c.expression), c.expected, 2e-6f) << c.expression;
  // sqrt of a negative number gives NaN rather than being clamped, so it is checked apart from the
  // table.
  EXPECT_TRUE(std::isnan(valueOf("", "sqrt(-1)")));
}

// Seeding the shared generator again in C++ replays the script's two draws, which shows that srand
// and randf use the same sequence as seedRandom15 and random15.
TEST_F(Builtins, RandomDrawsComeFromTheOneSequence) {
  ScriptContext ctx = loadScript("float a; float b; srand(7); a = randf(); b = randf();");
  seedRandom15(7);
  const float k = 3.0518509447574615e-05f;
  EXPECT_EQ(findVariable(ctx, "a")->floats[0], random15() * k);
  EXPECT_EQ(findVariable(ctx, "b")->floats[0], random15() * k);
  uint32_t bits;
  // The bit check pins k exactly, so the exact comparisons above cannot pass with a slightly
  // different constant.
  std::memcpy(&bits, &k, 4);
  EXPECT_EQ(bits, 0x38000100u);
}

// dot, cross and rotate replace whatever the expression built before them, but what follows still
// applies. So 10 - dot(a, b) is just 4 + 10 + 18 = 32, and dot(c, d) + 1 is 3 + 8 + 1 = 12.
// Arguments that are numbers or int variables make the call add nothing, leaving the 5.
TEST_F(Builtins, ReplacingBuiltinsIgnoreWhatCameBefore) {
  const std::string vectors = "vec3 a = vec3(1, 2, 3); vec3 b = vec3(4, 5, 6); vec2 c = vec2(1, 2); vec2 d = vec2(3, 4);";
  EXPECT_EQ(valueOf(vectors, "10 - dot(a, b)"), 32.0f);
  EXPECT_EQ(valueOf(vectors, "dot(c, d) + 1"), 12.0f);
  EXPECT_EQ(valueOf(vectors, "5 + dot(1, 2)"), 5.0f);  // no variable behind the argument
  EXPECT_EQ(valueOf("int i = 2;", "5 + dot(i, i)"), 5.0f);

  ScriptContext ctx = loadScript(vectors + " vec3 x = 7 + cross(a, b); vec3 y = 7 + cross(c, d);"
                                           " vec3 r = rotate(vec3(1, 0, 0), 1.5707963, 2);"
                                           " vec3 s = rotate(vec3(0, 1, 0), 1.5707963, 0);"
                                           " vec3 t = 1 + rotate(vec3(1, 2, 3), 1, 3);");
  // The leading 7 is discarded: cross of (1, 2, 3) and (4, 5, 6) is (2*6-3*5, 3*4-1*6, 1*5-2*4) =
  // (-3, 6, -3).
  EXPECT_EQ(words(ctx, "x"), (std::vector<float>{-3, 6, -3}));
  EXPECT_EQ(words(ctx, "y"), (std::vector<float>{7, 7, 7}));  // cross needs a vec3
  // Axis 2 turns (1, 0, 0) a quarter turn into (0, 1, 0); axis 0 turns (0, 1, 0) into (0, 0, -1).
  // Axis 3 gives zeros and drops the leading 1.
  std::vector<float> r = words(ctx, "r");
  EXPECT_NEAR(r[0], 0.0f, 1e-6f);
  EXPECT_NEAR(r[1], 1.0f, 1e-6f);
  EXPECT_NEAR(r[2], 0.0f, 1e-6f);
  std::vector<float> s = words(ctx, "s");
  EXPECT_NEAR(s[1], 0.0f, 1e-6f);
  EXPECT_NEAR(s[2], -1.0f, 1e-6f);
  EXPECT_EQ(words(ctx, "t"), (std::vector<float>{0, 0, 0}));  // no such axis
}

// A scalar combines with each component. A vec2 stored into a vec4 gets the broadcast scalar in
// its last two places, giving 2, 4, 2, 2.
TEST_F(Builtins, VectorConstructorsCombineIntoTheirComponents) {
  ScriptContext ctx = loadScript("vec4 v = 1 + vec4(1, 2, 3, 4); vec4 w = 2 * vec2(1, 2); vec3 z = vec3(1, 2, 3) + vec3(1, 1, 1);");
  EXPECT_EQ(words(ctx, "v"), (std::vector<float>{2, 3, 4, 5}));
  EXPECT_EQ(words(ctx, "w"), (std::vector<float>{2, 4, 2, 2}));  // z and w keep the broadcast 2
  EXPECT_EQ(words(ctx, "z"), (std::vector<float>{2, 3, 4}));
}

// The two files vary in different columns, so a result shows which curve was read. Plain c samples
// the first file and c[k] the second. As with dot, a curvePos call discards the vec3(10, 0, 0)
// before it but keeps the one after, giving 2 against 12.
TEST_F(Builtins, CurvePositionsAndTangents) {
  ScopedTempDir dir;
  writeTextFile("line.crv", "0,0,0,0,0\n1,0,1,0,0\n2,0,2,0,0\n3,0,3,0,0\n4,0,4,0,0\n");
  writeTextFile("up.crv", "0,0,0,0,0\n1,0,0,1,0\n2,0,0,2,0\n3,0,0,3,0\n4,0,0,4,0\n");
  ScriptContext ctx = loadScript(
      "curve c = \"line.crv\" \"up.crv\"; int k = 1; curve none; curve unread = \"line.crv\";"
      " vec3 p = curvePos(c, 1.5); vec3 q = curvePos(c[k], 1.5); vec3 t = curveTan(c[1], 2);"
      " vec3 o = vec3(10, 0, 0) + curvePos(c, 2); vec3 o2 = curvePos(c, 2) + vec3(10, 0, 0);"
      " vec3 e = 1 + curvePos(none, 1); vec3 n = 1 + curvePos(5, 1);");
  EXPECT_NEAR(words(ctx, "p")[0], 1.5f, 1e-6f);
  EXPECT_NEAR(words(ctx, "q")[1], 1.5f, 1e-6f);
  EXPECT_EQ(words(ctx, "q")[0], 0.0f);
  std::vector<float> t = words(ctx, "t");
  EXPECT_NEAR(t[1], 1.0f, 1e-5f);
  EXPECT_EQ(words(ctx, "o"), (std::vector<float>{2, 0, 0}));
  EXPECT_EQ(words(ctx, "o2"), (std::vector<float>{12, 0, 0}));
  EXPECT_EQ(words(ctx, "e"), (std::vector<float>{1, 1, 1}));  // an empty curve list changes nothing
  EXPECT_EQ(words(ctx, "n"), (std::vector<float>{1, 1, 1}));  // nor does a number
  EXPECT_EQ(findVariable(ctx, "c")->count, 2);
  // Each curve keeps where the script last sampled it (the authors' panel's "now").
  const Variable* c = findVariable(ctx, "c");
  EXPECT_TRUE(c->curves[0]->hasSample);
  EXPECT_EQ(c->curves[0]->sampledAt, 2.0f);
  EXPECT_FALSE(findVariable(ctx, "unread")->curves[0]->hasSample);
}

// softFalloff runs from 1 at 0 to 0 at its second argument, with 0.5 halfway, and NaN input gives
// 0. wrap01 maps -1 to 1, not 0. With its flag set, powSigned keeps the base's sign, down to a
// negative zero. intPowSigned's flag gives -8 or 8 for the same base. stepAtZero counts -0 as 1.
// atanRatio of (0, 0) is the float quarter turn.
TEST(ScalarFunctions, Definitions) {
  EXPECT_EQ(softFalloff(0.0f, 2.0f), 1.0f);
  EXPECT_EQ(softFalloff(2.0f, 2.0f), 0.0f);
  EXPECT_NEAR(softFalloff(1.0f, 2.0f), 0.5f, 1e-6f);
  EXPECT_EQ(softFalloff(NAN, 1.0f), 0.0f);
  EXPECT_EQ(rampPulse(1.5f, 1.0f, 1.0f, 3.0f, 2.0f), 0.5f);
  EXPECT_EQ(rampPulse(4.0f, 1.0f, 1.0f, 3.0f, 2.0f), 0.5f);
  EXPECT_EQ(clamp01(-0.5f), 0.0f);
  EXPECT_EQ(clamp01(1.5f), 1.0f);
  EXPECT_EQ(clamp01(0.25f), 0.25f);
  EXPECT_EQ(wrap01(2.25f), 0.25f);
  EXPECT_EQ(wrap01(-0.25f), 0.75f);
  EXPECT_EQ(wrap01(-1.0f), 1.0f);
  EXPECT_EQ(powSigned(-2.0f, 2.0f, false), 4.0f);
  EXPECT_EQ(powSigned(-2.0f, 3.0f, true), -8.0f);
  float negativeZero = powSigned(0.0f, 2.0f, true);
  EXPECT_EQ(negativeZero, 0.0f);
  EXPECT_TRUE(std::signbit(negativeZero));
  EXPECT_EQ(intPowSigned(3, true, -2.0f), -8.0f);
  EXPECT_EQ(intPowSigned(3, false, -2.0f), 8.0f);
  EXPECT_EQ(intPowSigned(0, false, 5.0f), 5.0f);
  EXPECT_EQ(stepAtZero(-0.0f), 1.0f);
  EXPECT_EQ(atanRatio(0.0f, 0.0f), 1.5707963705062866f);
  EXPECT_NEAR(atanRatio(-1.0f, -1.0f), 3.926991f, 1e-6f);
}

// Fixed draws pin the generator: seed 1 must start 41, 18467, 6334, and seed 0 must start with 38,
// matching the script cases above.
TEST(ScalarFunctions, Random15) {
  seedRandom15(1);
  EXPECT_EQ(random15(), 41);
  EXPECT_EQ(random15(), 18467);
  EXPECT_EQ(random15(), 6334);
  seedRandom15(0);
  EXPECT_EQ(random15(), 38);
}

}  // namespace
