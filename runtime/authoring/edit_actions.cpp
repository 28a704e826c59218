/*
 * Turns the panels' edits into written files. Each write checks that the file may be edited, reads
 * it, has the matching rewrite made and passes it, with the text as read, to commitEdit on one
 * journal that undo and redo share. Every outcome sets the notice editNotice returns (empty after
 * a successful write), and problems also go to stderr.
 */
#include "runtime/authoring/edit_actions.h"

#include <cstdio>

#include "effects/framework/effect.h"
#include "runtime/authoring/authoring.h"
#include "runtime/authoring/authoring_view.h"
#include "runtime/authoring/curve_edits.h"
#include "runtime/authoring/edits.h"
#include "runtime/files/atomic_file.h"

namespace {

EditJournal journal;
std::string notice;

void say(const std::string& text) {
  notice = text;
  if (!text.empty()) std::fprintf(stderr, "edit: %s\n", text.c_str());
}

// The rewrite written (or, for a file changed since it was read, the
// production read again instead), then reloaded. True when written.
bool finish(const std::string& path, const std::string& before, const Rewrite& rewrite) {
  std::string problem;
  bool written = false;
  if (!rewrite.ok) {
    say(path + ": " + rewrite.problem);
  } else if (commitEdit(journal, path, before, rewrite.text, &problem)) {
    say("");
    std::fprintf(stderr, "edit: %s written\n", path.c_str());
    written = true;
  } else {
    say(problem);
  }
  // A reload follows a made rewrite even when committing it failed, and a refusal for a file
  // changed on disk, so the engine rereads what is there.
  if (rewrite.ok || rewrite.changedOnDisk) requestReload();
  return written;
}

bool readForEdit(const std::string& path, std::string& text) {
  std::string problem;
  // editableFile's reason for refusing becomes the notice.
  if (!editableFile(path, &problem)) {
    say(problem);
    return false;
  }
  if (!readWholeFile(path, text)) {
    say("cannot read " + path);
    return false;
  }
  return true;
}

}  // namespace

void writeVariableEdit(const Effect& effect, const Variable& v, const std::vector<float>& values) {
  const std::string& path = effect.script.effectName;
  std::string text;
  if (!readForEdit(path, text)) return;
  finish(path, text, rewriteLiteral(text, effect.script.parsedBody, v, values));
}

void writeSectionEdit(const TimelineSection& s, float start, float end) {
  const std::string& path = authoringSession.timelinePath;
  std::string text;
  if (!readForEdit(path, text)) return;
  finish(path, text, rewriteSectionTimes(text, s.line, s.start, s.end, start, end));
}

bool writeCurveEdit(const std::string& path, const Curve& asRead, const CurveEdit& edit) {
  std::string text;
  if (!readForEdit(path, text)) return false;
  // The result lets the curve panel put a dragged key back when nothing was written.
  return finish(path, text, rewriteCurve(text, asRead, edit));
}

namespace {

void stepJournal(bool undo) {
  std::string path, problem;
  // Undo and redo share the journal and its failure reporting; success names the file and asks for
  // a reload.
  if (!(undo ? undoEdit : redoEdit)(journal, &path, &problem)) {
    say(problem);
    return;
  }
  say((undo ? "undone in " : "done again in ") + path);
  requestReload();
}

}  // namespace

void undoLastEdit() { stepJournal(true); }
void redoLastEdit() { stepJournal(false); }

const std::string& editNotice() { return notice; }
