// The authors' check: the real program on a broken fixture production and on
// the sample production; the parse pre-pass's places and recovery; comments
// saved on the fatal path; message-box lines; the switches and the docs table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/platform.h"
#include "runtime/check/check_report.h"
#include "runtime/check/check_scripts.h"
#include "runtime/authoring/comments.h"
#include "runtime/files/fatal.h"
#include "runtime/run_options.h"
#include "script/script.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Falls back to the current directory when QUORIN_SOURCE_DIR is unset; the fixtures and
// docs/authoring.md are read beneath it.
std::string sourceDir() {
  const char* dir = std::getenv("QUORIN_SOURCE_DIR");
  return dir ? dir : ".";
}

// The program is expected at app/quorin and the assembled pack at production/datapack.dat beneath
// this folder; "." when QUORIN_BINARY_DIR is unset.
std::string binaryDir() {
  const char* dir = std::getenv("QUORIN_BINARY_DIR");
  return dir ? dir : ".";
}

// Returns the whole file as raw bytes; a file that cannot be opened yields an empty string rather
// than an error.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Splits on '\n'; a final newline adds no empty last line, so "a\nb\n" gives two lines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// quorin with args in the current directory: its stdout, and stderr apart.
ProcessResult runQuorin(const std::vector<std::string>& args, std::string& out) {
  // The program path goes first so that the shell command below runs it with args in order; an
  // empty args list runs it bare.
  std::vector<std::string> argv{binaryDir() + "/app/quorin"};
  argv.insert(argv.end(), args.begin(), args.end());
  // The command goes through /bin/sh so that stdout and stderr land in two separate files,
  // check.out and check.err; each word is wrapped in single quotes so that a word with spaces
  // stays one argument.
  std::vector<std::string> shell{"/bin/sh", "-c", ""};
  for (const std::string& a : argv) shell[2] += "'" + a + "' ";
  shell[2] += "> check.out 2> check.err";
  // The redirected command is the shell's last, so exitStatus is quorin's own status; the run is
  // limited to 120 s.
  ProcessResult result = runProcess(shell, 120.0);
  // Only stdout is returned; callers read stderr from check.err. Both files are written in the
  // current directory, so each test first enters a ScopedTempDir.
  out = readFile("check.out");
  return result;
}

