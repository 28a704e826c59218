/*
 * Runs the authors' session around each frame: recording the production at start-up, watching its
 * files, reloading on F5 or a settled save, smoothing the per-effect timing, and drawing the
 * panels. reloadIfAsked sets trial before drawing. After drawing, trialFailed either keeps the new
 * production or reports that the old one is back, so the frame is drawn again. Each of these paths
 * refreshes the watch list from productionOutline. Timing is measured only between beginTiming and
 * endTiming, and only while the timing panel is shown.
 */
#include "runtime/authoring/authoring_view.h"

#include <cstdio>

#include "effects/framework/effect_timing.h"
#include "effects/framework/effects.h"
#include "effects/framework/reload.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "runtime/authoring/authoring_panels.h"
#include "runtime/authoring/comments.h"
#include "runtime/authoring/edit_actions.h"
#include "runtime/authoring/music_envelope.h"
#include "runtime/music/music.h"
#include "runtime/settings.h"

// The one session the frame loop passes back into these functions; startAuthoringSession fills it.
AuthoringSession authoringSession;

void beforeProductionLoad() { startRecordingProduction(); }

void afterProductionLoad() { learnCodeReads(); }

void startAuthoringSession(const std::string& timelinePath, bool reloadOnChange, float playEnd,
                           const BeatGrid& beats) {
  AuthoringSession& session = authoringSession;
  session.beats = beats;
  useBeatGrid(beats);
  session.timelinePath = timelinePath;
  session.playEnd = playEnd;
  session.reloadOnChange = reloadOnChange;
  // The recording begun by beforeProductionLoad is finished with the timeline path before the
  // outline's files are watched.
  finishRecordingProduction(timelinePath);
  if (reloadOnChange) watchFiles(session.watch, productionOutline().files);
}

void collectSectionStarts(std::vector<float>& times) {
  // Overwrites times with the timeline's section starts, then appends every comment's time;
  // nothing here sorts or removes duplicates, so a comment at a section start gives that time
  // twice.
  times = productionOutline().sectionStarts;
  for (const Comment& comment : commentEditor.commentList) times.push_back(comment.time);
}

namespace {

// "reload: done in 41 ms (180 ms after the save)"; an F5 has no save.
void tellReloadDone(const AuthoringSession& session) {
  // Each figure is differenced against its own clock: reloadStart is in monotonic seconds, savedAt
  // in wall-clock nanoseconds since 1970; both come out in milliseconds.
  const double doneMs = (platform::monotonicSeconds() - session.reloadStart) * 1000.0;
  if (session.savedAt == 0) {
    std::fprintf(stderr, "reload: done in %.0f ms\n", doneMs);
  } else {
    const double afterSaveMs = static_cast<double>(nanosecondsSince1970() - session.savedAt) / 1e6;
    std::fprintf(stderr, "reload: done in %.0f ms (%.0f ms after the save)\n", doneMs, afterSaveMs);
  }
  std::fflush(stderr);
}

// A save heard this frame that settles within the settling time is waited
// for: a slow frame would otherwise come first.
bool savedFilesChanged(AuthoringSession& session, uint32_t nowMs) {
  if (!session.reloadOnChange) return false;
  if (filesChanged(session.watch, nowMs)) return true;
  const uint32_t left = settleLeft(session.watch, nowMs);
  // Example: a save 30 ms from settling, with fileSettleMs above 30, sleeps 30 ms and asks again
  // at nowMs + 30, so the reload happens this frame. A left of 0, or one longer than the settling
  // time, returns false and leaves the save to a later frame.
  if (left == 0 || left > fileSettleMs) return false;
  platform::sleepMs(left);
  return filesChanged(session.watch, nowMs + left);
}

}  // namespace

