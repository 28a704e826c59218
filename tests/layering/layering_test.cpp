// Every #include in the tree against the table of rooms: a room includes only
// itself and the rooms below it. A violation names the file, the line and the
// rule it breaks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A room is a path prefix: a folder ("script/") or the stem of one file
// ("render/math."), the longest prefix naming a file's room.
struct Room {
  const char* prefix;
  std::vector<const char*> below;  // what it may include besides itself
};

// Bottom to top.
const std::vector<const char*> ground = {"platform/", "runtime/files/", "render/math."};
const std::vector<const char*> languageAndMeshes = {"platform/", "runtime/files/", "render/math.", "script/",
                                                    "mesh/", "runtime/music/"};
const std::vector<const char*> drawing = {"platform/", "runtime/files/", "render/", "script/", "mesh/",
                                          "runtime/music/"};
const std::vector<const char*> effectsAndBelow = {"platform/", "runtime/files/", "render/", "script/",
                                                  "mesh/", "runtime/music/", "effects/"};
// The play's records, which its rooms share: settings, configuration, command line, clock.
const std::vector<const char*> playRecords = {"runtime/settings.", "runtime/configuration.",
                                              "runtime/run_options.", "runtime/frame_clock."};

std::vector<const char*> with(std::vector<const char*> rooms, const std::vector<const char*>& more) {
  rooms.insert(rooms.end(), more.begin(), more.end());
  return rooms;
}

const std::vector<Room>& rooms() {
  static const std::vector<Room> table = {
      {"platform/", {}},
      {"runtime/files/", {"platform/"}},
      {"render/math.", {}},
      {"script/", {"runtime/files/", "render/math."}},
      {"mesh/", {"runtime/files/", "render/math.", "script/"}},
      {"runtime/music/", {"platform/", "runtime/files/"}},
      {"render/", languageAndMeshes},
      {"effects/", drawing},
      {"runtime/settings.", effectsAndBelow},
      {"runtime/configuration.", with(effectsAndBelow, playRecords)},
      {"runtime/run_options.", with(effectsAndBelow, playRecords)},
      {"runtime/frame_clock.", with(effectsAndBelow, playRecords)},
      {"runtime/authoring/", with(effectsAndBelow, playRecords)},
      {"runtime/capture/", with(effectsAndBelow, playRecords)},
      {"runtime/check/", with(with(effectsAndBelow, playRecords), {"runtime/capture/"})},
      {"runtime/", {"*"}},  // the play itself: demo and setup dialog
      {"app/", {"*"}},
      {"tools/", {"*"}},
      {"tests/", {"*"}},
      {"bench/", {"*"}},
      {"fuzz/", {"*"}},
  };
  return table;
}

// Libraries' headers that only some rooms may include (tests, tools, benches
// and fuzz targets aside): the ground and the language stay free of windows,
// GL, sound and fonts.
struct SystemRule {
  const char* headerPrefix;
  std::vector<const char*> rooms;
};
const std::vector<const char*> outsideTheRooms = {"app/", "tools/", "tests/", "bench/", "fuzz/"};
const SystemRule systemRules[] = {
    {"SDL2/", {"platform/"}},
    {"X11/", {"platform/"}},
    {"backends/imgui_impl_", {"platform/"}},
    {"GL/", {"platform/", "render/", "effects/", "runtime/authoring/", "runtime/capture/", "runtime/check/",
             "runtime/demo."}},
    {"mpg123", {"runtime/music/"}},
    {"sndfile", {"runtime/music/"}},
    {"kiss_fft", {"runtime/music/"}},
    {"aubio/", {"runtime/music/tempo_detection."}},
    {"ft2build", {"runtime/authoring/font_outline."}},
    {"fontconfig/", {"runtime/authoring/font_outline."}},
};

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

const Room* roomOf(const std::string& path) {
  const Room* best = nullptr;
  size_t bestLength = 0;
  for (const Room& room : rooms()) {
    size_t length = std::string(room.prefix).size();
    if (startsWith(path, room.prefix) && length > bestLength) {
      best = &room;
      bestLength = length;
    }
  }
  return best;
}

bool inAny(const std::string& file, const std::vector<const char*>& prefixes) {
  for (const char* prefix : prefixes) {
    if (startsWith(file, prefix)) return true;
  }
  return false;
}

// A rule's prefix names a room or a file inside one: "render/" lets render/
// include the header but not render/math.*, a room of its own.
bool ruleAllows(const std::string& file, const std::vector<const char*>& prefixes) {
  const Room* room = roomOf(file);
  size_t roomLength = room ? std::string(room->prefix).size() : 0;
  for (const char* prefix : prefixes) {
    if (startsWith(file, prefix) && std::string(prefix).size() >= roomLength) return true;
  }
  return false;
}

std::string joined(const std::vector<const char*>& items) {
  std::string text;
  for (const char* item : items) text += (text.empty() ? "" : ", ") + std::string(item);
  return text;
}

bool mayInclude(const Room& from, const Room& to) {
  if (&from == &to) return true;
  for (const char* below : from.below) {
    // A folder below covers the rooms inside it ("render/" covers "render/math.").
    if (std::string(below) == "*" || startsWith(to.prefix, below)) return true;
  }
  return false;
}

std::string ruleText(const Room& room) {
  std::string text = std::string(room.prefix) + " may include only itself";
  for (const char* below : room.below) text += std::string(", ") + below;
  return text;
}

