// quorin-script as authors and scripts use it: the printed lines are a
// stable interface.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace {

// The tool sits under QUORIN_BINARY_DIR when that is set, otherwise under the current directory.
std::string inspector() {
  const char* dir = std::getenv("QUORIN_BINARY_DIR");
  return std::string(dir ? dir : ".") + "/tools/quorin-script";
}

struct InspectorRun {
  int status;
  std::string output;  // stdout and stderr together
};

// out.txt is removed first because runProcess appends to it. A run killed after 30 seconds, or
// ended by a signal, reports status -1.
InspectorRun runInspector(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {inspector()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::remove("out.txt");
  ProcessResult result = runProcess(argv, 30.0, "out.txt");
  EXPECT_TRUE(result.started);
  EXPECT_FALSE(result.timedOut);
  return {result.exitStatus, readTextFile("out.txt")};
}

// Two --time values give three runs: run 0 at time 0, then 1.5 and 2. timeStep is the difference
// from the run before, 1.5 then 0.5; start is 0, and length and end are 10.
TEST(Inspector, PrintsEveryNumericVariableAfterEachRun) {
  ScopedTempDir dir;
  writeTextFile("fx.txt",
                "name = demo code = anything\n"
                "vec2 p[2]; p[1] = vec2(time, paramIn1);\n"
                "int n = n + 1;\n"
                "float half = 1 / 3;\n"
                "string s = \"x\";\n"
                "texture t = \"in0\";\n");
  InspectorRun run = runInspector({"--param", "4", "--param", "2.5", "--in", "back", "--time", "1.5", "--time", "2", "fx.txt"});
  EXPECT_EQ(run.status, 0);
  // Each line gives the run, name, type and item count, then every stored float. n keeps its value
  // between runs and counts 1, 2, 3. 1 / 3 prints with nine significant digits, and the string and
  // texture are not listed.
  EXPECT_EQ(run.output,
            "0 frame int 1: 0\n"
            "0 time float 1: 0\n"
            "0 timeStep float 1: 0\n"
            "0 start float 1: 0\n"
            "0 length float 1: 10\n"
            "0 end float 1: 10\n"
            "0 paramIn0 float 1: 4\n"
            "0 paramIn1 float 1: 2.5\n"
            "0 p vec2 2: 0 0 0 2.5\n"
            "0 n int 1: 1\n"
            "0 half float 1: 0.333333343\n"
            "1 frame int 1: 1\n"
            "1 time float 1: 1.5\n"
            "1 timeStep float 1: 1.5\n"
            "1 start float 1: 0\n"
            "1 length float 1: 10\n"
            "1 end float 1: 10\n"
            "1 paramIn0 float 1: 4\n"
            "1 paramIn1 float 1: 2.5\n"
            "1 p vec2 2: 0 0 1.5 2.5\n"
            "1 n int 1: 2\n"
            "1 half float 1: 0.333333343\n"
            "2 frame int 1: 2\n"
            "2 time float 1: 2\n"
            "2 timeStep float 1: 0.5\n"
            "2 start float 1: 0\n"
            "2 length float 1: 10\n"
            "2 end float 1: 10\n"
            "2 paramIn0 float 1: 4\n"
            "2 paramIn1 float 1: 2.5\n"
            "2 p vec2 2: 0 0 2 2.5\n"
            "2 n int 1: 3\n"
            "2 half float 1: 0.333333343\n");
}

TEST(Inspector, AParseErrorPrintsTheMessageAndNothingElse) {
  ScopedTempDir dir;
  writeTextFile("fx.txt", "code = glow\nfloat a;\nfloat b = a  ;\n");
  InspectorRun run = runInspector({"fx.txt"});
  EXPECT_EQ(run.status, 255);
  // The editor's place first (line 3 of the file, the ";" where a name was due), then the box's text.
  EXPECT_EQ(run.output,
            "fx.txt:3:14: error: Variable named  not found.\n"
            "ERROR: Error on line 2, col14:\n\nfloat b = a  ;\n\nVariable named  not found.\n");
}

// Status 1 is expected for both files: one with no code line, and one with only a code line and no
// newline. Status 2 is expected for a non-numeric --param, a --time with no value, and no
// arguments at all.
TEST(Inspector, RefusesFilesWithoutACodeAndBadArguments) {
  ScopedTempDir dir;
  writeTextFile("nocode.txt", "name = x\nfloat a;\n");
  writeTextFile("oneline.txt", "code = glow");
  EXPECT_EQ(runInspector({"nocode.txt"}).status, 1);
  EXPECT_EQ(runInspector({"oneline.txt"}).status, 1);
  EXPECT_EQ(runInspector({"--param", "abc", "nocode.txt"}).status, 2);
  EXPECT_EQ(runInspector({"--time"}).status, 2);
  EXPECT_EQ(runInspector({}).status, 2);
  InspectorRun help = runInspector({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("<run> <name> <type> <count>"), std::string::npos);
}

}  // namespace
