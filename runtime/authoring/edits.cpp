/*
 * Turns an author's new numbers into file text by replacing only the characters of each changed
 * number, and writes that text through a journal with undo and redo stacks and numbered history
 * copies. rewriteLiteral and rewriteSectionTimes re-read the file text, check that it still says
 * what the engine read, locate the number's characters and build Replacements that
 * applyReplacements splices in. commitEdit checks that the path is a loose file, confirms the disk
 * still holds the expected text, keeps that text as a history version, writes the new text, and
 * only then pushes the edit for undo. Undo and redo go through the same checked write.
 */
#include "runtime/authoring/edits.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "runtime/files/atomic_file.h"
#include "runtime/files/text_readers.h"

namespace fs = std::filesystem;

namespace {

// "d.ddde[+-]x" written out without the exponent.
std::string plainDecimal(const std::string& scientific) {
  // Text without an 'e', such as "0.5" or "123", is already plain and comes back unchanged.
  size_t e = scientific.find('e');
  if (e == std::string::npos) return scientific;
  std::string mantissa = scientific.substr(0, e);
  // atoi reads the sign and digits after 'e', so "e-05" gives -5 and "e+07" gives 7.
  int exponent = std::atoi(scientific.c_str() + e + 1);
  std::string sign;
  if (!mantissa.empty() && mantissa[0] == '-') {
    sign = "-";
    mantissa.erase(0, 1);
  }
  // The mantissa's digits without the point: "1.25" gives "125".
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits += c;
  }
  // value = 0.digits x 10^(exponent + 1)
  int point = exponent + 1;
  std::string text;
  // With "1.25e-03" the exponent is -3, so point is -2 and the text is "0." plus two zeros plus
  // "125", that is "0.00125".
  if (point <= 0) {
    text = "0." + std::string(static_cast<size_t>(-point), '0') + digits;
  } else if (static_cast<size_t>(point) >= digits.size()) {
    text = digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
  } else {
    // With "1.25e+01" point is 2, so the point goes after two digits: "12.5".
    text = digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
  }
  return sign + text;
}

}  // namespace

// Starts from the nine-digit text, then tries 1 to 8 significant digits and keeps the first that
// strtof reads back as the same float. For 0.1f, "%.9g" prints "0.100000001", but "0.1" already
// reads back, so "0.1" is kept. %g may choose exponent form, which plainDecimal then expands.
std::string shortestNumberText(float value) {
  char text[64];
  // %.9g reads back every float; fewer digits while they still do.
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  for (int digits = 1; digits < 9; ++digits) {
    char shorter[64];
    std::snprintf(shorter, sizeof shorter, "%.*g", digits, static_cast<double>(value));
    // An exact comparison, so a shorter text is only taken when it parses to this very float.
    if (std::strtof(shorter, nullptr) == value) {
      std::snprintf(text, sizeof text, "%s", shorter);
      break;
    }
  }
  return plainDecimal(text);
}

// Applied from the last to the first, so that offsets before each stay true.
std::string applyReplacements(std::string_view text, std::vector<Replacement> replacements) {
  std::string out(text);
  // The vector is taken by value, so the caller's order is untouched. Replacements must not
  // overlap. Going from the back, replacing 3 characters at offset 10 leaves offset 2 pointing
  // where it was read.
  std::sort(replacements.begin(), replacements.end(),
            [](const Replacement& a, const Replacement& b) { return a.offset > b.offset; });
  for (const Replacement& r : replacements) out.replace(r.offset, r.length, r.text);
  return out;
}

