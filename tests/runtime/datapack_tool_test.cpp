// The pack tool as its users run it: extract into a folder that is not there
// yet, and unpack a whole pack.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace {

// Builds the tool's path from QUORIN_BINARY_DIR, falling back to the current folder when the
// variable is unset.
std::string tool() {
  const char* dir = std::getenv("QUORIN_BINARY_DIR");
  return std::string(dir ? dir : ".") + "/tools/datapack";
}

// Runs the tool with the given arguments after its path, with 30.0 as the limit and output going
// to log.txt, which the test prints when an expectation fails. A process that never started gives
// -1, so it cannot pass for status 0 or 1.
int run(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {tool()};
  argv.insert(argv.end(), args.begin(), args.end());
  ProcessResult result = runProcess(argv, 30.0, "log.txt");
  return result.started ? result.exitStatus : -1;
}

TEST(DataPackTool, ExtractMakesTheFoldersAndUnpackKeepsWhatIsThere) {
  ScopedTempDir dir;
  writeTextFile("fx/a.txt", "code = glow\n");
  writeTextFile("curves/b.crv", "1\n");
  ASSERT_EQ(run({"build", "datapack.dat", "fx/a.txt", "curves/b.crv"}), 0) << readTextFile("log.txt");

  // The folders new/deeper do not exist yet; the tool has to make them for the extract to succeed.
  EXPECT_EQ(run({"extract", "datapack.dat", "fx/a.txt", "new/deeper/a.txt"}), 0) << readTextFile("log.txt");
  EXPECT_EQ(readTextFile("new/deeper/a.txt"), "code = glow\n");

  EXPECT_EQ(run({"unpack", "datapack.dat", "out"}), 0) << readTextFile("log.txt");
  EXPECT_EQ(readTextFile("out/curves/b.crv"), "1\n");
  writeTextFile("out/fx/a.txt", "mine");
  // The second unpack meets the file just written by hand, so it fails with status 1 and leaves
  // that file as "mine" unless --overwrite is given.
  EXPECT_EQ(run({"unpack", "datapack.dat", "out"}), 1);
  EXPECT_NE(readTextFile("log.txt").find("out/fx/a.txt exists (--overwrite replaces it)"), std::string::npos)
      << readTextFile("log.txt");
  EXPECT_EQ(readTextFile("out/fx/a.txt"), "mine");
  EXPECT_EQ(run({"unpack", "datapack.dat", "out", "--overwrite"}), 0) << readTextFile("log.txt");
  EXPECT_EQ(readTextFile("out/fx/a.txt"), "code = glow\n");
}

}  // namespace
