// The authors' panels without drawing: the music's loudness envelope, the
// timeline strip's rows, pixels and zoom, the variable watch's values and
// changed marks, and the state line's glide.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "effects/framework/effect_script.h"
#include "mesh/mesh.h"
#include "runtime/authoring/authoring.h"
#include "runtime/authoring/loudness_envelope.h"
#include "runtime/authoring/timeline_strip.h"
#include "runtime/authoring/variable_watch.h"
#include "runtime/files/text_readers.h"

namespace {

// --- Envelope -------------------------------------------------------------------

// Three seconds of a 440 Hz tone, quiet except for the second from 1 s to 2 s.
std::vector<int16_t> toneWithLoudSecond(int rate, int channels) {
  std::vector<int16_t> samples;
  for (int f = 0; f < 3 * rate; ++f) {
    double t = static_cast<double>(f) / rate;
    double amplitude = (t >= 1.0 && t < 2.0) ? 0.8 : 0.05;
    auto s = static_cast<int16_t>(std::lrint(32767.0 * amplitude * std::sin(2.0 * M_PI * 440.0 * t)));
    for (int c = 0; c < channels; ++c) samples.push_back(s);
  }
  return samples;
}

TEST(LoudnessEnvelope, LoudSecondLandsInItsBins) {
  struct Case {
    int rate, channels;
    size_t piece;  // frames fed at a time
  };
  // 22050 Hz: a bin is 1102.5 frames, so bins alternate 1102 and 1103.
  for (const Case& c : {Case{44100, 2, 44100 * 3}, Case{44100, 1, 1000}, Case{22050, 2, 777}}) {
    std::vector<int16_t> samples = toneWithLoudSecond(c.rate, c.channels);
    LoudnessEnvelope e;
    startEnvelope(e, c.rate, c.channels);
    size_t frames = samples.size() / static_cast<size_t>(c.channels);
    for (size_t f = 0; f < frames; f += c.piece) {
      addEnvelopeSamples(e, samples.data() + f * static_cast<size_t>(c.channels), std::min(c.piece, frames - f));
    }
    finishEnvelope(e);
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels, pieces of " << c.piece);
    ASSERT_EQ(e.bins.size(), 60u);
    auto peak = std::max_element(e.bins.begin(), e.bins.end()) - e.bins.begin();
    EXPECT_GE(peak, 20);
    EXPECT_LT(peak, 40);
    // RMS of a sine is its amplitude over the square root of two.
    EXPECT_NEAR(e.bins[19], 0.05 / std::sqrt(2.0), 0.005);
    EXPECT_NEAR(e.bins[20], 0.8 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(e.bins[39], 0.8 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(e.bins[40], 0.05 / std::sqrt(2.0), 0.005);
  }
}

TEST(LoudnessEnvelope, PartBinAtTheEndIsKept) {
  std::vector<int16_t> samples(3000, 16384);  // 0.5 full scale, mono, 1.5 bins at 40 kHz
  LoudnessEnvelope e;
  startEnvelope(e, 40000, 1);
  addEnvelopeSamples(e, samples.data(), samples.size());
  finishEnvelope(e);
  ASSERT_EQ(e.bins.size(), 2u);
  EXPECT_NEAR(e.bins[1], 0.5, 1e-6);
}

// --- Timeline strip -------------------------------------------------------------

StripSection section(float start, float end) {
  StripSection s;
  s.start = start;
  s.end = end;
  return s;
}

TEST(TimelineStrip, SectionsPackIntoAsFewRowsAsOverlapsNeed) {
  struct Case {
    std::vector<std::pair<float, float>> spans;  // in timeline order
    std::vector<int> rows;
    int count;
  };
  const std::vector<Case> cases = {
      {{}, {}, 0},
      {{{0, 10}, {10, 20}, {20, 30}}, {0, 0, 0}, 1},          // touching ends share a row
      {{{0, 10}, {5, 15}, {12, 20}}, {0, 1, 0}, 2},            // the third fits after the first
      {{{0, 100}, {0, 50}, {0, 10}, {60, 70}}, {0, 1, 2, 1}, 3},
      {{{20, 30}, {0, 25}}, {1, 0}, 2},                        // by start time, not file order
      {{{5, 5}, {5, 6}}, {0, 0}, 1},                           // an empty section takes no time
  };
  for (const Case& c : cases) {
    std::vector<StripSection> sections;
    for (auto [start, end] : c.spans) sections.push_back(section(start, end));
    EXPECT_EQ(packStripRows(sections), c.count);
    for (size_t i = 0; i < sections.size(); ++i) EXPECT_EQ(sections[i].row, c.rows[i]) << "case row " << i;
  }
}

TEST(TimelineStrip, PixelsToTimesAndSections) {
  StripGeometry g{10.0f, 1000.0f, 50.0f, 16.0f};
  StripView whole = wholeStrip(100.0f);
  StripView zoomed{40.0f, 50.0f};
  std::vector<StripSection> sections = {section(0, 45), section(42, 60)};
  packStripRows(sections);  // rows 0 and 1
  struct Case {
    StripView view;
    float x, y;
    float time;
    int hit;
  };
  const std::vector<Case> cases = {
      {whole, 10, 55, 0.0f, 0},     // left edge, first row
      {whole, 510, 55, 50.0f, -1},  // 50 s: the first section ended at 45
      {whole, 510, 70, 50.0f, 1},   // second row
      {whole, 1009, 55, 99.9f, -1},
      {whole, 1010, 70, 100.0f, -1},  // past the right edge
      {whole, 400, 40, 39.0f, -1},    // above the rows
      {zoomed, 10, 55, 40.0f, 0},
      {zoomed, 510, 55, 45.0f, -1},   // 45 is the first section's end
      {zoomed, 509, 55, 44.99f, 0},
      {zoomed, 260, 70, 42.5f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "view " << c.view.start << ".." << c.view.end << " at " << c.x << "," << c.y);
    EXPECT_NEAR(stripTimeAt(c.view, g, c.x), c.time, 1e-3f);
    EXPECT_NEAR(stripXAt(c.view, g, c.time), c.x, 1e-2f);
    EXPECT_EQ(stripSectionAt(sections, c.view, g, c.x, c.y), c.hit);
  }
}

TEST(TimelineStrip, WheelZoomKeepsThePointerTimeAndStaysInside) {
  StripView view = wholeStrip(300.0f);
  zoomStrip(view, 150.0f, 2.0f, 300.0f);  // 0.8^2 of 300 s around 150 s
  EXPECT_NEAR(view.end - view.start, 192.0f, 1e-3f);
  EXPECT_NEAR((150.0f - view.start) / (view.end - view.start), 0.5f, 1e-5f);

  view = wholeStrip(300.0f);
  zoomStrip(view, 30.0f, 1.0f, 300.0f);  // 30 s stays a tenth of the way in
  EXPECT_NEAR(view.start, 30.0f - 0.1f * 240.0f, 1e-3f);

  zoomStrip(view, 10.0f, 100.0f, 300.0f);  // never under a second
  EXPECT_NEAR(view.end - view.start, 1.0f, 1e-4f);
  zoomStrip(view, 0.0f, -100.0f, 300.0f);  // never past the whole production
  EXPECT_FLOAT_EQ(view.start, 0.0f);
  EXPECT_FLOAT_EQ(view.end, 300.0f);

  view = {250.0f, 290.0f};
  zoomStrip(view, 295.0f, -3.0f, 300.0f);  // out near the end: shifted back inside
  EXPECT_LE(view.end, 300.0f);
  EXPECT_GE(view.start, 0.0f);
}

TEST(TimelineStrip, MarksEverySecondOnlyWhereTheyFit) {
  StripGeometry g{0.0f, 600.0f, 0.0f, 16.0f};
  std::vector<StripMark> close = stripMarks({0.0f, 60.0f}, g);  // 10 px a second
  ASSERT_EQ(close.size(), 61u);
  EXPECT_TRUE(close[0].tenSeconds);
  EXPECT_FALSE(close[5].tenSeconds);
  EXPECT_TRUE(close[10].tenSeconds);
  std::vector<StripMark> far = stripMarks({0.0f, 300.0f}, g);  // 2 px a second: tens only
  ASSERT_EQ(far.size(), 31u);
  for (const StripMark& m : far) EXPECT_TRUE(m.tenSeconds);
  EXPECT_TRUE(stripMarks({0.0f, 3000.0f}, g).empty());
}

TEST(TimelineStrip, TimesSnapToTheNearestBeat) {
  const BeatGrid grid{120.0f, 0.1f, 4};  // a beat every 0.5 s from 0.1 s
  const struct {
    float t, snapped;
  } cases[] = {{0.0f, 0.1f}, {0.34f, 0.1f}, {0.36f, 0.6f}, {10.0f, 10.1f}, {-0.3f, -0.4f}};
  for (const auto& c : cases) EXPECT_NEAR(snapToBeat(grid, c.t), c.snapped, 1e-5f) << c.t;
  EXPECT_EQ(snapToBeat(BeatGrid{}, 3.21f), 3.21f);  // no grid: as set
}

// The detected grid as the line that keeps it: one decimal of tempo unless
// that would drift more than 5 ms by the end of the music.
TEST(BeatGrid, ADetectionIsShownAsTheLineThatKeepsIt) {
  DetectedTempo sample{true, 107.6203, 0.5471, 556, 296.0};  // one decimal drifts 61 ms over 296 s
  DetectedTempo shortPiece{true, 107.6203, 0.1249, 40, 20.0};
  EXPECT_EQ(detectedTempoLine(sample), "tempo 107.62 0.55");
  EXPECT_EQ(detectedTempoLine(shortPiece), "tempo 107.6 0.12");
  EXPECT_EQ(beatGridText({}, &shortPiece, true), "tempo 107.6 (detected; write `tempo 107.6 0.12` to keep it)");
  BeatGrid kept = detectedBeatGrid(shortPiece);
  EXPECT_FLOAT_EQ(kept.tempo, 107.6f);
  EXPECT_FLOAT_EQ(kept.firstBeat, 0.12f);
  EXPECT_EQ(kept.beatsPerBar, 4);

  DetectedTempo none{false, 0.0, 0.0, 3, 296.0};
  EXPECT_EQ(detectedBeatGrid(none).tempo, 0.0f);
  const struct {
    BeatGrid configured;
    const DetectedTempo* detected;
    bool music;
    const char* starts;
  } texts[] = {
      {{107.625f, 0.0f, 4}, &sample, true, "tempo 107.625, 4 to the bar"},
      {{}, nullptr, true, "detecting the tempo"},
      {{}, &none, true, "no steady tempo detected"},
      {{}, nullptr, false, "no beat grid (no music"},
  };
  for (const auto& t : texts) EXPECT_EQ(beatGridText(t.configured, t.detected, t.music).rfind(t.starts, 0), 0u) << t.starts;
}

TEST(TimelineStrip, BeatsWhereTheyFitAndBarsFurtherOut) {
  const BeatGrid grid{120.0f, 0.0f, 4};
  StripGeometry g{0.0f, 600.0f, 0.0f, 16.0f};
  std::vector<BeatMark> close = beatMarks(grid, {0.0f, 10.0f}, g);  // 30 px a beat
  ASSERT_EQ(close.size(), 21u);
  EXPECT_TRUE(close[0].bar);
  EXPECT_FALSE(close[1].bar);
  EXPECT_TRUE(close[4].bar);
  EXPECT_TRUE(beatMarks(grid, {0.0f, 600.0f}, g).empty());  // 0.5 px a beat, 2 px a bar: none
  std::vector<BeatMark> bars = beatMarks(grid, {0.0f, 300.0f}, g);  // 1 px a beat, 4 px a bar
  ASSERT_EQ(bars.size(), 151u);
  for (const BeatMark& m : bars) EXPECT_TRUE(m.bar);
  EXPECT_TRUE(beatMarks(BeatGrid{}, {0.0f, 10.0f}, g).empty());
}

float eightPixelsALetter(const std::string& text) { return 8.0f * static_cast<float>(text.size()); }

TEST(TimelineStrip, LabelsThatDoNotFitAreCutOrLeftOut) {
  const struct {
    float room;
    const char* label;
  } cases[] = {{200.0f, "fx/first.txt"}, {96.0f, "fx/first.txt"}, {95.0f, "first.txt"}, {40.0f, "first"},
               {16.0f, "fi"}, {15.0f, ""}, {-3.0f, ""}};
  for (const auto& c : cases) EXPECT_EQ(fittedLabel("fx/first.txt", c.room, eightPixelsALetter), c.label) << c.room;
  EXPECT_EQ(fittedLabel("intro.txt", 40.0f, eightPixelsALetter), "intro");
}

TEST(TimelineStrip, CodeColoursAreSteadyAndDiffer) {
  EXPECT_EQ(codeColour("glow"), codeColour("glow"));
  EXPECT_NE(codeColour("glow"), codeColour("layer"));
  EXPECT_EQ(codeColour("twist") >> 24, 0xffu);
}

// --- Variable watch -------------------------------------------------------------

TimelineSection watchSection() {
  TimelineSection s;
  s.name = "fx/watch.txt";
  s.end = 10.0f;
  s.inputs = {"back"};
  return s;
}

std::shared_ptr<Mesh> fakeMesh(const std::string&) { return std::make_shared<Mesh>(); }

const WatchRow* rowNamed(const std::vector<WatchRow>& rows, const std::string& name) {
  for (const WatchRow& row : rows) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

TEST(VariableWatch, ReadOnlyValuesSayWhy) {
  ScriptContext ctx;
  initEffectScript(ctx, watchSection());
  ASSERT_FALSE(parseScriptBody(ctx,
                               "float plain = 2;\nfloat twice = 1;\ntwice = twice * 2;\nfloat sum = time + 1;\n"
                               "string label = \"x\";\nfloat many[3] = 1;\nint k = 1;\nif (k == 1) {\nfloat inside = 2;\n}\n")
                   .has_value());
  const struct {
    const char* name;
    const char* why;
  } cases[] = {
      {"plain", ""},
      {"twice", "computed: twice * 2 (the last of 2 statements that set it)"},
      {"sum", "computed: time + 1"},
      {"label", "not a number"},
      {"many", "an array"},
      {"inside", "set inside an if or while: 2"},
      {"time", "set by the engine"},
  };
  for (const auto& c : cases) EXPECT_EQ(watchReadOnlyReason(*findVariable(ctx, c.name)), c.why) << c.name;
}

TEST(VariableWatch, ValuesOfEveryType) {
  ScriptResourceLoaders loaders;
  loaders.loadMesh = fakeMesh;
  setScriptResourceLoaders(loaders);
  ScriptContext ctx;
  initEffectScript(ctx, watchSection());
  ASSERT_FALSE(parseScriptBody(ctx,
                  "int count = 7; float gain = 0.5 * 3; vec2 uv = vec2(1, 2); vec3 pos = vec3(1, 0 - 2, 3.25);"
                  "vec4 tint = vec4(0.1, 0.2, 0.3, 1); int few[2]; few[1] = 4; float many[10]; many[2] = 9;"
                  "vec3 pts[5]; pts[0] = vec3(1, 1, 1); string words = \"HELLO\"; texture src = \"in0\";"
                  "mesh body = \"meshes/body.lwo\";"));
  runBlock(ctx);
  setScriptResourceLoaders(ScriptResourceLoaders{});
  std::vector<WatchRow> rows;
  readWatchRows(ctx, rows);
  struct Case {
    const char* name;
    const char* type;
    const char* value;
  };
  const std::vector<Case> cases = {
      {"count", "int", "7"},
      {"gain", "float", "1.500"},
      {"uv", "vec2", "(1.000, 2.000)"},
      {"pos", "vec3", "(1.000, -2.000, 3.250)"},
      {"tint", "vec4", "(0.100, 0.200, 0.300, 1.000)"},
      {"few", "int[2]", "[0, 4] (2)"},
      {"many", "float[10]", "[0.000, 0.000, 9.000, ...] (10)"},
      {"pts", "vec3[5]", "[(1.000, 1.000, 1.000), (0.000, 0.000, 0.000), (0.000, 0.000, 0.000), ...] (5)"},
      {"words", "string", "\"HELLO\""},
      {"src", "texture", "back"},
      {"body", "mesh", "meshes/body.lwo"},
      {"textureOut", "texture", "screen"},
      {"end", "float", "10.000"},
  };
  for (const Case& c : cases) {
    const WatchRow* row = rowNamed(rows, c.name);
    ASSERT_NE(row, nullptr) << c.name;
    EXPECT_EQ(row->type, c.type) << c.name;
    EXPECT_EQ(row->value, c.value) << c.name;
  }
  // A vector's components are its own row, not rows of their own.
  EXPECT_EQ(rowNamed(rows, "pos.x"), nullptr);
}

TEST(VariableWatch, ChangedMarksComparePerNameWithTheLastFrame) {
  std::unordered_map<std::string, std::string> previous;
  std::vector<WatchRow> rows = {{"a", "float", "1.000"}, {"b", "int", "2"}};
  markWatchChanges(rows, previous);
  EXPECT_FALSE(rows[0].changed);  // first sight: nothing to compare with
  EXPECT_FALSE(rows[1].changed);
  rows = {{"a", "float", "1.500"}, {"b", "int", "2"}, {"c", "int", "0"}};
  markWatchChanges(rows, previous);
  EXPECT_TRUE(rows[0].changed);
  EXPECT_FALSE(rows[1].changed);
  EXPECT_FALSE(rows[2].changed);
  markWatchChanges(rows, previous);  // the same again: the mark goes
  EXPECT_FALSE(rows[0].changed);
}

TEST(VariableWatch, FilterIsAPartOfTheNameInAnyCase) {
  EXPECT_TRUE(watchFilterMatches("", "cameraPos"));
  EXPECT_TRUE(watchFilterMatches("campos", "CamPos"));
  EXPECT_TRUE(watchFilterMatches("POS", "cameraPos"));
  EXPECT_FALSE(watchFilterMatches("zoom", "cameraPos"));
}

// Hovering a row tells what the variable does for the section's code.
TEST(VariableWatch, HoverTellsTheMeaningForTheCode) {
  EXPECT_EQ(watchMeaningText("glow", "loops"), "loops: blur passes; an even number keeps the glow upright (preset 6)");
  EXPECT_EQ(watchMeaningText("layer", "cameraPos"),
            "cameraPos: camera position written into the camera, used by layers with layer3D set");
  EXPECT_EQ(watchMeaningText("glow", "local"), "local: not read by glow; the script's own");
}

// --- State line -----------------------------------------------------------------

TEST(StateLine, SaysWhereAGlideGoesEvenWhilePaused) {
  AuthoringState state;
  FrameClock clock;
  clock.demoTime = 12.5f;
  clock.paused = true;
  state.gliding = true;
  EXPECT_EQ(stateLineText(state, clock, {}), "12.500 s   gliding to 0.000 s");
  state.gliding = false;
  EXPECT_EQ(stateLineText(state, clock, {}), "12.500 s   paused");
}

}  // namespace

// What an author types for a value is read and evaluated once by the script
// language; text that does not give a finite value of the variable's type is refused, saying why.
TEST(VariableWatch, TypedExpressionsAreEvaluatedOnce) {
  ScriptContext ctx;
  initEffectScript(ctx, watchSection());
  ASSERT_FALSE(parseScriptBody(ctx, "float gain = 0.5; vec3 pos = vec3(1, 2, 3); int count = 2;").has_value());
  const struct {
    const char* name;
    const char* text;
    std::vector<float> values;  // empty: refused
    const char* why;            // a part of the reason
  } cases[] = {
      {"gain", "0.25*3", {0.75f}, ""},
      {"gain", "1/3", {1.0f / 3.0f}, ""},
      {"gain", "sin(1)", {std::sin(1.0f)}, ""},
      {"gain", "(0 - 2) * 0.5", {-1.0f}, ""},
      {"pos", "vec3(0.5, 0 - 1, 2*2)", {0.5f, -1.0f, 4.0f}, ""},
      {"count", "7", {7.0f}, ""},
      {"gain", "time * 2", {}, "time"},            // nothing but constants
      {"gain", "nosuch(1)", {}, ""},                // does not parse
      {"gain", "(0.25", {}, ""},
      {"gain", "1; gain = 2", {}, "one expression"},
      {"gain", "1/0", {}, "finite"},
  };
  for (const auto& c : cases) {
    std::vector<float> values;
    std::string why;
    bool ok = evaluateTypedValue(*findVariable(ctx, c.name), c.text, values, why);
    ASSERT_EQ(ok, !c.values.empty()) << c.text << ": " << why;
    if (!ok) {
      EXPECT_FALSE(why.empty()) << c.text;
      EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
      continue;
    }
    ASSERT_EQ(values.size(), c.values.size()) << c.text;
    for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], c.values[i], 1e-6f) << c.text;
  }
}

TEST(VariableWatch, TheDragStepIsAHundredthOfTheValueAndNotLessThanAHundredth) {
  const float big[3] = {322.0f, -500.0f, 1.0f}, small[1] = {0.2f}, zero[1] = {0.0f};
  EXPECT_FLOAT_EQ(watchDragSpeed(big, 3), 5.0f);
  EXPECT_FLOAT_EQ(watchDragSpeed(small, 1), 0.01f);
  EXPECT_FLOAT_EQ(watchDragSpeed(zero, 1), 0.01f);
}