namespace {

// "- 0.5" reads as -0.5 in a script value.
float literalValue(const std::string& text) {
  // A leading minus is taken first and then whitespace is skipped. strtof alone would stop at the
  // space in "- 0.5" and give 0; here k reaches '0', strtof reads 0.5 and the result is -0.5.
  size_t k = 0;
  bool negative = false;
  if (k < text.size() && text[k] == '-') {
    negative = true;
    ++k;
  }
  while (k < text.size() && (text[k] == ' ' || text[k] == '\t' || text[k] == '\r' || text[k] == '\n')) ++k;
  float value = std::strtof(text.c_str() + k, nullptr);
  return negative ? 0.0f - value : value;
}

// A failing Rewrite: ok stays false and text stays empty. changedOnDisk asks the caller to reload
// rather than only report.
Rewrite refused(std::string problem, bool changedOnDisk = false) {
  Rewrite r;
  r.problem = std::move(problem);
  r.changedOnDisk = changedOnDisk;
  return r;
}

}  // namespace

Rewrite rewriteLiteral(std::string_view fileText, std::string_view parsedBody, const Variable& v,
                       const std::vector<float>& values) {
  // The literal's numbers carry offsets within the parsed body, so the file must be split into
  // exactly that body before bodyOffset plus an offset can point at the right characters.
  if (!hasEditableLiteral(v)) return refused(v.name + " is not a plain number in its description");
  if (values.size() != v.literal.size()) return refused(v.name + ": wrong number of components");
  DataBuffer data(fileText.begin(), fileText.end());
  std::string code;
  size_t bodyOffset = 0;
  // If the split fails or the text after bodyOffset differs from parsedBody, recorded offsets
  // could land on other characters, so the edit is refused and changedOnDisk is set.
  if (!splitEffectDescription(data, &code, &bodyOffset) || fileText.substr(bodyOffset) != parsedBody) {
    return refused("the file changed since it was read; reloading it instead", true);
  }
  std::vector<Replacement> replacements;
  for (size_t k = 0; k < values.size(); ++k) {
    const LiteralNumber& number = v.literal[k];
    // An int's value is truncated toward zero through int32_t: 2.9 becomes 2 and -2.9 becomes -2.
    // Both the comparison and the written text use that.
    float value = v.type == varInt ? static_cast<float>(static_cast<int32_t>(values[k])) : values[k];
    // A component whose text already reads as the new value is skipped, so "1.50" stays as written
    // rather than becoming "1.5".
    if (literalValue(number.text) == value) continue;
    std::string text = v.type == varInt ? std::to_string(static_cast<int32_t>(values[k])) : shortestNumberText(value);
    // The offset is the body's start plus the number's offset in the body, and the length is the
    // old text's. Replacing "0.5" by "0.75" makes the file one character longer.
    replacements.push_back({bodyOffset + number.offset, number.text.size(), text});
  }
  Rewrite r;
  r.ok = true;
  // With no component changed, replacements is empty and text equals fileText; commitEdit then
  // writes nothing.
  r.text = applyReplacements(fileText, std::move(replacements));
  return r;
}