TEST(CheckMode, BrokenProductionReportsEveryProblemWithFileLineColumnAndKindInOrder) {
  ScopedTempDir dir;
  fs::copy(sourceDir() + "/tests/runtime/fixtures/check_broken", ".", fs::copy_options::recursive);
  std::string out;
  ProcessResult run = runQuorin({"--check"}, out);
  // Status 1 means the check found errors; on failure both streams are shown.
  ASSERT_EQ(run.exitStatus, 1) << out << readFile("check.err");
  // Problems are ordered by file name, then line, then column, and by message where the place is
  // the same (the undeclared variables at 1:8). The summary's 10 files exceed the 7 named, so it
  // counts checked files that had no problems too.
  const std::vector<std::string> expected = {
      "config.txt: error: './duvova/dodazovar.mp3' not found (the music, 'music 1')",
      "config.txt:2:1: warning: 'resolution 1366 768' is no resolution the engine knows (1024 768, 800 "
      "600, 1280 1024, 640 480, 512 384, 800 450, 1024 576, 1280 720, 640 360, 1680 1050, 1920 1080, 1440 "
      "900, 800 500, 640 400): the line changes nothing",
      "config.txt:3:1: warning: unknown configuration word 'rewind=1' (write 'rewind 1' or 'rewind 0')",
      "fx/mesh.txt:1:8: error: './duvova/meshes/naamari_meta_open.lwo' not found, read by the code "
      "'basicmesh'",
      "fx/mesh.txt:28:9: warning: the texture 'nothingMakesThis' is used by the code 'basicmesh', but "
      "nothing makes it (textureLoad, textureMake, or an in or out name of the timeline)",
      "fx/parse.txt:8:5: error: 'kirkkaus' is int, but the code 'spektrometri' reads it as float: a play "
      "leaves the effect's own value in its place, unchanged by the script",
      "fx/parse.txt:12:7: warning: 'swing' is declared but no statement uses it and the code "
      "'spektrometri' does not read it",
      "fx/parse.txt:14:3: error: Undefined parameter tme.",
      "fx/parse.txt:16:11: error: Invalid condition compare type in if.",
      "fx/parse.txt:18:7: warning: 'path' is declared but no statement uses it and the code 'spektrometri' "
      "does not read it",
      "fx/parse.txt:18:14: error: 'curves/gone.crv' not found",
      "fx/parse.txt:19:1: warning: text after the last ';', '{' or '}' is never run (a statement ends with "
      "';')",
      "fx/traps.txt:10:7: error: 'scaleXx' — did you mean 'scaleX'? variable 'scaleX' not found: the code "
      "'spektrometri' reads it as float on every frame",
      "fx/traps.txt:12:7: warning: 'spare' is declared but no statement uses it and the code "
      "'spektrometri' does not read it",
      "fx/traps.txt:13:15: warning: a '-' right after '*' replaces it: 'x * -y' reads as 'x - y' (write 'x "
      "* (-y)')",
      "fx/traps.txt:14:16: warning: no ';' at the end of line 14: line 15's 'kirkkaus = …' is read as part "
      "of this statement",
      "fx/traps.txt:16:7: warning: 'c' is declared but no statement uses it and the code 'spektrometri' "
      "does not read it",
      "fx/traps.txt:16:12: error: no ';' at the end of line 16, so the next line is read as part of this "
      "statement: Variable named int not found.",
      "fx/undeclared.txt:1:8: error: variable 'glenzBeatSpecHigh' not found: the code 'spektrometri' reads "
      "it as float on every frame",
      "fx/undeclared.txt:1:8: error: variable 'glenzBeatSpecLow' not found: the code 'spektrometri' reads "
      "it as float on every frame",
      "fx/undeclared.txt:1:8: error: variable 'kirkkaus' not found: the code 'spektrometri' reads it as "
      "float on every frame",
      "fx/undeclared.txt:1:8: error: variable 'numRevol' not found: the code 'spektrometri' reads it as "
      "int on every frame",
      "fx/undeclared.txt:1:8: error: variable 'scaleX' not found: the code 'spektrometri' reads it as "
      "float on every frame",
      "fx/undeclared.txt:1:8: error: variable 'suuruus' not found: the code 'spektrometri' reads it as "
      "float on every frame",
      "fx/unknown.txt:1:8: warning: unknown code 'spektrometr': the section is skipped",
      "timeline.txt:3: error: 'fx/maks.txt' not found",
      "timeline.txt:5:24: warning: start 'ten' is not a number of seconds: it reads as 0",
      "timeline.txt:6: warning: end (40) is not after start (40): the section never plays",
      "timeline.txt:6:13: warning: the key 'end' is found inside 'fx/blend.txt' (a key counts wherever its "
      "text first stands in the line): write 'end = ...' before it",
      "timeline.txt:11: warning: 'fx/spectrum.txt' starts at 296 s, at or after the production's end (296 "
      "s): it never plays",
      "15 errors, 15 warnings in 10 files",
  };
  // An exact comparison: any added, dropped or reordered problem fails the test.
  EXPECT_EQ(linesOf(out), expected);

  // The same as JSON lines: one per problem, then the summary.
  run = runQuorin({"--check", "--json"}, out);
  EXPECT_EQ(run.exitStatus, 1);
  std::vector<std::string> json = linesOf(out);
  ASSERT_EQ(json.size(), expected.size());
  EXPECT_EQ(json[7],
            "{\"file\":\"fx/parse.txt\",\"line\":14,\"column\":3,\"severity\":\"error\",\"kind\":\"parse\","
            "\"message\":\"Undefined parameter tme.\",\"playText\":\"Error on line 13, col 10:\\n\\n \\u0009\\n"
            "\\u0009 tme = time;\\n\\nUndefined parameter tme.\"}");
  // The summary object repeats the text summary's counts.
  EXPECT_EQ(json.back(), "{\"errors\":15,\"warnings\":15,\"files\":10}");
}

