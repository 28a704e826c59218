// The CPU side of the tube effects: the smoothed spectrum, the tube shapes and
// the accumulation ring's bookkeeping.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "effects/shared/accumulation.h"
#include "effects/shared/smoothed_spectrum.h"
#include "effects/shared/tube_deform.h"
#include "mesh/mesh.h"

namespace {

void expectNear(const Vector3& actual, const Vector3& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// (y, z) turned about X: y' = c y + s z, z' = c z - s y.
Vector3 turnedAboutX(Vector3 p, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  return {p.x, c * p.y + s * p.z, c * p.z - s * p.y};
}

}  // namespace

TEST(SmoothedSpectrum, FilterWeighsFourNeighboursAndLeavesTheLastEightBandsZero) {
  struct Case {
    int impulse;     // S[impulse] = 6, all else 0
    int firstHit;    // T[firstHit .. firstHit + 3] = 1, 2, 2, 1 where they exist below 2040
  };
  const Case cases[] = {{10, 7}, {3, 0}, {0, -3}, {2042, 2039}, {2047, 2044}};
  for (const Case& c : cases) {
    std::vector<float> s(spectrumBands, 0.0f), t(spectrumBands, -1.0f);
    s[static_cast<size_t>(c.impulse)] = 6.0f;
    filterSpectrum(s.data(), t.data());
    const float weights[4] = {1, 2, 2, 1};
    for (int i = 0; i < spectrumBands; ++i) {
      int k = i - c.firstHit;
      float expected = (k >= 0 && k < 4 && i < 2040) ? weights[k] : 0.0f;
      ASSERT_EQ(t[static_cast<size_t>(i)], expected) << "impulse " << c.impulse << " band " << i;
    }
  }
}

TEST(SmoothedSpectrum, FollowsByTwoAndAHalfPercentAndTheTailDecays) {
  auto state = std::make_unique<SmoothedSpectrum>();
  std::vector<float> constant(spectrumBands, 0.8f);
  state->smoothed[2045] = 1.0f;
  stepSmoothedSpectrum(*state, constant.data());
  EXPECT_FLOAT_EQ(state->smoothed[100], 0.02f);
  EXPECT_FLOAT_EQ(state->smoothed[2045], 0.975f);  // T is 0 there
  stepSmoothedSpectrum(*state, constant.data());
  EXPECT_FLOAT_EQ(state->smoothed[100], 0.02f + (0.8f - 0.02f) * 0.025f);
  EXPECT_EQ(state->raw[5], 0.8f);
  EXPECT_FLOAT_EQ(state->filtered[5], 0.8f);
}

TEST(SmoothedSpectrum, BandIndicesTruncateAndClamp) {
  const std::pair<float, int32_t> cases[] = {{-1.0f, 0},      {0.99f, 0},      {1024.7f, 1024},
                                             {2047.5f, 2047}, {1e30f, 2047},   {std::numeric_limits<float>::infinity(), 2047},
                                             {std::nanf(""), 0}, {-std::numeric_limits<float>::infinity(), 0}};
  for (const auto& [v, index] : cases) EXPECT_EQ(spectrumBandIndex(v), index) << v;
}

TEST(TubeShapes, SilentSpectrumPointsMatchTheirClosedForms) {
  auto silence = std::make_unique<SmoothedSpectrum>();
  const Vector3 b{0.0f, 0.5f, 0.5f};
  for (float t : {0.0f, 0.7f, 2.5f}) {
    // Twist mode 0: (0, 0.15, 0.05) about X by 0.6 b.y + t, about Y by 0.
    expectNear(twistTubePoint(b, 0, t, *silence), turnedAboutX({0.0f, 0.15f, 0.05f}, 0.3f + t), "twist mode 0");
    // Cube tube mode 0 with L = 0: (0, 0.75, 0.25) about X by t, no turn about Y.
    expectNear(cubeTubePoint(b, 0, t, 0.0f, *silence), turnedAboutX({0.0f, 0.75f, 0.25f}, t), "cube tube mode 0");
    // Twist mode 2 at the middle: (0, 0.1, 0.05) about X by t.
    expectNear(twistTubePoint(b, 2, t, *silence), turnedAboutX({0.0f, 0.1f, 0.05f}, t), "twist mode 2");
  }
  // Cube tube mode 2 at b.x = 1: p.y gets b.x added after the swell.
  Vector3 far{1.0f, 0.0f, 0.0f};
  Vector3 p = cubeTubePoint(far, 2, 0.0f, 0.0f, *silence);
  Vector3 expected{2.5f, 0.0f, 0.0f};
  rotateAboutAxis(expected, 1, 0.05f * 2.5f);
  expected.y += 1.0f;
  expectNear(p, expected, "cube tube mode 2");
}

// A point reads exactly one band: a small value there moves it, the
// neighbouring bands do not.
TEST(TubeShapes, EachPointReadsItsBand) {
  enum Shape { twist, cubeTube };
  struct Case {
    Shape shape;
    int32_t mode;
    float x;
    int band;
    bool raw;  // reads the raw spectrum, not the smoothed one
  };
  const Case cases[] = {
      {twist, 0, 0.5f, 1024, true},     {twist, 0, 0.0f, 4, true},       {twist, 1, 0.0f, 256, true},
      {twist, 2, 0.5f, 1024, false},    {twist, 2, 0.0f, 64, false},     {cubeTube, 0, 0.0f, 50, false},
      {cubeTube, 1, 0.914f, 2047, false}, {cubeTube, 1, 0.9f, 2007, false}, {cubeTube, 2, 0.0f, 16, false},
      {cubeTube, 2, 0.623f, 2047, false}, {cubeTube, 2, 0.7f, 2047, false}, {cubeTube, 2, 0.62f, 2021, false},
  };
  auto spectrum = std::make_unique<SmoothedSpectrum>();
  auto point = [&](const Case& c) {
    Vector3 b{c.x, 0.5f, 0.5f};
    return c.shape == twist ? twistTubePoint(b, c.mode, 0.3f, *spectrum)
                            : cubeTubePoint(b, c.mode, 0.3f, 0.0f, *spectrum);
  };
  for (const Case& c : cases) {
    float* bands = c.raw ? spectrum->raw : spectrum->smoothed;
    Vector3 quiet = point(c);
    for (int band : {c.band - 1, c.band, c.band + 1}) {
      if (band >= spectrumBands) continue;
      bands[band] = 0.01f;
      Vector3 heard = point(c);
      bands[band] = 0.0f;
      bool moved = heard.x != quiet.x || heard.y != quiet.y || heard.z != quiet.z;
      EXPECT_EQ(moved, band == c.band) << "shape " << c.shape << " mode " << c.mode << " x " << c.x << " band " << band;
    }
  }
}

TEST(TubeShapes, OtherModesKeepTheLastShape) {
  Mesh tube;
  buildBoxTube(tube, 48, 2, 1, 4, 4, {1, 1, 1});
  auto spectrum = std::make_unique<SmoothedSpectrum>();
  deformTwistTube(tube, 1, 0.4f, *spectrum);
  Mesh before = tube;
  for (int32_t mode : {3, -1, 100}) {
    deformTwistTube(tube, mode, 0.9f, *spectrum);
    deformCubeTube(tube, mode, 0.9f, 0.5f, *spectrum);
  }
  for (size_t i = 0; i < tube.vertices.size(); ++i) {
    const Vector3 &a = tube.vertices[i].position, &b = before.vertices[i].position;
    ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << i;
  }
}

TEST(AccumulationRing, SlotsWrapAndSubFramesSpreadOverTheSpan) {
  AccumulationRing ring;
  for (int32_t expected : {0, 1, 2, 3, 0, 1}) EXPECT_EQ(advanceAccumulationRing(ring, 4), expected);
  ring.position = 7;  // left by an instance with a larger ring
  EXPECT_EQ(advanceAccumulationRing(ring, 4), 0);

  const float expected[4] = {2.0f, 2.0125f, 2.025f, 2.0375f};
  for (int32_t k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(subFrameTime(2.0f, k, 4), expected[k]);
  EXPECT_EQ(accumulationSlotName(12), "meshiAccum12");
}

TEST(AccumulationRing, SlotColours) {
  struct Case {
    RingTint tint;
    int32_t slot, size;
    Vector4 colour;
  };
  const Case cases[] = {
      {RingTint::plain, 0, 4, {1, 1, 1, 0.25f}},        {RingTint::plain, 3, 8, {1, 1, 1, 0.125f}},
      {RingTint::orangeToBlue, 0, 8, {1, 0.5f, 0, 0.25f}}, {RingTint::orangeToBlue, 7, 8, {0, 0.5f, 1, 0.25f}},
      {RingTint::orangeToBlue, 1, 3, {0.5f, 0.5f, 0.5f, 2.0f / 3.0f}},
      {RingTint::orangeToBlue, 0, 1, {1, 0.5f, 0, 2}},  // a ring of one has no span: f = 0
  };
  for (const Case& c : cases) {
    Vector4 got = ringSlotColour(c.tint, c.slot, c.size);
    EXPECT_FLOAT_EQ(got.x, c.colour.x) << c.slot << "/" << c.size;
    EXPECT_FLOAT_EQ(got.y, c.colour.y) << c.slot << "/" << c.size;
    EXPECT_FLOAT_EQ(got.z, c.colour.z) << c.slot << "/" << c.size;
    EXPECT_FLOAT_EQ(got.w, c.colour.w) << c.slot << "/" << c.size;
  }
}
