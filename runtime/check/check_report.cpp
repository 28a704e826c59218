/*
 * Keeps one file-wide report that the check's parts fill through addProblem, addProblems,
 * addCheckedFile and the data-file observer, and that printProblems turns into text or JSON lines.
 * startCheckReport resets it, so it has to run before anything is added. The observer set by
 * watchDataFiles stays in place until stopWatchingDataFiles clears it. printProblems sorts the
 * list and drops repeats in place, so checkProblems called afterwards sees the sorted list.
 */
#include "runtime/check/check_report.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "effects/framework/file_askers.h"
#include "runtime/files/datapack.h"
#include "script/script.h"

namespace {

// The whole state of one check; missingFiles lets reportedMissing answer by name, while problems
// holds the same miss as a reported problem.
struct CheckReport {
  std::vector<Problem> problems;
  std::set<std::string> filesChecked;  // the production's text files looked at
  std::set<std::string> missingFiles;  // names reported not found
  std::vector<std::string> missingGlyphs;
};

CheckReport report;

// Reports every miss itself: no message box while checking.
bool observeRequest(const std::string& name, ReadSource, bool found) {
  if (found) return true;
  // The set keeps each name once, but each miss still adds a problem; printProblems later drops
  // repeats that share file, line, column and message.
  report.missingFiles.insert(name);
  report.problems.push_back(missingFileProblem(name));
  return true;
}

std::string jsonText(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 32) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace

void startCheckReport() { report = CheckReport{}; }

void addProblem(const std::string& file, SourcePlace place, bool error, const char* kind, const std::string& message,
                const std::string& playText) {
  report.problems.push_back({file, place, error, kind, message, playText});
}

void addProblems(const std::vector<Problem>& found) {
  report.problems.insert(report.problems.end(), found.begin(), found.end());
}

const std::vector<Problem>& checkProblems() { return report.problems; }

// A count at or above the current size changes nothing.
void keepFirstProblems(size_t count) {
  if (count < report.problems.size()) report.problems.resize(count);
}

void addCheckedFile(const std::string& name) { report.filesChecked.insert(name); }

bool reportedMissing(const std::string& name) { return report.missingFiles.count(name) > 0; }

void setMissingGlyphs(const std::vector<std::string>& names) { report.missingGlyphs = names; }

const std::vector<std::string>& missingGlyphs() { return report.missingGlyphs; }

void watchDataFiles() { setFileReadObserver(observeRequest); }

void stopWatchingDataFiles() { setFileReadObserver(nullptr); }

int printProblems(bool json) {
  std::vector<Problem>& list = report.problems;
  // Severity, kind and playText are not in the key: two problems with the same file, line, column
  // and message count as one. stable_sort keeps their order and unique keeps the first of each
  // run, so the one added first survives.
  auto key = [](const Problem& p) { return std::tie(p.file, p.place.line, p.place.column, p.message); };
  std::stable_sort(list.begin(), list.end(), [&](const Problem& a, const Problem& b) { return key(a) < key(b); });
  list.erase(std::unique(list.begin(), list.end(), [&](const Problem& a, const Problem& b) { return key(a) == key(b); }),
             list.end());
  int errors = 0;
  for (const Problem& p : list) {
    if (p.error) ++errors;
    const char* severity = p.error ? "error" : "warning";
    if (!json) {
      std::printf("%s\n", formatProblem(p).c_str());
      continue;
    }
    std::printf("{\"file\":%s,\"line\":%d,\"column\":%d,\"severity\":\"%s\",\"kind\":%s,\"message\":%s", jsonText(p.file).c_str(),
                p.place.line, p.place.column, severity, jsonText(p.kind).c_str(), jsonText(p.message).c_str());
    if (!p.playText.empty()) std::printf(",\"playText\":%s", jsonText(p.playText).c_str());
    std::printf("}\n");
  }
  // Warnings are whatever is not an error, counted after repeats are gone; e.g. 5 problems left
  // with 2 errors give 3 warnings.
  int warnings = static_cast<int>(list.size()) - errors;
  int files = static_cast<int>(report.filesChecked.size());
  if (json) {
    std::printf("{\"errors\":%d,\"warnings\":%d,\"files\":%d}\n", errors, warnings, files);
  } else {
    std::printf("%d error%s, %d warning%s in %d file%s\n", errors, errors == 1 ? "" : "s", warnings,
                warnings == 1 ? "" : "s", files, files == 1 ? "" : "s");
  }
  std::fflush(stdout);
  return errors;
}
