// quorin --new: a description to start a scene from, which the check passes
// as written for every code, and its text for a small reference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "effects/framework/new_description.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace {

std::string quorin() {
  const char* dir = std::getenv("QUORIN_BINARY_DIR");
  return std::string(dir ? dir : ".") + "/app/quorin";
}

// quorin with args: its exit status, stdout in out.txt and stderr in err.txt.
int runQuorin(const std::string& args) {
  ProcessResult result = runProcess({"/bin/sh", "-c", "'" + quorin() + "' " + args + " > out.txt 2> err.txt"}, 120.0);
  return result.started && !result.timedOut ? result.exitStatus : -1;
}

TEST(NewDescription, EveryCodeWrittenAsItIsPassesTheCheck) {
  ScopedTempDir dir;
  const char* binaries = std::getenv("QUORIN_BINARY_DIR");
  std::filesystem::copy_file(std::string(binaries ? binaries : ".") + "/production/datapack.dat", "datapack.dat");
  // The pack's own demo.qrn, configuration and timeline give way to these.
  writeTextFile("demo.qrn", "config = config.txt\ntimeline = timeline.txt\n");
  writeTextFile("config.txt", "[config]\nresolution 640 360\ndialog 0\n");
  std::string timeline;
  int start = 0;
  for (const EffectReference& r : effectReferences()) {
    // No timeline key inside the name ("in" in "springy").
    const std::string file = "fx/scene" + std::to_string(start / 10) + ".txt";
    ASSERT_EQ(runQuorin(std::string("--new ") + r.code + " " + file), 0) << r.code << ": " << readTextFile("err.txt");
    timeline += "name = " + file + " start = " + std::to_string(start) + " end = " + std::to_string(start + 10) + "\n";
    start += 10;
  }
  writeTextFile("timeline.txt", timeline);
  EXPECT_EQ(runQuorin("--check"), 0) << readTextFile("out.txt") << readTextFile("err.txt");
  EXPECT_EQ(readTextFile("out.txt").rfind("0 errors, 0 warnings in ", 0), 0u) << readTextFile("out.txt");

  // Standard output without FILE; never over an existing file; a code that is none.
  ASSERT_EQ(runQuorin("--new glow fx/glow.txt"), 0);
  const std::string glow = readTextFile("fx/glow.txt");
  ASSERT_EQ(runQuorin("--new glow"), 0);
  EXPECT_EQ(readTextFile("out.txt"), glow);
  writeTextFile("mine.txt", "my scene");
  EXPECT_EQ(runQuorin("--new glow mine.txt"), 1);
  EXPECT_EQ(readTextFile("mine.txt"), "my scene");
  EXPECT_NE(readTextFile("err.txt").find("mine.txt exists: not replaced"), std::string::npos) << readTextFile("err.txt");
  EXPECT_EQ(runQuorin("--new glo"), 2);
  EXPECT_NE(readTextFile("err.txt").find("no effect code \"glo\""), std::string::npos) << readTextFile("err.txt");
  EXPECT_EQ(runQuorin("--new"), 2);
}

// Groups in the reference's order with their titles, the code's own ones
// under its name; a type the read does not take gives way to one it does;
// an array read at item 1 is declared with two; no ";" inside a comment (it
// would end the statement there).
TEST(NewDescription, GroupsTypesArraysAndComments) {
  EffectReference reference{"demo", "Draws a thing; then another.", "", {}};
  VariableMeaning count{"count", "int", "3", "how many; at most 9"};
  VariableMeaning pos{"cameraPos", "vec3", "", "where the eye is", "the camera"};
  VariableMeaning zoom{"cameraZoom", "int", "", "moves the eye", "the camera"};
  VariableMeaning material{"meshMaterial", "material", "", "the material of mesh m"};
  reference.variables = {count, pos, zoom, material};
  std::vector<VariableUse> reads = {{"meshMaterial", "material", false, true, 2},
                                    {"cameraZoom", "float", false, true, 1},
                                    {"count", "int", true, false, 1},
                                    {"cameraPos", "float/vec", false, true, 1},
                                    {"extra", "float/vec", false, true, 1}};
  EXPECT_EQ(newDescriptionText(reference, reads),
            "code = demo\n"
            "// Draws a thing, then another.\n"
            "// Every variable the code reads, at the code's preset or at a value to start from, quorin\n"
            "// --describe demo tells them again. The files named are the sample production's.\n"
            "\n// demo's own\n"
            "// how many, at most 9\n"
            "int count = 3;\n"
            "\n// the camera\n"
            "// where the eye is\n"
            "vec3 cameraPos = vec3(0, 0.3, 3.4);\n"
            "// moves the eye\n"
            "float cameraZoom = 0;\n"
            "\n// demo's own\n"
            "// the material of mesh m\n"
            "material meshMaterial[2] = \"materials/metalli.mat\" \"materials/metalli.mat\";\n"
            "\n// not in the reference\n"
            "// read by the code\n"
            "float extra = 1;\n");
}

}  // namespace
