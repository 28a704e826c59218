#include "runtime/authoring/authoring_view.h"

#include <GL/gl.h>

#include <cstdio>

#include "effects/framework/effect_timing.h"
#include "effects/framework/effects.h"
#include "effects/framework/reload.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "runtime/authoring/comments.h"
#include "runtime/authoring/overlay_font.h"

AuthoringSession authoringSession;

namespace {

constexpr float lineScale = 0.045f;  // overlay font ems to the viewport's -1..1
constexpr float lineStep = 0.06f;

void drawLine(const std::string& text, float x, float y, float red, float green, float blue) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(x, y, 0.0f);
  glScalef(lineScale, lineScale, 1.0f);
  glColor4f(red, green, blue, 1.0f);
  drawOverlayText(text, false);
}

// A dimmed band behind lines, so that they read on a bright picture.
void drawBand(float x0, float y0, float x1, float y1) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(0.0f, 0.0f, 0.0f, 0.6f);
  glBegin(GL_QUADS);
  glVertex2f(x0, y0);
  glVertex2f(x1, y0);
  glVertex2f(x1, y1);
  glVertex2f(x0, y1);
  glEnd();
  glDisable(GL_BLEND);
}

std::vector<std::string> activeSections(float time) {
  std::vector<std::string> names;
  for (const auto& effect : effects.timeline) {
    if (effect->start <= time && time < effect->start + effect->length) names.push_back(effect->script.effectName);
  }
  return names;
}

void drawTimingPanel(const AuthoringSession& session, float time) {
  std::vector<std::string> lines = {"ms per frame (GPU included)   script"};
  for (size_t i = 0; i < effects.timeline.size() && i < session.timing.size(); ++i) {
    const Effect& effect = *effects.timeline[i];
    if (!(effect.start <= time && time < effect.start + effect.length) || !session.timing[i].seen) continue;
    char text[256];
    std::snprintf(text, sizeof text, "%7.2f  %6.2f  %s (%s)", session.timing[i].renderMs, session.timing[i].scriptMs,
                  effect.script.effectName.c_str(), effect.code.c_str());
    lines.push_back(text);
  }
  float top = 0.95f;
  drawBand(0.0f, top - lineStep * static_cast<float>(lines.size()) - 0.02f, 1.0f, top + 0.01f);
  for (size_t i = 0; i < lines.size(); ++i) {
    drawLine(lines[i], 0.02f, top - lineStep * static_cast<float>(i + 1) + 0.015f, 0.85f, 0.95f, 0.85f);
  }
}

}  // namespace

void beforeProductionLoad() { startRecordingProduction(); }

void startAuthoringSession(const std::string& timelinePath, bool watchFiles) {
  AuthoringSession& session = authoringSession;
  session.timelinePath = timelinePath;
  session.watchFiles = watchFiles;
  finishRecordingProduction(timelinePath);
  if (watchFiles) ::watchFiles(session.watch, productionOutline().files);
}

void collectSectionStarts(std::vector<float>& times) {
  times = productionOutline().sectionStarts;
  for (const Comment& comment : commentEditor.commentList) times.push_back(comment.time);
}

void reloadIfAsked(AuthoringSession& session, AuthoringState& state, FrameClock& clock, uint32_t nowMs) {
  bool changed = session.watchFiles && filesChanged(session.watch, nowMs);
  if (!state.reloadRequested && !changed) return;
  state.reloadRequested = false;
  session.reloadStart = platform::monotonicSeconds();
  session.trial = beginReload(session.timelinePath, session.problems);
  for (const Problem& p : session.problems) std::fprintf(stderr, "reload: %s\n", formatProblem(p).c_str());
  if (session.trial) {
    session.timing.clear();
    clock.resyncMusic = true;
  }
  if (session.watchFiles) watchFiles(session.watch, productionOutline().files);
}

bool trialFailed(AuthoringSession& session) {
  if (!session.trial) return false;
  session.trial = false;
  bool kept = finishReload(session.problems);
  for (const Problem& p : session.problems) std::fprintf(stderr, "reload: %s\n", formatProblem(p).c_str());
  if (kept) {
    std::fprintf(stderr, "reload: done in %.0f ms\n", (platform::monotonicSeconds() - session.reloadStart) * 1000.0);
  }
  session.timing.clear();
  if (session.watchFiles) watchFiles(session.watch, productionOutline().files);
  return !kept;
}

void beginTiming(const AuthoringState& state) { effectTiming.enabled = state.showTimingPanel; }

void endTiming(AuthoringSession& session) {
  if (!effectTiming.enabled) return;
  if (session.timing.size() != effects.timeline.size()) session.timing.assign(effects.timeline.size(), {});
  for (const EffectTimingSample& sample : effectTiming.samples) {
    if (sample.instance >= session.timing.size()) continue;
    TimingFigure& figure = session.timing[sample.instance];
    // Smoothed over about 20 frames: f = f + (x - f) / 20.
    double render = sample.renderSeconds * 1000.0, script = sample.scriptSeconds * 1000.0;
    figure.renderMs = figure.seen ? figure.renderMs + (render - figure.renderMs) / 20.0 : render;
    figure.scriptMs = figure.seen ? figure.scriptMs + (script - figure.scriptMs) / 20.0 : script;
    figure.seen = true;
  }
  effectTiming.samples.clear();
  effectTiming.enabled = false;
}

void drawAuthoringView(const AuthoringState& state, AuthoringSession& session, const FrameClock& clock) {
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  if (state.showTimingPanel) drawTimingPanel(session, clock.demoTime);
  std::vector<std::string> sections = activeSections(clock.demoTime);
  std::string status = stateLineStatus(state, clock, sections);
  if (status != session.lastStatus) {
    platform::debugOutput("state line: " + stateLineText(state, clock, sections) + "\n");
    session.lastStatus = status;
  }
  float y = -0.97f;
  if (state.showStateLine) {
    drawBand(-1.0f, -1.0f, 1.0f, y + lineStep);
    drawLine(stateLineText(state, clock, sections), -0.98f, y + 0.01f, 1.0f, 1.0f, 1.0f);
    y += lineStep;
  }
  if (!session.problems.empty()) {
    drawBand(-1.0f, y, 1.0f, y + lineStep * static_cast<float>(session.problems.size()) + 0.01f);
    for (auto p = session.problems.rbegin(); p != session.problems.rend(); ++p) {
      drawLine(formatProblem(*p), -0.98f, y + 0.015f, 1.0f, 0.55f, 0.45f);
      y += lineStep;
    }
  }
}