void reloadIfAsked(AuthoringSession& session, FrameClock& clock, uint32_t nowMs) {
  // F5 or an edit reads the files as they are now, saved or not: no waiting.
  const bool asked = takeReloadRequest();
  // A request from F5 or an edit skips the file check entirely, so savedAt stays 0 and
  // tellReloadDone prints no time after a save.
  const bool changed = !asked && savedFilesChanged(session, nowMs);
  if (!asked && !changed) return;
  session.reloadStart = platform::monotonicSeconds();
  session.savedAt = changed ? session.watch.savedAt : 0;
  session.trial = beginReload(session.timelinePath, session.problems);
  for (const Problem& p : session.problems) std::fprintf(stderr, "reload: %s\n", formatProblem(p).c_str());
  // On a trial frame the timing figures are cleared, since they are indexed by the timeline, which
  // the reload may change; the clock is also asked to resync the music.
  if (session.trial) {
    session.timing.clear();
    clock.resyncMusic = true;
  }
  // Rewatched after every reload attempt, with the outline's files as they now stand.
  if (session.reloadOnChange) watchFiles(session.watch, productionOutline().files);
}

bool trialFailed(AuthoringSession& session) {
  // Only the first frame after a reload decides; trial is cleared before finishReload, so later
  // calls return false until the next reload.
  if (!session.trial) return false;
  session.trial = false;
  bool kept = finishReload(session.problems);
  for (const Problem& p : session.problems) std::fprintf(stderr, "reload: %s\n", formatProblem(p).c_str());
  if (kept) tellReloadDone(session);
  session.timing.clear();
  if (session.reloadOnChange) watchFiles(session.watch, productionOutline().files);
  // True means the previous production is back and the caller must draw the frame again.
  return !kept;
}

void beginTiming() { setEffectTiming(authoringKeys().showTimingPanel); }

void endTiming(AuthoringSession& session) {
  if (!effectTimingOn()) return;
  // Resized and zeroed whenever the timeline's length differs from the figures' count; samples
  // whose instance lies beyond it are dropped.
  if (session.timing.size() != effects.timeline.size()) session.timing.assign(effects.timeline.size(), {});
  for (const EffectTimingSample& sample : takeEffectTimingSamples()) {
    if (sample.instance >= session.timing.size()) continue;
    TimingFigure& figure = session.timing[sample.instance];
    // Smoothed over about 20 frames: f = f + (x - f) / 20.
    double render = sample.renderSeconds * 1000.0, script = sample.scriptSeconds * 1000.0;
    // Example: a first sample of 4 ms sets renderMs to 4; a next one of 6 ms gives 4 + (6 - 4) /
    // 20 = 4.1.
    figure.renderMs = figure.seen ? figure.renderMs + (render - figure.renderMs) / 20.0 : render;
    figure.scriptMs = figure.seen ? figure.scriptMs + (script - figure.scriptMs) / 20.0 : script;
    figure.seen = true;
  }
  // Timing is switched off after every frame, so beginTiming must run again before the next frame
  // to measure it.
  setEffectTiming(false);
}

void startAuthoringView() { startAuthoringPanels(); }

void startMusicLoudness() {
  // Once, beside the play: the decoding takes a few seconds of the second core,
  // the tempo detection (without a "tempo" word) a few more.
  startMusicEnvelope(musicStreamBytes(), authoringSession.playEnd, !(authoringSession.beats.tempo > 0.0f));
}

void stopAuthoringView() {
  stopMusicEnvelope();
  stopAuthoringPanels();
}

void drawAuthoringView(AuthoringSession& session, const FrameClock& clock) {
  const AuthoringState& state = authoringKeys();
  // Without a "tempo" word, the grid is the detected one from when the detection ends.
  const DetectedTempo* detected = musicTempo();
  // The detected grid is used only once musicTempo returns a detection, and only while neither the
  // session's grid nor the keys' grid has a positive tempo.
  if (!(session.beats.tempo > 0.0f) && detected && !(state.beats.tempo > 0.0f)) useBeatGrid(detectedBeatGrid(*detected));
  std::vector<std::string> sections = activeSectionNames(clock.demoTime);
  std::string status = stateLineStatus(state, clock, sections);
  std::string line = stateLineText(state, clock, sections);
  // Compared without the time, so the debugger output gets a line only when the words change, not
  // on every frame.
  if (status != session.lastStatus) {
    platform::debugOutput("state line: " + line + "\n");
    session.lastStatus = status;
  }
  drawAuthoringPanels(state, session, clock, line, session.playEnd);
  // A negative edit step undoes and a positive one redoes; zero does nothing. This runs after the
  // panels have drawn.
  if (int step = takeEditStep()) step < 0 ? undoLastEdit() : redoLastEdit();
}
