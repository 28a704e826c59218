// What the check found and which files it looked at, kept here for its parts
// (check_files, check_scripts, check, preflight); and the record of the
// variable reads that check.cpp keeps.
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

// The variable sink's record: which instance belongs to which section, and
// what each code read.
struct ReadRecord {
  std::vector<SectionCheck> sections;
  std::map<const ScriptContext*, size_t> owners;
  size_t loading = 0;  // the section whose set-up is running
  bool perFrame = false;
  std::map<std::string, std::vector<VariableUse>> uses;  // by code, in the order first read
  std::vector<TextureRead> textures;
  std::map<const ScriptContext*, std::set<std::string>> found;  // the names each instance read
  std::vector<std::unique_ptr<Effect>> probes;
  VariableReadSink* sink = nullptr;
  size_t lastReader = 0;  // the section of the latest read: the one drawing
  bool json = false;
};

// The report anew: no problems, no files looked at, nothing missing.
void startCheckReport();

void addProblem(const std::string& file, SourcePlace place, bool error, const char* kind, const std::string& message,
                const std::string& playText = {});

// In the order added (printProblems sorts them).
const std::vector<CheckProblem>& checkProblems();
// Drops the problems added after the first count.
void keepFirstProblems(size_t count);

// A production text file looked at, for the summary's count.
void addCheckedFile(const std::string& name);
// Whether a missing-file problem was reported for the name.
bool reportedMissing(const std::string& name);
// While on, missing files are the text effect's glyph sets (loaded for every
// production): collected apart, not reported.
void collectMissingGlyphs(bool on);
const std::vector<std::string>& missingGlyphs();

// Starts watching readDataFile: every name that no loose file or pack
// record gives is reported where the requester (or the statement loading
// it) stands. Glyph files are collected apart.
void watchDataFiles();
void stopWatchingDataFiles();

// Sorted by file, line and column, without repeats (a file named by two
// sections is checked twice); then the summary line. Text or JSON lines.
// The number of errors.
int printProblems(bool json);