// Repository-relative paths of every C++ source and header in a room of the
// table, rooms named by a file stem included.
std::vector<std::string> sourceFiles(const fs::path& root) {
  std::set<std::string> files;
  for (const Room& room : rooms()) {
    std::string prefix = room.prefix;
    fs::path dir = root / prefix.substr(0, prefix.rfind('/') + 1);
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      std::string relative = fs::relative(entry.path(), root).generic_string();
      if (roomOf(relative)) files.insert(relative);
    }
  }
  return {files.begin(), files.end()};
}

struct Include {
  int line;
  std::string target;
  bool system;
};

std::vector<Include> includesOf(const fs::path& file) {
  std::vector<Include> found;
  std::ifstream in(file);
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos || text.compare(at, 8, "#include") != 0) continue;
    size_t open = text.find_first_of("\"<", at + 8);
    if (open == std::string::npos) continue;
    size_t close = text.find(text[open] == '"' ? '"' : '>', open + 1);
    if (close == std::string::npos) continue;
    found.push_back({line, text.substr(open + 1, close - open - 1), text[open] == '<'});
  }
  return found;
}

// The problems of one file's includes, one line each.
std::vector<std::string> violations(const std::string& file, const std::vector<Include>& includes) {
  std::vector<std::string> problems;
  const Room* from = roomOf(file);
  for (const Include& inc : includes) {
    std::string where = file + ":" + std::to_string(inc.line) + ": ";
    if (inc.system) {
      if (inAny(file, outsideTheRooms)) continue;
      for (const SystemRule& rule : systemRules) {
        if (startsWith(inc.target, rule.headerPrefix) && !ruleAllows(file, rule.rooms)) {
          problems.push_back(where + "<" + inc.target + "> breaks \"only " + joined(rule.rooms) + " include " +
                             rule.headerPrefix + "\"");
        }
      }
      continue;
    }
    const Room* to = roomOf(inc.target);
    if (!to) {
      problems.push_back(where + "\"" + inc.target + "\" is in no room of the table");
    } else if (from && !mayInclude(*from, *to)) {
      problems.push_back(where + "\"" + inc.target + "\" breaks \"" + ruleText(*from) + "\"");
    }
  }
  return problems;
}

TEST(Layering, TheTableCatchesWhatItMustAndLetsThroughWhatItMay) {
  struct Case {
    const char* file;
    const char* include;
    bool system;
    bool allowed;
  };
  const Case cases[] = {
      {"script/lexer.cpp", "runtime/files/datapack.h", false, true},
      {"script/lexer.cpp", "render/math.h", false, true},
      {"render/math.h", "script/script.h", false, false},
      {"render/math.h", "GL/gl.h", true, false},
      {"runtime/settings.h", "runtime/authoring/authoring.h", false, false},
      {"runtime/frame_clock.cpp", "runtime/capture/capture.h", false, false},
      {"runtime/configuration.cpp", "runtime/settings.h", false, true},
      {"script/lexer.cpp", "render/targets.h", false, false},
      {"runtime/files/datapack.cpp", "runtime/settings.h", false, false},
      {"runtime/files/datapack.cpp", "platform/platform.h", false, true},
      {"mesh/mesh.h", "runtime/music/music.h", false, false},
      {"render/targets.cpp", "effects/framework/effect.h", false, false},
      {"effects/glow.cpp", "runtime/settings.h", false, false},
      {"effects/glow.cpp", "runtime/music/music.h", false, true},
      {"runtime/authoring/comments.cpp", "runtime/settings.h", false, true},
      {"runtime/authoring/comments.cpp", "runtime/demo.h", false, false},
      {"runtime/capture/capture.cpp", "runtime/check/check.h", false, false},
      {"runtime/check/check.cpp", "runtime/capture/capture.h", false, true},
      {"runtime/demo.cpp", "runtime/check/check.h", false, true},
      {"tests/script/x.cpp", "runtime/demo.h", false, true},
      {"render/gpu.cpp", "SDL2/SDL.h", true, false},
      {"platform/audio_sdl.cpp", "SDL2/SDL.h", true, true},
      {"script/lexer.cpp", "GL/gl.h", true, false},
      {"runtime/files/datapack.cpp", "GL/gl.h", true, false},
      {"effects/glow.cpp", "GL/gl.h", true, true},
      {"effects/glow.cpp", "mpg123.h", true, false},
      {"runtime/authoring/font_outline.cpp", "ft2build.h", true, true},
      {"runtime/authoring/comments.cpp", "ft2build.h", true, false},
      {"runtime/demo.cpp", "GL/gl.h", true, true},
      {"runtime/setup_dialog.cpp", "GL/gl.h", true, false},
      {"tests/render/x.cpp", "SDL2/SDL.h", true, true},
  };
  for (const Case& c : cases) {
    bool allowed = violations(c.file, {{1, c.include, c.system}}).empty();
    EXPECT_EQ(allowed, c.allowed) << c.file << " including " << c.include;
  }
}

// Rooms named by a file stem live inside a folder room's directory: the walk
// must still read them as their own rooms.
TEST(Layering, TheWalkReadsEveryRoom) {
  std::vector<std::string> files = sourceFiles(QUORIN_SOURCE_DIR);
  for (const Room& room : rooms()) {
    bool read = false;
    for (const std::string& file : files) read = read || roomOf(file) == &room;
    EXPECT_TRUE(read) << "no file of room " << room.prefix << " was read";
  }
}

TEST(Layering, EveryIncludeInTheTreeKeepsToTheRooms) {
  const fs::path root = QUORIN_SOURCE_DIR;
  std::vector<std::string> files = sourceFiles(root);
  ASSERT_GT(files.size(), 100u) << "the walk found the tree";
  std::string report;
  for (const std::string& file : files) {
    for (const std::string& problem : violations(file, includesOf(root / file))) report += problem + "\n";
  }
  EXPECT_TRUE(report.empty()) << report;
}

}  // namespace