TEST(CheckMode, SampleProductionChecksClean) {
  // The assembled production, from its pack alone.
  ScopedTempDir dir;
  // Only the pack is copied, with no loose text files, so the check must read everything from
  // datapack.dat.
  fs::copy_file(binaryDir() + "/production/datapack.dat", "datapack.dat");
  std::string out;
  ProcessResult run = runQuorin({"--check"}, out);
  EXPECT_EQ(run.exitStatus, 0) << out << readFile("check.err");
  // rfind with position 0 tests that the output starts with the clean summary.
  EXPECT_EQ(out.rfind("0 errors, 0 warnings in ", 0), 0u) << out;
  // The timing is printed as a figure and is not asserted.
  std::cout << "[ figure   ] --check of the sample production: " << run.seconds << " s\n";
}

// One pre-pass case: a script body and the problems expected from it.
struct ColumnCase {
  const char* body;
  std::vector<std::string> expected;  // "line:column message", in order
};

// Line 1 is the header, so the body starts on line 2.
TEST(CheckMode, ParseErrorsAreAllFoundAtTheEditorsLineAndColumn) {
  const ColumnCase cases[] = {
      {"   zz = 1;\n", {"2:4 Undefined parameter zz."}},
      {"\tzz = 1;\n", {"2:2 Undefined parameter zz."}},
      {"// one\n \t // two\n\t zz = 1;\n", {"4:3 Undefined parameter zz."}},
      // a ";" inside a comment ends the statement: "three" is parsed
      {"// one\n \t // two; three\n\t zz = 1;\n", {"3:12 Undefined parameter three."}},
      {"float a = 1; // note; zz = 2;\n", {"2:23 Undefined parameter zz."}},
      {"// \xC3\xA4\xC3\xA4kk\xC3\xB6set\n  float a = 1; if (a = 1) {\n}\n",
       {"3:22 Invalid condition compare type in if."}},
      {"float a = 1;\nif (a < q) {\n}\n", {"3:9 Variable named q not found."}},
      // every failing statement, each once; a failed declaration still declares
      {"x = 1;\ny = 2;\nfloat z = w;\nz = 3;\n",
       {"2:1 Undefined parameter x.", "3:1 Undefined parameter y.", "4:11 Variable named w not found."}},
      // a failed condition still opens its sub-section, so the "}" is no error
      {"float a = 0;\nif a < 1 {\n  a = 2;\n}\n}\n",
       {"3:4 Expected opening brace after condition if.", "6:1 Unexpected sub-section ending."}},
  };
  for (const ColumnCase& c : cases) {
    // findParseErrors appends to the shared check.problems, so it is emptied before each case or
    // earlier problems would be counted again.
    check.problems.clear();
    TimelineSection section;
    section.name = "fx/t.txt";
    findParseErrors(section, c.body);
    std::vector<std::string> got;
    for (const CheckProblem& p : check.problems) {
      EXPECT_EQ(p.file, "fx/t.txt");
      // Each problem is flattened to "line:column message" to match the expected strings.
      got.push_back(std::to_string(p.place.line) + ":" + std::to_string(p.place.column) + " " + p.message);
    }
    EXPECT_EQ(got, c.expected) << c.body;
  }
}

// EXPECT_EXIT runs the lambda in a child process; the parent checks the exit code, stderr and the
// file left behind.
TEST(CheckModeDeathTest, CommentsTypedSoFarAreSavedWhenAScriptErrorEndsTheRun) {
  ScopedTempDir dir;
  auto typeThenFail = [] {
    commentEditor.commentList.push_back({"kept through the error", 12.5f});
    // The cleanup must be registered before the parse, because the undeclared assignment ends the
    // run through the fatal path.
    setFatalCleanup(saveCommentsBeforeFatalEnd);
    ScriptContext ctx;
    parseChunk(ctx, "undeclared = 1;");
  };
  EXPECT_EXIT(typeThenFail(), ::testing::ExitedWithCode(255), "Undefined parameter undeclared");
  // Read in the parent after the child has exited, so the comment reached the file before the
  // process ended.
  std::string saved = readFile(commentsFileName);
  EXPECT_NE(saved.find("kept through the error"), std::string::npos) << saved;
  // No leftover ".saving" file means the save finished rather than stopping midway.
  EXPECT_FALSE(fs::exists(std::string(commentsFileName) + ".saving"));
}

