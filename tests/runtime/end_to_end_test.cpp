// The real program, headless, on a small production that ends by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string binaryDir() {
  const char* dir = std::getenv("QUORIN_BINARY_DIR");
  return dir ? dir : ".";
}

std::string fixtureDir() {
  const char* dir = std::getenv("QUORIN_SOURCE_DIR");
  return std::string(dir ? dir : ".") + "/tests/runtime/fixtures/endtoend";
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  size_t begin = 0, end;
  while ((end = text.find('\n', begin)) != std::string::npos) {
    result.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return result;
}

// True when wanted appears in list in the same order (other names may come between).
bool inOrder(const std::vector<std::string>& list, const std::vector<std::string>& wanted) {
  size_t w = 0;
  for (const std::string& name : list) {
    if (w < wanted.size() && name == wanted[w]) ++w;
  }
  return w == wanted.size();
}

const std::vector<std::string> expectedRequests = {"demo.qrn", "config.txt", "timeline.txt", "fx/lines.txt",
                                                   "fx/missing.txt"};

void expectRunEndsByItself(const std::string& log) {
  ProcessResult run = runProcess({binaryDir() + "/app/quorin"}, 60.0, log);
  ASSERT_TRUE(run.started);
  ASSERT_FALSE(run.timedOut) << readTextFile(log);
  EXPECT_EQ(run.exitStatus, 0) << readTextFile(log);
  // From 294 s to 296 s of demo time.
  EXPECT_GE(run.seconds, 1.9);
  std::vector<std::string> requested = lines(readTextFile("datapack.txt"));
  EXPECT_TRUE(inOrder(requested, expectedRequests)) << readTextFile("datapack.txt");
  EXPECT_EQ(std::count(requested.begin(), requested.end(), "demo.qrn"), 1);
}

TEST(EndToEnd, LooseFilesThenThePackAlone) {
  ScopedTempDir dir;
  fs::copy(fixtureDir(), dir.path(), fs::copy_options::recursive);
  std::string log = dir.path() + "/../" + fs::path(dir.path()).filename().string() + "-loose.log";
  expectRunEndsByItself(log);
  EXPECT_NE(readTextFile(log).find("Error: datafile fx/missing.txt not found."), std::string::npos);

  ProcessResult pack =
      runProcess({binaryDir() + "/tools/datapack", "build", "datapack.dat", "--list", "datapack.txt"}, 30.0, log);
  ASSERT_EQ(pack.exitStatus, 1) << "the list names a file that does not exist: " << readTextFile(log);
  ProcessResult packExisting = runProcess(
      {binaryDir() + "/tools/datapack", "build", "datapack.dat", "demo.qrn", "config.txt", "timeline.txt",
       "fx/lines.txt"},
      30.0, log);
  ASSERT_EQ(packExisting.exitStatus, 0) << readTextFile(log);

  fs::create_directory("alone");
  fs::rename("datapack.dat", "alone/datapack.dat");
  fs::current_path("alone");
  expectRunEndsByItself(log);
  fs::remove(log);
}

// A production whose configuration gives the start time and whose one
// effect section has the given times; its script turns start, length and end
// into integers every frame.
void writeProduction(const std::string& startTime, const std::string& sectionTimes) {
  writeTextFile("demo.qrn", "config = config.txt\ntimeline = timeline.txt\n");
  writeTextFile("config.txt", "[config]\nresolution 512 384\ndialog 0\nmusic 0\ndemoStartTime " + startTime + "\n");
  writeTextFile("timeline.txt", "name = fx/times.txt " + sectionTimes + " out = screen\n");
  writeTextFile("fx/times.txt",
                "code = spektrometri\nvec3 cameraLookAt = vec3(0, 0, 0);\nvec3 cameraPosition = vec3(0, 1.5, 9);\n"
                "float cameraPositionMul = 1;\nfloat cameraPositionMulDecrease = 0.0005;\nfloat glenzBeatSpecLow = 0;\n"
                "float glenzBeatSpecHigh = 1;\nfloat kirkkaus = 40;\nint numRevol = 5;\nfloat scaleX = 0.6;\n"
                "float suuruus = 1;\nint s = 0;\nint l = 0;\nint e = 0;\ns = start;\nl = length;\ne = end;\n"
                "s = start * 1000;\nl = length * 1000;\n");
}

bool waitForText(const std::string& log, const std::string& text, double timeoutSeconds) {
  auto begin = std::chrono::steady_clock::now();
  while (readTextFile(log).find(text) == std::string::npos) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() > timeoutSeconds) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Start times and section times read from files: none may hang the run or
// make a conversion undefined (the sanitizer build checks the latter).
TEST(EndToEnd, HostileStartAndSectionTimes) {
  struct Case {
    const char* startTime;
    const char* sectionTimes;
    const char* stderrLine;  // empty: the run plays to its end by itself
  };
  const Case cases[] = {
      {"3000000", "start = 0 end = 300", "config.txt: demoStartTime 3e+06 is at or past the end of the production (296 s); nothing to play"},
      {"2147000", "start = 0 end = 300", "config.txt: demoStartTime 2.147e+06 is at or past the end"},
      {"1e30", "start = 0 end = 300", "config.txt: demoStartTime 1e+30 is at or past the end"},
      {"1e39", "start = 0 end = 300", "config.txt: demoStartTime inf is at or past the end"},
      {"296", "start = 0 end = 300", "config.txt: demoStartTime 296 is at or past the end"},
      {"295.6", "start = 1e39 end = 1e39", ""},
      {"295.6", "start = -1e39 end = 1e39", ""},
      {"295.6", "start = -1e30 end = 1e30", ""},
      {"295.6", "start = 295 end = -5", ""},
      {"295.6", "start = 2147483647 end = 4294967296", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("demoStartTime ") + c.startTime + ", " + c.sectionTimes);
    ScopedTempDir dir;
    writeProduction(c.startTime, c.sectionTimes);
    ProcessResult run = runProcess({binaryDir() + "/app/quorin"}, 60.0, "run.log");
    std::string log = readTextFile("run.log");
    ASSERT_FALSE(run.timedOut) << log;
    EXPECT_EQ(run.exitStatus, 0) << log;
    if (*c.stderrLine) {
      EXPECT_NE(log.find(c.stderrLine), std::string::npos) << log;
    } else {
      EXPECT_EQ(log.find("demoStartTime"), std::string::npos) << log;
    }
  }
}

// A start time before 0 plays from 0 s, which is said once; unlike a start
// past the end, the run does not end by itself at once (it is still playing
// a second after the line, when the test ends it).
TEST(EndToEnd, StartTimeBeforeZeroPlaysFromZero) {
  for (const char* startTime : {"-1e39", "-3000000", "-5"}) {
    SCOPED_TRACE(startTime);
    ScopedTempDir dir;
    writeProduction(startTime, "start = 0 end = 300");
    pid_t pid = startProcess({binaryDir() + "/app/quorin"}, "run.log");
    ASSERT_GT(pid, 0);
    bool said = waitForText("run.log", "is before the start of the production; playing from 0 s", 60.0);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    bool stillPlaying = waitpid(pid, nullptr, WNOHANG) == 0;
    kill(pid, SIGKILL);
    waitProcess(pid);
    EXPECT_TRUE(said) << readTextFile("run.log");
    EXPECT_TRUE(stillPlaying) << readTextFile("run.log");
  }
}

// How often line stands in text as a whole line.
int lineCount(const std::string& text, const std::string& line) {
  std::vector<std::string> all = lines(text);
  return static_cast<int>(std::count(all.begin(), all.end(), line));
}

// A description played by two sections names a missing curve once and a
// missing picture in two statements: each asker's line stands once, in the
// check's form; without a pack the design's datafile line stands once per name
// beside it, with a pack (which has no record of them) only the asker's lines.
TEST(EndToEnd, EachMissingFileIsNamedOnceWithWhoAsked) {
  for (bool withPack : {false, true}) {
    SCOPED_TRACE(withPack ? "a pack without the files" : "no pack");
    ScopedTempDir dir;
    writeProduction("295.6", "start = 0 end = 300");
    writeTextFile("timeline.txt", "name = fx/a.txt start = 0 end = 300 out = screen\n"
                                  "name = fx/a.txt start = 0 end = 300 out = screen\n");
    writeTextFile("fx/a.txt", readTextFile("fx/times.txt") +
                                  "curve path = \"curves/gone.crv\";\n"
                                  "texture one = textureLoad(\"pics/gone.png\");\n"
                                  "texture two = textureLoad(\"pics/gone.png\");\n");
    if (withPack) writeTextFile("datapack.dat", std::string("other.txt\0\0\0\0\0", 14));
    ProcessResult run = runProcess({binaryDir() + "/app/quorin"}, 60.0, "run.log");
    std::string log = readTextFile("run.log");
    ASSERT_FALSE(run.timedOut) << log;
    EXPECT_EQ(run.exitStatus, 0) << log;
    EXPECT_EQ(lineCount(log, "fx/a.txt:20:14: error: 'curves/gone.crv' not found"), 1) << log;
    EXPECT_EQ(lineCount(log, "fx/a.txt:21:15: error: 'pics/gone.png' not found"), 1) << log;
    EXPECT_EQ(lineCount(log, "fx/a.txt:22:15: error: 'pics/gone.png' not found"), 1) << log;
    const int boxes = withPack ? 0 : 1;
    EXPECT_EQ(lineCount(log, "Error: datafile curves/gone.crv not found."), boxes) << log;
    EXPECT_EQ(lineCount(log, "Error: datafile pics/gone.png not found."), boxes) << log;
    EXPECT_EQ(log.find("gone.png: "), std::string::npos) << "no second line of the loader's own: " << log;
  }
}

// A description that does not parse ends the play, whichever section it is:
// its place on stderr in the check's form, then the message box's text
// (caption "ERROR") and status -1 (255).
TEST(EndToEnd, AParseErrorEndsThePlayWithTheBoxTextAndStatus255) {
  ScopedTempDir dir;
  writeProduction("295.6", "start = 0 end = 300");
  writeTextFile("timeline.txt", "name = fx/times.txt start = 0 end = 300 out = screen\n"
                                "name = fx/late.txt start = 200 end = 300\n");
  writeTextFile("fx/late.txt", readTextFile("fx/times.txt") + "float tme = 1;\n tme = tim;\n");
  ProcessResult run = runProcess({binaryDir() + "/app/quorin"}, 60.0, "run.log");
  std::string log = readTextFile("run.log");
  ASSERT_FALSE(run.timedOut) << log;
  EXPECT_EQ(run.exitStatus, 255) << log;
  const std::string expected = "fx/late.txt:21:8: error: Variable named tim not found.\n"
                               "ERROR: Error on line 20, col11:\n\n tme = tim;\n\nVariable named tim not found.\n";
  EXPECT_NE(log.find(expected), std::string::npos) << log;
}

// A parameter the timeline line does not give: the line on stderr blames
// the timeline line; the box keeps the parse error's text.
TEST(EndToEnd, AMissingParameterEndsThePlayNamingTheTimelineLine) {
  ScopedTempDir dir;
  writeProduction("0", "start = 0 end = 300");
  writeTextFile("timeline.txt", "// the sections\nname = fx/p.txt start = 0 end = 300 params = 0.8;0.3\n");
  writeTextFile("fx/p.txt", readTextFile("fx/times.txt") + "float p = paramIn1;\n");
  ProcessResult run = runProcess({binaryDir() + "/app/quorin"}, 60.0, "run.log");
  std::string log = readTextFile("run.log");
  ASSERT_FALSE(run.timedOut) << log;
  EXPECT_EQ(run.exitStatus, 255) << log;
  const std::string expected =
      "timeline.txt:2: error: this section gives 1 parameter (paramIn0); fx/p.txt:20 reads paramIn1 (the numbers "
      "go after 'params =' separated by commas, without blanks: params = 0.8,0.3)\n"
      "ERROR: Error on line 19, col19:\n\nfloat p = paramIn1;\n\nVariable named paramIn1 not found.\n";
  EXPECT_NE(log.find(expected), std::string::npos) << log;
}

}  // namespace
