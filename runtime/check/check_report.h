// What the check found, and who asked for each file: the check's one state
// record, shared by its parts (check_files, check_scripts, check).
#pragma once

#include <map>
#include <set>
#include <string>
#include <memory>
#include <vector>

#include "effects/framework/effect.h"
#include "runtime/files/problem.h"
#include "runtime/files/text_readers.h"

struct ScriptContext;
struct Variable;
struct VariableReadSink;

struct CheckProblem {
  std::string file;
  SourcePlace place;
  bool error = false;
  std::string kind;      // a short tag for editors and CI: "parse", "missing-file", ...
  std::string message;
  std::string playText;  // what a play shows for it, when that differs from message
};

struct SectionCheck {
  TimelineSection section;
  std::string code;
  SourcePlace codePlace;  // where the header names the code
  std::vector<size_t> failedChunks;
  bool loaded = false;
  bool probe = false;  // a bare instance for what its code can read (probeCode)
};

// One variable a code reads, for the authors' table.
struct VariableUse {
  std::string name;
  std::string kind;
  bool atSetup = false;
  bool perFrame = false;
};

struct TextureRead {
  size_t section;
  std::string name;
  const Variable* variable;
};

// The variable sink's record: the sections (an instance in the timeline
// finds its own by its timeline index), and what each code read.
struct ReadRecord {
  std::vector<SectionCheck> sections;
  size_t loading = 0;  // the section whose set-up is running (a probe's too)
  bool perFrame = false;
  std::map<std::string, std::vector<VariableUse>> uses;  // by code, in the order first read
  std::vector<TextureRead> textures;
  std::map<const ScriptContext*, std::set<std::string>> found;  // the names each instance read
  std::vector<std::unique_ptr<Effect>> probes;
  VariableReadSink* sink = nullptr;
  size_t lastReader = 0;  // the section of the latest read: the one drawing
  bool json = false;
};

struct CheckState {
  std::vector<CheckProblem> problems;
  std::set<std::string> filesChecked;  // the production's text files looked at
  std::set<std::string> missingFiles;  // names reported not found
  std::vector<std::string> missingGlyphs;  // of the text effect's glyph sets, loaded for every production
  ReadRecord reads;
};

extern CheckState check;

void addProblem(const std::string& file, SourcePlace place, bool error, const char* kind, const std::string& message,
                const std::string& playText = {});

// Starts watching readDataFile: every name that no loose file or pack
// record gives is reported where the requester (or the statement loading
// it) stands.
void watchDataFiles();
void stopWatchingDataFiles();

// Sorted by file, line and column, without repeats (a file named by two
// sections is checked twice); then the summary line. Text or JSON lines.
// The number of errors.
int printProblems(bool json);
