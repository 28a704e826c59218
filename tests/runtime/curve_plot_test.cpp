// The curve panel's plot: a timed curve's "now" stands under the strip's
// current time, handles are picked by the pointer, dragged numbers round to
// what a pixel shows.
#include <gtest/gtest.h>

#include "runtime/authoring/curve_plot.h"

namespace {

Curve curveOf(std::string_view text) { return readCurveText(text).curve; }

const bool noneHidden[3] = {false, false, false};

}  // namespace

// Where the script samples a "key as x" curve at key s while the demo time is
// T, key s is drawn where the strip draws T, whatever the strip's zoom.
TEST(CurvePlot, AKeyAsXCurveSharesTheStripsAxis) {
  Curve curve = curveOf("2\n0,0,0,0\n1,0,0,1\n4,0,0,2\n6,0,0,0\n9,0,0,1\n");
  const struct {
    float sampledAt, now;
    StripView view;
  } cases[] = {{3.0f, 5.0f, {0.0f, 296.0f}}, {2.5f, 102.58f, {90.0f, 110.0f}}, {12.0f, 12.0f, {0.0f, 20.0f}}};
  for (const auto& c : cases) {
    curve.hasSample = true;
    curve.sampledAt = c.sampledAt;
    CurvePlot p = layOutCurvePlot(curve, c.view, c.now, noneHidden, 6.0f, 100.0f, 628.0f, 150.0f);
    StripGeometry g{6.0f, 628.0f, 0.0f, 16.0f};
    EXPECT_NEAR(plotX(p, c.sampledAt), stripXAt(c.view, g, c.now), 1e-3f) << c.now;
    EXPECT_FALSE(p.shown[0]);  // its x is its key
  }
}

TEST(CurvePlot, APathSpansItsKeysAndItsValues) {
  Curve curve = curveOf("-1,0,0,0,0\n0,0,1,-2,0\n2,0,2,3,0\n4,0,3,0,0\n");
  bool hidden[3] = {false, false, true};
  CurvePlot p = layOutCurvePlot(curve, {0.0f, 296.0f}, 50.0f, hidden, 0.0f, 0.0f, 400.0f, 100.0f);
  EXPECT_LT(p.keyStart, -1.0f);
  EXPECT_GT(p.keyEnd, 4.0f);
  EXPECT_LT(p.low, -2.0f);
  EXPECT_GT(p.high, 3.0f);
  EXPECT_FALSE(p.timed);
  // The pointer on key 2's y handle picks it; a hidden z never; nothing far off.
  size_t key = 0;
  int c = -1;
  ASSERT_TRUE(curveHandleAt(p, curve, plotX(p, 2.0f) + 2.0f, plotY(p, 3.0f) - 2.0f, 7.0f, &key, &c));
  EXPECT_EQ(key, 2u);
  EXPECT_EQ(c, 1);
  ASSERT_TRUE(curveHandleAt(p, curve, plotX(p, 4.0f), plotY(p, 0.0f), 7.0f, &key, &c));
  EXPECT_EQ(c, 1);  // y and the hidden z stand on one spot
  EXPECT_FALSE(curveHandleAt(p, curve, plotX(p, 3.0f), plotY(p, -1.9f), 7.0f, &key, &c));
}

TEST(CurvePlot, DraggedNumbersRoundToWhatAPixelShows) {
  const struct {
    float value, perPixel, rounded;
  } cases[] = {
      {1.90625f, 0.046f, 1.91f}, {12.733002f, 0.05f, 12.73f}, {-0.4999f, 0.3f, -0.5f}, {123.4f, 20.0f, 120.0f},
      {2.5f, 0.0f, 2.5f},
  };
  for (const auto& c : cases) EXPECT_EQ(pixelRounded(c.value, c.perPixel), c.rounded) << c.value;
}