TEST(CheckMode, MessageLinesShowTheCaptionOnce) {
  // A message that already begins with its caption is not prefixed again, and the trailing newline
  // is dropped; "ERROR" differs in case from "Error on line", so the caption is added. An empty
  // caption leaves the text alone.
  EXPECT_EQ(platform::messageLine("Error", "Error: datafile x.txt not found.\n"), "Error: datafile x.txt not found.");
  EXPECT_EQ(platform::messageLine("ERROR", "Error on line 3, col 4:\nx"), "ERROR: Error on line 3, col 4:\nx");
  EXPECT_EQ(platform::messageLine("RUNTIME EFFECT ERROR", "Missing variable"), "RUNTIME EFFECT ERROR: Missing variable");
  EXPECT_EQ(platform::messageLine("", "text"), "text");
}

TEST(CheckMode, SwitchesAndHelp) {
  RunOptions o;
  std::string message;
  EXPECT_TRUE(parseRunOptions({"--check", "--json"}, o, message));
  EXPECT_EQ(o.mode, RunMode::check);
  EXPECT_TRUE(o.json);
  RunOptions alone;
  // --json alone is refused because it goes with --check.
  EXPECT_FALSE(parseRunOptions({"--json"}, alone, message));
  RunOptions capture;
  // --check and --capture together are refused.
  EXPECT_FALSE(parseRunOptions({"--check", "--capture", "dir"}, capture, message));
  // The help text is searched for substrings only, so their order and wording around them are
  // free.
  std::string help = runOptionsHelp();
  for (const char* line : {"--check", "--json", "--variables", "--capture", "--bench", "rewind 0|1",
                           "demoStartTime S", "Space", "Left / Right", "docs/authoring.md"}) {
    EXPECT_NE(help.find(line), std::string::npos) << line;
  }
}

// The table in docs/authoring.md is the program's own record.
TEST(CheckMode, AuthoringGuideTableMatchesWhatTheCodesRead) {
  ScopedTempDir dir;
  std::string out;
  // --check --variables prints the table on stdout, which is compared with the copy in the guide.
  ASSERT_EQ(runQuorin({"--check", "--variables"}, out).exitStatus, 0);
  std::string docs = readFile(sourceDir() + "/docs/authoring.md");
  const std::string begin = "<!-- generated by quorin --check --variables: begin -->\n";
  const std::string end = "<!-- generated by quorin --check --variables: end -->";
  size_t from = docs.find(begin);
  size_t to = docs.find(end);
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
  // The table is the text between the two markers; trailing newlines are trimmed on both sides so
  // that only the content is compared.
  std::string table = docs.substr(from + begin.size(), to - from - begin.size());
  while (!out.empty() && out.back() == '\n') out.pop_back();
  while (!table.empty() && table.back() == '\n') table.pop_back();
  EXPECT_EQ(table, out) << "run scripts/authoring_docs.sh to rewrite the table";
}

}  // namespace

// Where there is no production, a run says so once and ends; it does not play
// five minutes of black after a message for every file it would have read.
TEST(NoProduction, OneMessageAndStatusOne) {
  ScopedTempDir dir;
  std::string out;
  // An empty temporary folder holds neither demo.qrn nor datapack.dat.
  ProcessResult run = runQuorin({}, out);
  EXPECT_EQ(run.exitStatus, 1);
  // The time limit shows the run ends at once instead of playing on.
  EXPECT_LT(run.seconds, 10.0);
  // Exactly two lines on stderr: the missing file and what to do.
  EXPECT_EQ(linesOf(readFile("check.err")),
            (std::vector<std::string>{"Error: datafile demo.qrn not found.",
                                      "run quorin in a production's folder (one holding demo.qrn or datapack.dat)"}));
  // Each spelling of help exits 0 and starts stdout with the usage line.
  for (const char* word : {"-h", "-help", "help", "--help"}) {
    run = runQuorin({word}, out);
    EXPECT_EQ(run.exitStatus, 0) << word;
    EXPECT_EQ(out.rfind("usage: quorin", 0), 0u) << word;
  }
}