namespace {

// The characters of the number the timeline reader takes for key on line, as
// offsets into the file; false when it is not a plain number standing whole.
bool timelineNumber(const std::string& line, const std::vector<size_t>& offsets, const char* key, size_t* offset,
                    size_t* length, float* value) {
  // at is an index into line, and offsets[i] is the file offset of line's character i.
  size_t at = keyValueStart(line, key);
  if (at == std::string::npos || at >= line.size()) return false;
  const char* begin = line.c_str() + at;
  char c = *begin;
  // Only a sign, a point or a digit may start the value; a name or an expression is refused.
  if (!(c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9'))) return false;
  char* end = nullptr;
  *value = std::strtof(begin, &end);
  size_t n = static_cast<size_t>(end - begin);
  // The number's characters must be adjacent in the file. A 3-character number at file offsets
  // 40..42 passes, but 40..45 is refused, because replacing 3 characters at 40 would miss part of
  // it. n is 0 when strtof read nothing, as with a lone "-".
  if (n == 0 || offsets[at + n - 1] - offsets[at] != n - 1) return false;
  *offset = offsets[at];
  *length = n;
  return true;
}

}  // namespace

Rewrite rewriteSectionTimes(std::string_view fileText, int line, float oldStart, float oldEnd, float start,
                            float end) {
  DataBuffer data(fileText.begin(), fileText.end());
  std::vector<int> editorLines;
  std::vector<std::vector<size_t>> offsets;
  // For each timeline line this gives its editor line number and per-character file offsets; the
  // section is found by editor line, not by position.
  std::vector<std::string> lines = timelineLines(data, &editorLines, &offsets);
  auto found = std::find(editorLines.begin(), editorLines.end(), line);
  size_t k = static_cast<size_t>(found - editorLines.begin());
  // A line at that editor number that has no name no longer counts as the section read, so it is
  // treated as changed on disk.
  if (found == editorLines.end() || keyValue(lines[k], "name", ValueStyle::timeline).empty()) {
    return refused("the timeline changed since it was read; reloading it instead", true);
  }
  size_t startAt = 0, startLength = 0, endAt = 0, endLength = 0;
  float readStart = 0.0f, readEnd = 0.0f;
  if (!timelineNumber(lines[k], offsets[k], "start", &startAt, &startLength, &readStart) ||
      !timelineNumber(lines[k], offsets[k], "end", &endAt, &endLength, &readEnd)) {
    return refused("line " + std::to_string(line) + ": start or end is not a plain number");
  }
  // The file must still hold exactly the times the engine read before anything is rewritten.
  if (readStart != oldStart || readEnd != oldEnd) {
    return refused("the timeline changed since it was read; reloading it instead", true);
  }
  // Both keys resolved to the same characters. Two different values cannot go there, so only start
  // == end is let through.
  if (startAt == endAt && start != end) {
    return refused("line " + std::to_string(line) + ": start and end read the same number (a name holds \"end\")");
  }
  std::vector<Replacement> replacements;
  if (start != oldStart) replacements.push_back({startAt, startLength, shortestNumberText(start)});
  // When both keys share one number, only the start replacement is made, so the same characters
  // are never replaced twice.
  if (end != oldEnd && endAt != startAt) replacements.push_back({endAt, endLength, shortestNumberText(end)});
  Rewrite r;
  r.ok = true;
  r.text = applyReplacements(fileText, std::move(replacements));
  return r;
}

namespace {

// Slashes of either kind become "__", so a path flattens into one file name in the history folder:
// "fx/a.txt" becomes "fx__a.txt".
std::string historyName(const std::string& path) {
  std::string name;
  for (char c : path) name += c == '/' || c == '\\' ? std::string("__") : std::string(1, c);
  return name;
}

// "NAME.N" in the history folder: N, or -1 for another file's version.
long versionNumber(const std::string& fileName, const std::string& name) {
  // The name must be longer than NAME plus a dot, start with NAME and have '.' right after it.
  if (fileName.size() <= name.size() + 1 || fileName.compare(0, name.size(), name) != 0 || fileName[name.size()] != '.') {
    return -1;
  }
  const char* digits = fileName.c_str() + name.size() + 1;
  char* end = nullptr;
  long n = std::strtol(digits, &end, 10);
  // The whole rest must be digits: "fx__a.txt.12" gives 12, but "fx__a.txt.bak" gives -1.
  return *end == '\0' && end != digits ? n : -1;
}

// Versions are sorted by number, so the last is the newest. With the error_code form of
// directory_iterator, a missing or unreadable folder gives an empty list instead of throwing.
std::vector<std::pair<long, fs::path>> versions(const EditJournal& journal, const std::string& path) {
  std::vector<std::pair<long, fs::path>> found;
  std::error_code error;
  std::string name = historyName(path);
  for (const auto& entry : fs::directory_iterator(journal.historyFolder, error)) {
    long n = versionNumber(entry.path().filename().string(), name);
    if (n >= 0) found.emplace_back(n, entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The order matters. The disk is compared with before, then before is kept in the history, then
// the file is replaced. A failed history write stops before the file is touched, and a failed
// replace still leaves the previous text kept. A failed read counts as changed.
bool writeVersion(EditJournal& journal, const std::string& path, const std::string& before, const std::string& after,
                  std::string* problem) {
  std::string onDisk;
  if (!readWholeFile(path, onDisk) || onDisk != before) {
    *problem = path + " changed on disk since it was read; reloading it instead";
    return false;
  }
  if (!keepHistoryVersion(journal, path, before)) {
    *problem = "cannot keep the previous version of " + path + " in " + journal.historyFolder + "; not written";
    return false;
  }
  if (!replaceFileAtomically(path, after)) {
    *problem = "cannot write " + path + "; it is as it was";
    return false;
  }
  return true;
}

}  // namespace

bool keepHistoryVersion(const EditJournal& journal, const std::string& path, std::string_view text) {
  std::error_code error;
  // An error here is not reported; a folder that could not be made shows up as a failed write
  // below.
  fs::create_directories(journal.historyFolder, error);
  auto kept = versions(journal, path);
  // The next number is one past the highest kept, not the count, so numbers keep rising after old
  // ones are removed: with 7..56 kept, the next is 57.
  long next = kept.empty() ? 1 : kept.back().first + 1;
  std::string file = (fs::path(journal.historyFolder) / (historyName(path) + "." + std::to_string(next))).string();
  if (!replaceFileAtomically(file, text)) return false;
  kept.emplace_back(next, file);
  // Removes from the oldest until historyVersions remain. With 51 entries and 50 to keep, only the
  // entry at k = 0 goes.
  for (size_t k = 0; k + historyVersions < kept.size(); ++k) fs::remove(kept[k].second, error);
  return true;
}

std::vector<std::string> historyVersionsOf(const EditJournal& journal, const std::string& path) {
  std::vector<std::string> files;
  for (const auto& [n, file] : versions(journal, path)) files.push_back(file.string());
  return files;
}

bool commitEdit(EditJournal& journal, const std::string& path, const std::string& before, const std::string& after,
                std::string* problem) {
  // Identical texts write nothing and push no undo entry, yet count as success.
  if (before == after) return true;
  if (!editableFile(path, problem) || !writeVersion(journal, path, before, after, problem)) return false;
  // Pushed only after the write succeeded; a new edit drops whatever could be redone.
  journal.undo.push_back({path, before, after});
  journal.redo.clear();
  return true;
}

namespace {

bool step(EditJournal& journal, bool undo, std::string* path, std::string* problem) {
  // Undo and redo share this. An undo needs the file to hold edit.after and writes edit.before; a
  // redo does the reverse. Each step also keeps a history version.
  std::vector<FileEdit>& from = undo ? journal.undo : journal.redo;
  std::vector<FileEdit>& to = undo ? journal.redo : journal.undo;
  if (from.empty()) {
    *problem = undo ? "nothing to undo" : "nothing to redo";
    return false;
  }
  // A copy, because the edit leaves its stack only after the write succeeded; a refused step
  // leaves both stacks as they were.
  FileEdit edit = from.back();
  *path = edit.path;
  const std::string& expected = undo ? edit.after : edit.before;
  const std::string& wanted = undo ? edit.before : edit.after;
  if (!writeVersion(journal, edit.path, expected, wanted, problem)) return false;
  from.pop_back();
  to.push_back(std::move(edit));
  return true;
}

}  // namespace

bool undoEdit(EditJournal& journal, std::string* path, std::string* problem) { return step(journal, true, path, problem); }
bool redoEdit(EditJournal& journal, std::string* path, std::string* problem) { return step(journal, false, path, problem); }

bool editableFile(const std::string& path, std::string* problem) {
  std::error_code error;
  // Only a regular file on disk counts; any other path is taken as read from the data pack, and
  // problem says how to unpack it.
  if (fs::is_regular_file(path, error)) return true;
  *problem = path + " is read from datapack.dat, which is not edited: unpack it first (quorin-datapack extract " +
             "datapack.dat " + path + " " + path + ")";
  return false;
}
