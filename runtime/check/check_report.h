// What the check found, and who asked for each file: the check's one state
// record, shared by its parts (check_files, check).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/files/problem.h"
#include "runtime/files/text_readers.h"

struct ScriptContext;
struct Variable;

struct SectionCheck {
  TimelineSection section;
  std::string code;
  SourcePlace codePlace;  // where the header names the code
  std::vector<size_t> failedChunks;
  bool loaded = false;
};

struct TextureRead {
  size_t section;
  std::string name;
  const Variable* variable;
};

// The variable sink's record: which instance belongs to which section, and
// what each instance read.
struct ReadRecord {
  std::vector<SectionCheck> sections;
  std::map<const ScriptContext*, size_t> owners;
  size_t loading = 0;  // the section whose set-up is running
  std::vector<TextureRead> textures;
  std::map<const ScriptContext*, std::set<std::string>> found;  // the names each instance read
  size_t lastReader = 0;  // the section of the latest read: the one drawing
  bool json = false;
};

struct CheckState {
  std::vector<Problem> problems;
  std::set<std::string> filesChecked;  // the production's text files looked at
  std::set<std::string> missingFiles;  // names reported not found
  bool loadingGlyphs = false;  // the text effect's glyph sets, loaded for every production
  std::vector<std::string> missingGlyphs;
  ReadRecord reads;
};

extern CheckState check;

void addProblem(const std::string& file, SourcePlace place, bool error, const char* kind, const std::string& message,
                const std::string& playText = {});

// Starts watching readDataFile: every name that no loose file or pack
// record gives is reported where the requester (or the statement loading
// it) stands. Glyph files are collected apart.
void watchDataFiles();
void stopWatchingDataFiles();

// Sorted by file, line and column, without repeats (a file named by two
// sections is checked twice); then the summary line. Text or JSON lines.
// The number of errors.
int printProblems(bool json);
