#include "runtime/check/check_report.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "effects/framework/file_askers.h"
#include "runtime/files/datapack.h"
#include "script/script.h"

CheckState check;

namespace {

// Reports every miss itself: no message box while checking.
bool observeRequest(const std::string& name, ReadSource, bool found) {
  if (found) return true;
  check.missingFiles.insert(name);
  MissingFile miss = missingFileProblem(name);
  addProblem(miss.file, miss.place, true, "missing-file", miss.message);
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

void addProblem(const std::string& file, SourcePlace place, bool error, const char* kind, const std::string& message,
                const std::string& playText) {
  check.problems.push_back({file, place, error, kind, message, playText});
}

void watchDataFiles() { setFileReadObserver(observeRequest); }

void stopWatchingDataFiles() { setFileReadObserver(nullptr); }

int printProblems(bool json) {
  std::vector<CheckProblem>& list = check.problems;
  auto key = [](const CheckProblem& p) { return std::tie(p.file, p.place.line, p.place.column, p.message); };
  std::stable_sort(list.begin(), list.end(), [&](const CheckProblem& a, const CheckProblem& b) { return key(a) < key(b); });
  list.erase(std::unique(list.begin(), list.end(), [&](const CheckProblem& a, const CheckProblem& b) { return key(a) == key(b); }),
             list.end());
  int errors = 0;
  for (const CheckProblem& p : list) {
    if (p.error) ++errors;
    const char* severity = p.error ? "error" : "warning";
    if (!json) {
      std::printf("%s\n", formatProblem(p.file, p.place, severity, p.message).c_str());
      continue;
    }
    std::printf("{\"file\":%s,\"line\":%d,\"column\":%d,\"severity\":\"%s\",\"kind\":%s,\"message\":%s", jsonText(p.file).c_str(),
                p.place.line, p.place.column, severity, jsonText(p.kind).c_str(), jsonText(p.message).c_str());
    if (!p.playText.empty()) std::printf(",\"playText\":%s", jsonText(p.playText).c_str());
    std::printf("}\n");
  }
  int warnings = static_cast<int>(list.size()) - errors;
  int files = static_cast<int>(check.filesChecked.size());
  if (json) {
    std::printf("{\"errors\":%d,\"warnings\":%d,\"files\":%d}\n", errors, warnings, files);
  } else {
    std::printf("%d error%s, %d warning%s in %d file%s\n", errors, errors == 1 ? "" : "s", warnings,
                warnings == 1 ? "" : "s", files, files == 1 ? "" : "s");
  }
  std::fflush(stdout);
  return errors;
}
