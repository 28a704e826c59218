// Edits an author makes in the running engine, written into the production's
// own files: only the characters of the numbers that change are rewritten, so
// formatting, comments and line endings stay as the author left them. Every
// write is atomic, keeps the previous version in the history folder and can
// be undone and redone, file by file, byte for byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "script/script.h"

// The fewest significant digits that read back as the same float, in plain
// decimal notation (the script reads "1e-3" as 1e minus 3, so no exponent).
std::string shortestNumberText(float value);

// Characters of a text replaced: length of them at offset by text.
struct Replacement {
  size_t offset;
  size_t length;
  std::string text;
};
std::string applyReplacements(std::string_view text, std::vector<Replacement> replacements);

// A rewrite of one file's text: the new text, or why there is none.
struct Rewrite {
  bool ok = false;
  bool changedOnDisk = false;  // the file no longer says what the engine read: reload instead
  std::string text;
  std::string problem;
};

// The numbers of a variable's literal set to values (one per component; an
// int's is truncated). fileText is the description as it is on disk;
// parsedBody what the engine parsed (ScriptContext::parsedBody). A number
// whose text already reads as its value is left as written.
Rewrite rewriteLiteral(std::string_view fileText, std::string_view parsedBody, const Variable& v,
                       const std::vector<float>& values);

// The "start =" and "end =" numbers of the timeline section on editor line
// `line`, which the engine read as oldStart and oldEnd, set to start and end,
// found as the timeline reader finds them.
Rewrite rewriteSectionTimes(std::string_view fileText, int line, float oldStart, float oldEnd, float start,
                            float end);

// One edit of one file, as whole texts.
struct FileEdit {
  std::string path;
  std::string before;
  std::string after;
};

struct EditJournal {
  std::vector<FileEdit> undo;
  std::vector<FileEdit> redo;
  std::string historyFolder = "quorin-history";
};

// Versions kept of each file in the history folder.
constexpr size_t historyVersions = 50;

// Writes after over path, whose current text is before: the previous version
// into the history, then an atomic replace. On success the edit can be undone
// and the redo stack is cleared. False, with the reason, when it was not written.
bool commitEdit(EditJournal& journal, const std::string& path, const std::string& before, const std::string& after,
                std::string* problem);

// The latest edit undone (or the latest undone one done again): written back
// only while the file still holds what that edit left, else refused with the
// reason (the author changed it since). The path written is returned.
bool undoEdit(EditJournal& journal, std::string* path, std::string* problem);
bool redoEdit(EditJournal& journal, std::string* path, std::string* problem);

// The previous text of path kept as the next numbered version in the history
// folder (path with "/" as "__"), the oldest removed past historyVersions.
bool keepHistoryVersion(const EditJournal& journal, const std::string& path, std::string_view text);
// The versions kept of path, oldest first.
std::vector<std::string> historyVersionsOf(const EditJournal& journal, const std::string& path);

// Whether path is a loose file the engine may edit: a production read from
// datapack.dat is not; problem then says how to unpack it.
bool editableFile(const std::string& path, std::string* problem);
