// What the check found and which files it looked at, kept here for its parts
// (check_files, check, preflight); and the record of the variable reads that
// check.cpp keeps.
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

// The variable sink's record: the sections (an instance in the timeline
// finds its own by its timeline index), and what each instance read.
struct ReadRecord {
  std::vector<SectionCheck> sections;
  size_t loading = 0;  // the section whose set-up is running
  std::vector<TextureRead> textures;
  std::map<const ScriptContext*, std::set<std::string>> found;  // the names each instance read
  size_t lastReader = 0;  // the section of the latest read: the one drawing
  bool json = false;
};

// The report anew: no problems, no files looked at, nothing missing.
void startCheckReport();

void addProblem(const std::string& file, SourcePlace place, bool error, const char* kind, const std::string& message,
                const std::string& playText = {});
// Problems found by the production's reading (parse, load, frame reads), as they are.
void addProblems(const std::vector<Problem>& found);

// In the order added (printProblems sorts them).
const std::vector<Problem>& checkProblems();
// Drops the problems added after the first count.
void keepFirstProblems(size_t count);

// A production text file looked at, for the summary's count.
void addCheckedFile(const std::string& name);
// Whether a missing-file problem was reported for the name.
bool reportedMissing(const std::string& name);
// The text effect's glyph files not found (its sets are loaded for every
// production the check opens): told apart, in one line per set.
void setMissingGlyphs(const std::vector<std::string>& names);
const std::vector<std::string>& missingGlyphs();

// Starts watching readDataFile: every name that no loose file or pack
// record gives is reported where the requester (or the statement loading
// it) stands.
void watchDataFiles();
void stopWatchingDataFiles();

// Sorted by file, line and column, without repeats (a file named by two
// sections is checked twice); then the summary line. Text or JSON lines.
// The number of errors.
int printProblems(bool json);
