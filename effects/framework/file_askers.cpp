/*
 * Holds the current file asker and the misses already reported. missingFileProblem places a
 * missing file at the script statement now loading when the asker has a statementFile, and
 * otherwise at the asker's own place. tellMissingFile, installed as the file-read observer, prints
 * each miss once per name and place. It shows the datafile box once per name when nothing was
 * read.
 */
#include "effects/framework/file_askers.h"

#include <cstdio>
#include <set>
#include <tuple>

#include "platform/platform.h"
#include "script/script.h"

namespace {

struct FileAskerState {
  FileAsker asker;
  // The place is part of the key, so the same name asked for from two places is told twice.
  std::set<std::tuple<std::string, std::string, int, int>> told;  // name, file, line, column
  std::set<std::string> boxed;  // names the datafile box was shown for
};

FileAskerState askers;

}  // namespace

void setFileAsker(const FileAsker& asker) { askers.asker = asker; }

Problem missingFileProblem(const std::string& name) {
  const FileAsker& a = askers.asker;
  const std::string quoted = "'" + printableText(name) + "' not found";
  SourcePlace loading = scriptLoadPlace();
  // A positive line means a script statement is loading the file, so the miss is placed at that
  // statement.
  if (loading.line > 0 && !a.statementFile.empty()) return {a.statementFile, loading, true, "missing-file", quoted, ""};
  return {a.file, a.place, true, "missing-file", quoted + a.what, ""};
}

bool tellMissingFile(const std::string& name, ReadSource source, bool found) {
  if (found) return true;
  if (source == readNothing && askers.boxed.insert(name).second) {
    platform::messageBox("Error", "Error: datafile " + name + " not found.\n", platform::MessageIcon::error);
  }
  Problem miss = missingFileProblem(name);
  // An empty file means no asker is set, as after setFileAsker({}), so nothing is printed.
  if (miss.file.empty()) return true;
  if (!askers.told.insert({name, miss.file, miss.place.line, miss.place.column}).second) return true;
  std::fprintf(stderr, "%s\n", formatProblem(miss).c_str());
  // The observer returns true on every path.
  return true;
}
