/*
 * Checks the text readers on in-memory buffers and on files in a scoped temporary directory. The
 * first group covers the configuration switches. Then come the key = value extraction in its two
 * styles, the main script's config and timeline names, and the timeline's sections and comment
 * stripping. Last is readDecimal, whose partial reads (stopping at the first character that is not
 * part of a number) explain many expectations above it, such as "20.5s" and "1:30". Each case
 * starts from default-constructed settings, so every expected result is written as the change from
 * the defaults.
 */
#include <gtest/gtest.h>

#include <functional>

#include "runtime/configuration.h"
#include "runtime/files/text_readers.h"
#include "tests/support/temp_dir.h"

namespace {

// The buffer holds only the string's characters with no terminating zero, so the cases about a
// last line without a line feed test where the buffer really ends.
DataBuffer bytes(const std::string& text) { return DataBuffer(text.begin(), text.end()); }

// Tempo, firstBeat and beatsPerBar are left out here and compared on their own in the table loop,
// where a failure prints the differing values.
bool sameSettings(const RuntimeSettings& a, const RuntimeSettings& b) {
  return a.width == b.width && a.height == b.height && a.fullscreen == b.fullscreen && a.showFps == b.showFps &&
         a.makeFileList == b.makeFileList && a.musicEnabled == b.musicEnabled && a.showDialog == b.showDialog &&
         a.commentsEnabled == b.commentsEnabled && a.rewindEnabled == b.rewindEnabled &&
         a.reloadOnChange == b.reloadOnChange && a.demoStartTime == b.demoStartTime && a.playEnd == b.playEnd &&
         a.title == b.title;
}

// An empty lambda means the text must leave every setting at its default.
struct ConfigCase {
  const char* what;
  const char* text;
  std::function<void(RuntimeSettings&)> expect;  // applied to the defaults
};

// Several expectations pin defaults indirectly. "fps 1" changes nothing while "fps 0" clears
// showFps, so the fps display defaults on. The two-resolution line and "demoEndTime 4000" both
// expect the defaults, so the default size matches 640 480 and the default end is the 296 s limit.
// Matching is by substring: "nomusic 0" still switches music off.
TEST(Configuration, LinesSetTheTableSettings) {
  const ConfigCase cases[] = {
      {"empty file keeps defaults", "", [](RuntimeSettings&) {}},
      {"two settings on one line", "fps 0 fullscreen 1\n",
       [](RuntimeSettings& s) { s.showFps = false; s.fullscreen = true; }},
      {"fps 1 and fullscreen 1", "fps 1 fullscreen 1\n", [](RuntimeSettings& s) { s.fullscreen = true; }},
      {"a listed resolution", "resolution 1280 720\n", [](RuntimeSettings& s) { s.width = 1280; s.height = 720; }},
      {"an unlisted resolution changes nothing", "resolution 1366 768\n", [](RuntimeSettings&) {}},
      {"first listed resolution in the line wins", "resolution 640 480 resolution 1024 768\n",
       [](RuntimeSettings&) {}},
      {"both forms switch off", "music 1 music 0\n", [](RuntimeSettings& s) { s.musicEnabled = false; }},
      {"a setting inside a longer word", "nomusic 0\n", [](RuntimeSettings& s) { s.musicEnabled = false; }},
      {"every switch", "makefilelist 1\ndialog 0\ncomments 1\nrewind 1\n",
       [](RuntimeSettings& s) {
         // Each switch here is set to the value that differs from its default; "dialog 0" clearing
         // showDialog shows the dialog defaults on.
         s.makeFileList = true;
         s.showDialog = false;
         s.commentsEnabled = true;
         s.rewindEnabled = true;
       }},
      {"# skips the whole line", "# fullscreen 1\n", [](RuntimeSettings&) {}},
      {"settings after [effect] are ignored", "[effect]\nfullscreen 1\n", [](RuntimeSettings&) {}},
      {"[config] switches back", "[effect]\nfullscreen 1\n[config]\nrewind 1\n",
       [](RuntimeSettings& s) { s.rewindEnabled = true; }},
      {"a section header with # is skipped whole", "[effect] # note\nfullscreen 1\n",
       [](RuntimeSettings& s) { s.fullscreen = true; }},
      {"start time", "demoStartTime 12.5\n", [](RuntimeSettings& s) { s.demoStartTime = 12.5f; }},
      {"start time stops at the colon", "demoStartTime 1:30\n", [](RuntimeSettings& s) { s.demoStartTime = 1.0f; }},
      {"start time with letters changes nothing", "demoStartTime soon\n", [](RuntimeSettings&) {}},
      {"the first word is skipped whatever it is", "x demoStartTime\n", [](RuntimeSettings&) {}},
      {"only line feeds end lines", "fullscreen 1\r\nrewind 1\r\n",
       [](RuntimeSettings& s) { s.fullscreen = true; s.rewindEnabled = true; }},
      {"a tempo", "tempo 107.625 0.12 4\n",
       [](RuntimeSettings& s) { s.tempo = 107.625f; s.firstBeat = 0.12f; }},
      {"a tempo alone, with 3 beats to the bar", "tempo 90 0 3\n", [](RuntimeSettings& s) { s.tempo = 90; s.beatsPerBar = 3; }},
      {"a tempo without its first beat", "  tempo 120\n", [](RuntimeSettings& s) { s.tempo = 120; }},
      {"tempo must be the first word", "x tempo 120\n", [](RuntimeSettings&) {}},
      {"a tempo that is no number", "tempo fast\n", [](RuntimeSettings&) {}},
      {"a tempo line sets nothing else", "tempo 120 1 4\n", [](RuntimeSettings& s) { s.tempo = 120; s.firstBeat = 1; }},
      {"the last line needs its line feed", "rewind 1\nfullscreen 1", [](RuntimeSettings& s) { s.rewindEnabled = true; }},
      {"reload", "reload 1\n", [](RuntimeSettings& s) { s.reloadOnChange = true; }},
      {"end time", "demoEndTime 120\n", [](RuntimeSettings& s) { s.playEnd = 120.0f; }},
      {"start and end apart", "demoStartTime 10\ndemoEndTime 95.5\n",
       [](RuntimeSettings& s) { s.demoStartTime = 10.0f; s.playEnd = 95.5f; }},
      {"end time with letters changes nothing", "demoEndTime late\n", [](RuntimeSettings&) {}},
      {"an end past 296 s is 296 s", "demoEndTime 4000\n", [](RuntimeSettings&) {}},
      {"title", "title  Night Drive \r\n", [](RuntimeSettings& s) { s.title = "Night Drive"; }},
      {"a title switches nothing and no section", "title music 0 fullscreen 1 demoStartTime 5 [effect]\nrewind 1\n",
       [](RuntimeSettings& s) { s.title = "music 0 fullscreen 1 demoStartTime 5 [effect]"; s.rewindEnabled = true; }},
      {"an empty title keeps the title", "title\n", [](RuntimeSettings&) {}},
      {"title counts only as the first word", "subtitle fps 0\n", [](RuntimeSettings& s) { s.showFps = false; }},
      {"a title after [effect] is ignored", "[effect]\ntitle Other\n", [](RuntimeSettings&) {}},
      {"a title with # is skipped whole", "title Demo #1\n", [](RuntimeSettings&) {}},
  };
  // Actual and expected are built fresh for every case, so no case can inherit a setting from the
  // one before it.
  for (const ConfigCase& c : cases) {
    RuntimeSettings actual;
    parseConfiguration(bytes(c.text), actual);
    RuntimeSettings expected;
    c.expect(expected);
    EXPECT_TRUE(sameSettings(actual, expected)) << c.what;
    // demoStartTime is also part of sameSettings; repeating it here makes a failure show both
    // times, as with the three tempo fields below.
    EXPECT_EQ(actual.demoStartTime, expected.demoStartTime) << c.what;
    EXPECT_EQ(actual.tempo, expected.tempo) << c.what;
    EXPECT_EQ(actual.firstBeat, expected.firstBeat) << c.what;
    EXPECT_EQ(actual.beatsPerBar, expected.beatsPerBar) << c.what;
  }
}

// The setting sits after a 5000-character word, so the reader must not cut the line at any fixed
// buffer length before reaching "fullscreen 1".
TEST(Configuration, LongLinesAreReadWhole) {
  RuntimeSettings s;
  parseConfiguration(bytes(std::string(5000, 'x') + " fullscreen 1\n"), s);
  EXPECT_TRUE(s.fullscreen);
}

// One expected result of keyValue for a line, a key and an extraction style.
struct KeyCase {
  const char* line;
  const char* key;
  ValueStyle style;
  const char* value;
};

// The mainScript style stops at the first space and drops the quotes, so "a b" in quotes yields
// "a". It needs an '=' after the key, so "config a.txt" yields nothing. The timeline style removes
// quotes and the spaces inside them ("ab", "xyz") and also stops at ']'. Keys are found as
// substrings, so "xname" supplies "name".
TEST(KeyValue, ExtractionRules) {
  const KeyCase cases[] = {
      {"config = a.txt", "config", ValueStyle::mainScript, "a.txt"},
      {"config=a.txt b", "config", ValueStyle::mainScript, "a.txt"},
      {"config = \"a b\"", "config", ValueStyle::mainScript, "a"},
      {"config = \"a.txt\"", "config", ValueStyle::mainScript, "a.txt"},
      {"config a.txt", "config", ValueStyle::mainScript, ""},
      {"name = \"a b\" start = 1", "name", ValueStyle::timeline, "ab"},
      {"name = fx/x.txt]rest", "name", ValueStyle::timeline, "fx/x.txt"},
      {"name = x\"y z\"w", "name", ValueStyle::timeline, "xyz"},
      {"name = ", "name", ValueStyle::timeline, ""},
      // The first occurrence counts, even inside another value.
      {"name = fx/rings.txt start = 5 in = back", "in", ValueStyle::timeline, "5"},
      {"xname = a", "name", ValueStyle::timeline, "a"},
  };
  // The line and key are printed with each failure because several cases share a key.
  for (const KeyCase& c : cases) {
    EXPECT_EQ(keyValue(c.line, c.key, c.style), c.value) << c.line << " / " << c.key;
  }
}

// Later lines override earlier ones, so the second line's config wins while timeline keeps
// "b.txt". Text after "//" is not read, so "timeline = no" never counts. Lines ending in "\r\n"
// are read like the others.
TEST(MainScript, ConfigAndTimelineValues) {
  MainScript s = parseMainScript(bytes("config = c.txt // comment timeline = no\ntimeline = t.txt\n"));
  EXPECT_EQ(s.config, "c.txt");
  EXPECT_EQ(s.timeline, "t.txt");
  s = parseMainScript(bytes("config = a.txt timeline = b.txt\r\nconfig = c.txt\r\n"));
  EXPECT_EQ(s.config, "c.txt");
  EXPECT_EQ(s.timeline, "b.txt");
  // The last line without a line break is not read.
  s = parseMainScript(bytes("config = a.txt\ntimeline = b.txt"));
  EXPECT_EQ(s.config, "a.txt");
  EXPECT_EQ(s.timeline, "");
}

// readMainScript takes no path: it finds demo.qrn in the scoped directory and follows its config
// name into conf.txt. Config and timeline may name the same file, and the "[effect]" part after
// the settings does not disturb the resolution or music switch.
TEST(MainScript, ReadsConfigurationThroughTheDataFiles) {
  ScopedTempDir dir;
  writeTextFile("demo.qrn", "config = conf.txt\ntimeline = conf.txt\n");
  writeTextFile("conf.txt", "[config]\nresolution 800 600\nmusic 0\n[effect]\nname = a start = 1\n");
  RuntimeSettings s;
  std::string timeline;
  readMainScript(s, timeline);
  EXPECT_EQ(timeline, "conf.txt");
  EXPECT_EQ(s.width, 800);
  EXPECT_EQ(s.height, 600);
  EXPECT_FALSE(s.musicEnabled);
}

// The line with no name makes no section, so only two sections come out of three lines. "20.5s" is
// read as 20.5. A missing start is 0. In params, empty and non-numeric fields are dropped
// (",1,x,,3," gives 1 and 3), and empty names are dropped from outputs and inputs.
TEST(Timeline, SectionsWithTheirKeys) {
  std::vector<TimelineSection> sections = parseTimeline(
      bytes("name = fx/tubes.txt start = 12 end = 20.5s in = back params = 1,0.5,3 out = glow\n"
            "start = 3 end = 4\n"
            "name = \"fx/a b.txt\" params = ,1,x,,3, out = glow,,back in = ,a,\n"));
  ASSERT_EQ(sections.size(), 2u);
  const TimelineSection& a = sections[0];
  EXPECT_EQ(a.name, "fx/tubes.txt");
  EXPECT_EQ(a.start, 12.0f);
  EXPECT_EQ(a.end, 20.5f);
  EXPECT_EQ(a.inputs, std::vector<std::string>{"back"});
  EXPECT_EQ(a.params, (std::vector<float>{1.0f, 0.5f, 3.0f}));
  EXPECT_EQ(a.outputs, std::vector<std::string>{"glow"});
  const TimelineSection& b = sections[1];
  EXPECT_EQ(b.name, "fx/ab.txt");
  EXPECT_EQ(b.start, 0.0f);
  EXPECT_EQ(b.params, (std::vector<float>{1.0f, 3.0f}));
  EXPECT_EQ(b.outputs, (std::vector<std::string>{"glow", "back"}));
  EXPECT_EQ(b.inputs, std::vector<std::string>{"a"});
}

TEST(Timeline, CommentRules) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a // b\nc\n", {"a ", "c"}},
      {"a /* b\nc */ d\n", {"a ", "*/ d"}},
      // "/*" inside a line comment opens a block that continues on the next line.
      {"a // x /* y\nname = z\nq */\n", {"a ", "", "*/"}},
      // "//" inside a block comment still runs to the end of the line, past the "*/".
      {"a /* x // y */ name = q\nb\n", {"a ", "b"}},
      {"a // x /* y */ name = q\nb\n", {"a ", "b"}},
      {"a\r\nb\n", {"a", "", "b"}},
      {"tail without break", {}},
  };
  // The source text is printed with a failure, since the expected lines alone do not show which
  // comment form broke.
  for (const Case& c : cases) EXPECT_EQ(timelineLines(bytes(c.text)), c.lines) << c.text;
}

// Leading spaces are skipped, and reading stops at the first character that cannot continue a
// number. That is why "0x10" succeeds as 0 and "12.5s" as 12.5, while "1e2" reads its exponent.
// Text with no leading digit, "inf" and the empty string fail.
TEST(ReadDecimal, PlainDecimalNumbersOnly) {
  struct Case {
    const char* text;
    bool ok;
    float value;
  };
  const Case cases[] = {{"  12.5s", true, 12.5f}, {"-3", true, -3.0f}, {".5", true, 0.5f}, {"x1", false, 0},
                        {"", false, 0},          {"inf", false, 0},  {"0x10", true, 0.0f}, {"1e2", true, 100.0f}};
  for (const Case& c : cases) {
    // The -99 preset would expose a success that never wrote the value; on failure the value is
    // not checked.
    float v = -99.0f;
    EXPECT_EQ(readDecimal(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

}  // namespace
