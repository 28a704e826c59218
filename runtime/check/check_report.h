// What the check found, and who asked for each file: the check's one state
// record, shared by its parts (check_files, check_scripts, check).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/files/problem.h"

struct CheckProblem {
  std::string file;
  SourcePlace place;
  bool error = false;
  std::string kind;      // a short tag for editors and CI: "parse", "missing-file", ...
  std::string message;
  std::string playText;  // what a play shows for it, when that differs from message
};

// Who is reading files at the moment: a file that is not found is reported
// at this place, "named by" it.
struct Requester {
  std::string file;
  SourcePlace place;
  std::string what;  // appended to the message: ", read by the code basicmesh"
};

struct CheckState {
  std::vector<CheckProblem> problems;
  std::set<std::string> filesChecked;  // the production's text files looked at
  Requester requester;
  std::string scriptFile;  // the description being parsed (for names a statement loads)
  bool loadingGlyphs = false;  // the text effect's glyph sets, loaded for every production
  std::vector<std::string> missingGlyphs;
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
