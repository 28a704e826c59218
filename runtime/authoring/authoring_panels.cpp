#include "runtime/authoring/authoring_panels.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "effects/framework/effects.h"
#include "platform/panel_window.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "runtime/authoring/authoring_view.h"
#include "runtime/authoring/comments.h"
#include "runtime/authoring/curve_panel.h"
#include "runtime/authoring/edit_actions.h"
#include "runtime/authoring/free_camera.h"
#include "runtime/authoring/loudness_envelope.h"
#include "runtime/authoring/beat_grid.h"
#include "runtime/authoring/music_envelope.h"
#include "runtime/authoring/timeline_strip.h"
#include "runtime/authoring/variable_watch.h"
#include "runtime/music/music.h"

namespace {

// A section being dragged in the strip: by its start, its end or whole.
struct SectionDrag {
  enum Part { none, start, end, whole };
  Part part = none;
  size_t index = 0;            // in the timeline
  TimelineSection asRead;      // as the production read it
  float grabTime = 0.0f;       // the pointer's time when the drag began
};

struct PanelsState {
  bool started = false;
  StripView view;             // the strip's zoom; empty until first shown
  SectionDrag sectionDrag;
  std::string lastTooltip;    // the section whose details were told to the debugger output
  float lastPointerTime = -1.0f;
  float pressX = 0.0f;        // where the strip was pressed to seek
  bool scrubbing = false;     // the pointer moved since: the seek follows it unsnapped
  char filter[64] = {};
  bool watchWasShown = false;
  // Each instance's values of the previous frame, for the changed marks.
  std::unordered_map<const Effect*, std::unordered_map<std::string, std::string>> previous;
  std::vector<WatchRow> rows;  // scratch, kept to avoid reallocating every frame
  const Variable* dragged = nullptr;  // the value being dragged, at dragSpeed a pixel
  float dragSpeed = 0.0f;
  const Variable* typing = nullptr;   // the value whose cell is a text field
  bool typingFocus = false;           // the field takes the keyboard on its first frame
  char typed[128] = {};
  const Variable* typedError = nullptr;  // the value whose typed text was refused, and why
  std::string typedWhy;
};

PanelsState panels;

constexpr ImGuiWindowFlags fixedWindow = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse |
                                         ImGuiWindowFlags_NoFocusOnAppearing;
constexpr ImGuiWindowFlags bareWindow = fixedWindow | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoScrollbar;

// --- F1: the state line and the reload problems -----------------------------

float drawStateWindow(const AuthoringState& state, const AuthoringSession& session, const std::string& line,
                      float bottom, float width) {
  const std::string& notice = editNotice();
  if (!state.showStateLine && session.problems.empty() && notice.empty()) return bottom;
  ImGui::SetNextWindowPos(ImVec2(0, bottom), ImGuiCond_Always, ImVec2(0, 1));
  ImGui::SetNextWindowSize(ImVec2(width, 0));
  ImGui::Begin("##state", nullptr, bareWindow | ImGuiWindowFlags_AlwaysAutoResize);
  ImGui::PushTextWrapPos(width - 8.0f);
  for (auto p = session.problems.begin(); p != session.problems.end(); ++p) {
    ImGui::TextColored(ImVec4(1.0f, 0.55f, 0.45f, 1.0f), "%s", formatProblem(*p).c_str());
  }
  if (!notice.empty()) ImGui::TextColored(ImVec4(1.0f, 0.75f, 0.35f, 1.0f), "%s", notice.c_str());
  // Wrapped at the window's edge, so every active section's name shows.
  if (state.showStateLine) ImGui::TextUnformatted(line.c_str());
  ImGui::PopTextWrapPos();
  float top = bottom - ImGui::GetWindowHeight();
  ImGui::End();
  return top;
}

// --- F2: per-effect timing ----------------------------------------------------

void drawTimingWindow(const AuthoringSession& session, float time, float width) {
  ImGui::SetNextWindowPos(ImVec2(width, 0), ImGuiCond_Always, ImVec2(1, 0));
  ImGui::Begin("Timing", nullptr, fixedWindow | ImGuiWindowFlags_AlwaysAutoResize);
  if (ImGui::BeginTable("timing", 3, ImGuiTableFlags_SizingFixedFit)) {
    ImGui::TableSetupColumn("render ms (GPU incl.)");
    ImGui::TableSetupColumn("script ms (CPU)");
    ImGui::TableSetupColumn("effect");
    ImGui::TableHeadersRow();
    for (size_t i = 0; i < effects.timeline.size() && i < session.timing.size(); ++i) {
      const Effect& effect = *effects.timeline[i];
      if (!activeAt(effect, time) || !session.timing[i].seen) continue;
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      ImGui::Text("%7.2f", session.timing[i].renderMs);
      ImGui::TableNextColumn();
      ImGui::Text("%6.2f", session.timing[i].scriptMs);
      ImGui::TableNextColumn();
      ImGui::Text("%s (%s)", effect.script.effectName.c_str(), effect.code.c_str());
    }
    ImGui::EndTable();
  }
  ImGui::Text("panels %.2f ms per frame (CPU)", session.panelMs);
  ImGui::End();
}

// --- F3: the timeline strip ---------------------------------------------------

constexpr float marksHeight = 16.0f;
constexpr float rowHeight = 16.0f;
constexpr float envelopeHeight = 36.0f;

std::vector<StripSection> stripSections() {
  std::vector<StripSection> sections;
  for (const auto& effect : effects.timeline) {
    const TimelineSection& line = effect->section;
    sections.push_back({line.name, effect->code, line.start, line.end, line.inputs, line.outputs, line.params, 0,
                        line.index});
  }
  return sections;
}

std::string joinedNames(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

void sectionTooltip(const StripSection& s) {
  ImGui::BeginTooltip();
  ImGui::Text("%s  (%s)", s.file.c_str(), s.code.c_str());
  ImGui::Text("%.3f s to %.3f s", static_cast<double>(s.start), static_cast<double>(s.end));
  const std::string in = joinedNames(s.inputs), out = joinedNames(s.outputs);
  ImGui::Text("in: %s   out: %s", in.empty() ? "-" : in.c_str(), out.empty() ? "-" : out.c_str());
  std::string params;
  for (float p : s.params) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%g", params.empty() ? "" : ", ", static_cast<double>(p));
    params += text;
  }
  ImGui::Text("params: %s", params.empty() ? "-" : params.c_str());
  ImGui::EndTooltip();
}

// The loudest bin of each pixel column, scaled to the loudest of the music.
void drawEnvelope(ImDrawList* draw, const StripView& view, const StripGeometry& g, float top) {
  const std::vector<float>* bins = musicEnvelope();
  if (!bins || bins->empty()) {
    draw->AddText(ImVec2(g.left + 4, top + 8), IM_COL32(150, 150, 150, 255), musicEnabled() ? "(measuring the music)" : "(no music)");
    return;
  }
  float loudest = *std::max_element(bins->begin(), bins->end());
  if (!(loudest > 0.0f)) return;
  for (float x = 0; x < g.width; x += 1.0f) {
    float t0 = stripTimeAt(view, g, g.left + x), t1 = stripTimeAt(view, g, g.left + x + 1.0f);
    size_t b0 = static_cast<size_t>(std::max(0.0f, t0 * envelopeBinsPerSecond));
    size_t b1 = static_cast<size_t>(std::max(0.0f, t1 * envelopeBinsPerSecond));
    float level = 0.0f;
    for (size_t b = b0; b <= b1 && b < bins->size(); ++b) level = std::max(level, (*bins)[b]);
    float h = level / loudest * envelopeHeight;
    float bottom = top + envelopeHeight;
    draw->AddLine(ImVec2(g.left + x + 0.5f, bottom), ImVec2(g.left + x + 0.5f, bottom - h), IM_COL32(90, 170, 230, 255));
  }
}

void drawMarks(ImDrawList* draw, const StripView& view, const StripGeometry& g, float top, float bottom) {
  float pixelsPerTen = g.width / (view.end - view.start) * 10.0f;
  for (const StripMark& m : stripMarks(view, g)) {
    float x = stripXAt(view, g, m.time);
    draw->AddLine(ImVec2(x, top + (m.tenSeconds ? 0.0f : 10.0f)), ImVec2(x, m.tenSeconds ? bottom : top + marksHeight),
                  m.tenSeconds ? IM_COL32(255, 255, 255, 70) : IM_COL32(255, 255, 255, 110));
    int second = static_cast<int>(std::lround(m.time));
    // Labels where they fit: every ten seconds, or every minute when crowded.
    if (m.tenSeconds && (pixelsPerTen >= 30.0f || second % 60 == 0)) {
      char label[16];
      std::snprintf(label, sizeof label, "%d", second);
      draw->AddText(ImVec2(x + 2, top), IM_COL32(220, 220, 220, 255), label);
    }
  }
}

// Bars and beats over the envelope, and what the grid is.
void drawBeats(ImDrawList* draw, const StripView& view, const StripGeometry& g, float top, float bottom) {
  for (const BeatMark& m : beatMarks(authoringKeys().beats, view, g)) {
    float x = stripXAt(view, g, m.time);
    draw->AddLine(ImVec2(x, top), ImVec2(x, bottom), m.bar ? IM_COL32(255, 200, 90, 170) : IM_COL32(255, 200, 90, 70));
  }
  std::string text = beatGridText(authoringSession.beats, musicTempo(), musicEnabled());
  ImVec2 size = ImGui::CalcTextSize(text.c_str());
  ImVec2 at(g.left + g.width - size.x - 4, bottom - size.y);
  draw->AddRectFilled(ImVec2(at.x - 3, at.y), ImVec2(at.x + size.x + 3, bottom), IM_COL32(0, 0, 0, 200));
  draw->AddText(at, IM_COL32(255, 210, 120, 255), text.c_str());
}

float textWidth(const std::string& text) { return ImGui::CalcTextSize(text.c_str()).x; }

void drawSections(ImDrawList* draw, const std::vector<StripSection>& sections, const StripView& view,
                  const StripGeometry& g) {
  for (const StripSection& s : sections) {
    float x0 = std::max(stripXAt(view, g, s.start), g.left);
    float x1 = std::min(stripXAt(view, g, s.end), g.left + g.width);
    if (x1 <= x0) continue;
    float y0 = g.rowsTop + static_cast<float>(s.row) * g.rowHeight + 1.0f;
    ImVec2 a(x0, y0), b(std::max(x1 - 1.0f, x0 + 1.0f), y0 + g.rowHeight - 2.0f);
    draw->AddRectFilled(a, b, codeColour(s.code));
    std::string label = fittedLabel(s.file, b.x - a.x - 5.0f, textWidth);
    if (!label.empty()) draw->AddText(ImVec2(x0 + 3, y0), IM_COL32(0, 0, 0, 255), label.c_str());
  }
}

// Loop marks, comment ticks and the current time over everything else.
void drawTimeMarks(ImDrawList* draw, const AuthoringState& state, const FrameClock& clock, const StripView& view,
                   const StripGeometry& g, float top, float bottom) {
  if (state.hasLoopA && state.hasLoopB) {
    float a = stripXAt(view, g, state.loopA * 0.001f), b = stripXAt(view, g, state.loopB * 0.001f);
    draw->AddRectFilled(ImVec2(a, top), ImVec2(b, bottom), IM_COL32(80, 255, 120, 40));
  }
  if (state.hasLoopA) {
    float x = stripXAt(view, g, state.loopA * 0.001f);
    draw->AddLine(ImVec2(x, top), ImVec2(x, bottom), IM_COL32(80, 255, 120, 255), 2.0f);
  }
  if (state.hasLoopB) {
    float x = stripXAt(view, g, state.loopB * 0.001f);
    draw->AddLine(ImVec2(x, top), ImVec2(x, bottom), IM_COL32(80, 255, 120, 255), 2.0f);
  }
  for (const Comment& comment : commentEditor.commentList) {
    float x = stripXAt(view, g, comment.time);
    draw->AddTriangleFilled(ImVec2(x - 4, top), ImVec2(x + 4, top), ImVec2(x, top + 8), IM_COL32(255, 220, 60, 255));
  }
  float now = stripXAt(view, g, clock.demoTime);
  draw->AddLine(ImVec2(now, top), ImVec2(now, bottom), IM_COL32(255, 60, 60, 255), 2.0f);
}

// Pixels from a section's edge that grab the edge.
constexpr float edgeGrab = 4.0f;

// A press on a section's bar within edgeGrab of its start or end grabs that
// edge; with Ctrl held, anywhere on the bar grabs the whole section.
SectionDrag::Part grabbedPart(const StripSection& s, const StripGeometry& g, float x, bool ctrl) {
  if (ctrl) return SectionDrag::whole;
  if (std::fabs(x - stripXAt(panels.view, g, s.start)) <= edgeGrab) return SectionDrag::start;
  if (std::fabs(x - stripXAt(panels.view, g, s.end)) <= edgeGrab) return SectionDrag::end;
  return SectionDrag::none;
}

// While a section is dragged, the running production shows it where it is
// dragged to; on release the timeline line is written and read again.
void dragSection(float pointer, bool held) {
  SectionDrag& drag = panels.sectionDrag;
  if (drag.index >= effects.timeline.size()) {
    drag.part = SectionDrag::none;
    return;
  }
  TimelineSection& live = effects.timeline[drag.index]->section;
  float moved = pointer - drag.grabTime;
  float start = drag.asRead.start, end = drag.asRead.end;
  if (drag.part == SectionDrag::start) start = std::min(start + moved, end);
  if (drag.part == SectionDrag::end) end = std::max(end + moved, start);
  if (drag.part == SectionDrag::whole) start += moved, end += moved;
  // Snapped to the beat grid unless Shift is held; a whole section moves by whole beats.
  bool free = ImGui::GetIO().KeyShift;
  if (drag.part == SectionDrag::whole) {
    float snapped = snapAuthoredTime(start, free);
    end += snapped - start;
    start = snapped;
  } else if (drag.part == SectionDrag::start) {
    start = std::min(snapAuthoredTime(start, free), end);
  } else {
    end = std::max(snapAuthoredTime(end, free), start);
  }
  live.start = start;
  live.end = end;
  if (held) return;
  drag.part = SectionDrag::none;
  if (start != drag.asRead.start || end != drag.asRead.end) writeSectionEdit(drag.asRead, start, end);
}

// Wheel zoom around the pointer; a press jumps and a drag scrubs, through
// the same jump the keys make (taken on the next frame); a press on a
// section's edge (or, with Ctrl, its bar) drags the section instead.
void stripMouse(const std::vector<StripSection>& sections, const StripGeometry& g, float total, bool hovered,
                bool held) {
  ImGuiIO& io = ImGui::GetIO();
  float pointer = stripTimeAt(panels.view, g, io.MousePos.x);
  if (hovered && io.MouseWheel != 0.0f) zoomStrip(panels.view, pointer, io.MouseWheel, total);
  if (held && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
    int under = stripSectionAt(sections, panels.view, g, io.MousePos.x, io.MousePos.y);
    if (under >= 0) {
      const StripSection& s = sections[static_cast<size_t>(under)];
      SectionDrag::Part part = grabbedPart(s, g, io.MousePos.x, io.KeyCtrl);
      if (part != SectionDrag::none && s.index < effects.timeline.size()) {
        panels.sectionDrag = {part, s.index, effects.timeline[s.index]->section, pointer};
      }
    }
  }
  if (panels.sectionDrag.part != SectionDrag::none) {
    dragSection(pointer, held);
    return;
  }
  if (!held) {
    panels.lastPointerTime = -1.0f;
    return;
  }
  // The press jumps to the nearest beat (Shift: where pressed); once the
  // pointer moves, the drag scrubs freely.
  bool press = ImGui::IsMouseClicked(ImGuiMouseButton_Left);
  if (press) {
    panels.pressX = io.MousePos.x;
    panels.scrubbing = false;
  } else if (!panels.scrubbing && io.MousePos.x == panels.pressX) {
    return;
  } else {
    panels.scrubbing = true;
  }
  float target = std::min(std::max(press ? snapAuthoredTime(pointer, io.KeyShift) : pointer, 0.0f), total);
  if (target == panels.lastPointerTime) return;  // held still: no music resync every frame
  panels.lastPointerTime = target;
  requestTimeJump(target);
}

float drawTimelineStrip(const AuthoringState& state, const FrameClock& clock, float total, float width, float height) {
  if (panels.view.end <= panels.view.start) panels.view = wholeStrip(total);
  std::vector<StripSection> sections = stripSections();
  int rows = std::max(packStripRows(sections), 1);
  float stripHeight = marksHeight + rowHeight * static_cast<float>(rows) + envelopeHeight;
  float padding = 6.0f;
  ImGui::SetNextWindowPos(ImVec2(0, height), ImGuiCond_Always, ImVec2(0, 1));
  ImGui::SetNextWindowSize(ImVec2(width, stripHeight + 2 * padding));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(padding, padding));
  ImGui::Begin("##strip", nullptr, bareWindow | ImGuiWindowFlags_NoScrollWithMouse);
  ImVec2 origin = ImGui::GetCursorScreenPos();
  StripGeometry g{origin.x, width - 2 * padding, origin.y + marksHeight, rowHeight};
  ImGui::InvisibleButton("##band", ImVec2(g.width, stripHeight));
  bool hovered = ImGui::IsItemHovered(), held = ImGui::IsItemActive();
  stripMouse(sections, g, total, hovered, held);
  if (panels.sectionDrag.part != SectionDrag::none) sections = stripSections();  // where it is dragged to

  ImDrawList* draw = ImGui::GetWindowDrawList();
  float bottom = origin.y + stripHeight;
  float envelopeTop = g.rowsTop + rowHeight * static_cast<float>(rows);
  drawEnvelope(draw, panels.view, g, envelopeTop);
  drawBeats(draw, panels.view, g, envelopeTop, bottom);
  drawMarks(draw, panels.view, g, origin.y, bottom);
  drawSections(draw, sections, panels.view, g);
  drawTimeMarks(draw, state, clock, panels.view, g, origin.y, bottom);
  if (hovered && !held) {
    ImVec2 mouse = ImGui::GetIO().MousePos;
    int under = stripSectionAt(sections, panels.view, g, mouse.x, mouse.y);
    if (under >= 0) {
      const StripSection& s = sections[static_cast<size_t>(under)];
      sectionTooltip(s);
      if (s.file != panels.lastTooltip) platform::debugOutput("strip details: " + s.file + "\n");
      panels.lastTooltip = s.file;
    }
  }
  float top = height - ImGui::GetWindowHeight();
  ImGui::End();
  ImGui::PopStyleVar();
  return top;
}

// --- F4: the variable watch -----------------------------------------------------

// A plain value typed into its cell: Enter evaluates the text once (a bad
// one says why under the cell and writes nothing); Escape or a click
// elsewhere leaves it as it was.
void typeValue(Effect& effect, Variable& v) {
  if (panels.typingFocus) ImGui::SetKeyboardFocusHere();
  panels.typingFocus = false;
  ImGui::SetNextItemWidth(-1.0f);
  bool entered = ImGui::InputText("##typed", panels.typed, sizeof panels.typed,
                                  ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll);
  if (!entered) {
    if (ImGui::IsItemDeactivated()) panels.typing = nullptr;
    return;
  }
  panels.typing = nullptr;
  std::vector<float> values;
  std::string why;
  if (!evaluateTypedValue(v, panels.typed, values, why)) {
    panels.typedError = &v;
    panels.typedWhy = why;
    return;
  }
  setLiteralValues(v, values);
  writeVariableEdit(effect, v, values);
}

// A value dragged (Shift: coarse, Alt: fine) at a step fixed when the drag
// starts, or, double-clicked, typed as an expression; the running script
// takes it on its next run, and on release (or Enter) it is written into the
// description. A value the script computes stays read-only and says why.
void drawValueCell(Effect& effect, const WatchRow& row) {
  Variable* v = findVariable(effect.script, row.name);
  std::string why = v ? watchReadOnlyReason(*v) : "";
  if (!v || !why.empty()) {
    ImGui::TextDisabled("%s", row.value.c_str());
    if (v && ImGui::IsItemHovered()) ImGui::SetTooltip("read-only: %s", why.c_str());
    return;
  }
  ImGui::PushID(v);
  if (panels.typing == v) {
    typeValue(effect, *v);
    ImGui::PopID();
    return;
  }
  size_t n = v->literal.size();
  std::vector<float> values(n, 0.0f);
  bool changed;
  ImGui::SetNextItemWidth(-1.0f);
  if (v->type == varInt) {
    int32_t value = 0;
    getInt(effect.script, v->name, &value);
    changed = ImGui::DragInt("##value", &value, 0.1f, 0, 0, "%d", ImGuiSliderFlags_NoInput);
    values[0] = static_cast<float>(value);
  } else {
    float read[4] = {};
    getFloats(effect.script, v->name, read);
    float speed = panels.dragged == v ? panels.dragSpeed : watchDragSpeed(read, n);
    changed = ImGui::DragScalarN("##value", ImGuiDataType_Float, read, static_cast<int>(n), speed, nullptr, nullptr,
                                 "%.3f", ImGuiSliderFlags_NoInput);
    if (ImGui::IsItemActivated()) panels.dragged = v, panels.dragSpeed = speed;
    values.assign(read, read + n);
  }
  if (ImGui::IsItemDeactivated() && panels.dragged == v) panels.dragged = nullptr;
  if (changed) setLiteralValues(*v, values);
  if (ImGui::IsItemDeactivatedAfterEdit()) writeVariableEdit(effect, *v, values);
  if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
    panels.typing = v;
    panels.typingFocus = true;
    panels.typedError = nullptr;
    std::snprintf(panels.typed, sizeof panels.typed, "%s", v->valueText.c_str());
  }
  if (panels.typedError == v) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.55f, 0.45f, 1.0f));
    ImGui::TextWrapped("not written: %s", panels.typedWhy.c_str());
    ImGui::PopStyleColor();
  }
  ImGui::PopID();
}

void drawWatchRows(const std::vector<WatchRow>& rows, Effect& effect) {
  const std::string& code = effect.code;
  if (!ImGui::BeginTable("vars", 3, ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_RowBg)) return;
  ImGui::TableSetupColumn("name", ImGuiTableColumnFlags_WidthStretch, 1.0f);
  ImGui::TableSetupColumn("type", ImGuiTableColumnFlags_WidthStretch, 0.55f);
  ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch, 1.6f);
  for (const WatchRow& row : rows) {
    if (!watchFilterMatches(panels.filter, row.name)) continue;
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    // Changed since the last frame: marked and in yellow.
    if (row.changed) {
      ImGui::TextColored(ImVec4(1.0f, 0.85f, 0.3f, 1.0f), "* %s", row.name.c_str());
    } else {
      ImGui::Text("  %s", row.name.c_str());
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", watchMeaningText(code, row.name).c_str());
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(row.type.c_str());
    ImGui::TableNextColumn();
    drawValueCell(effect, row);
  }
  ImGui::EndTable();
}

// The first frame the watch shows, its rows also go to the debugger output.
void tellWatchRows(const Effect& effect, const std::vector<WatchRow>& rows) {
  for (const WatchRow& row : rows) {
    platform::debugOutput("watch: " + effect.script.effectName + " " + row.name + " " + row.type + " " + row.value + "\n");
  }
}

void drawVariableWatch(const FrameClock& clock, float width, float bottom) {
  bool firstFrame = !panels.watchWasShown;
  panels.watchWasShown = true;
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(std::max(width * 0.5f, 360.0f), std::max(bottom, 120.0f)));
  ImGui::Begin("Variables", nullptr, fixedWindow);
  ImGui::SetNextItemWidth(-1.0f);
  ImGui::InputTextWithHint("##filter", "filter by name", panels.filter, sizeof panels.filter);
  for (const auto& effect : effects.timeline) {
    if (!activeAt(*effect, clock.demoTime)) continue;
    readWatchRows(effect->script, panels.rows);
    markWatchChanges(panels.rows, panels.previous[effect.get()]);
    if (firstFrame) tellWatchRows(*effect, panels.rows);
    std::string header = effect->script.effectName + "  (" + effect->code + ")##" +
                         std::to_string(reinterpret_cast<uintptr_t>(effect.get()));
    if (ImGui::CollapsingHeader(header.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) drawWatchRows(panels.rows, *effect);
  }
  ImGui::End();
}

}  // namespace

bool startAuthoringPanels() {
  panels.started = platform::startPanels();
  if (!panels.started) std::fprintf(stderr, "authoring panels could not start; the state line and panels are off\n");
  return panels.started;
}

void stopAuthoringPanels() {
  if (panels.started) platform::stopPanels();
  panels = PanelsState{};
}

void drawAuthoringPanels(const AuthoringState& state, AuthoringSession& session, const FrameClock& clock,
                         const std::string& stateLine, float total) {
  if (!panels.started) return;
  double begin = platform::monotonicSeconds();
  platform::beginPanelFrame();
  ImVec2 size = ImGui::GetIO().DisplaySize;
  float bottom = size.y;
  if (state.showTimelineStrip) bottom = drawTimelineStrip(state, clock, total, size.x, bottom);
  bottom = drawStateWindow(state, session, stateLine, bottom, size.x);
  if (state.showCurvePanel) bottom = drawCurvePanel(clock, panels.view, total, size.x, bottom);
  runFreeCamera(state.flying, clock, bottom);
  if (state.showVariableWatch) {
    drawVariableWatch(clock, size.x, bottom);
  } else {
    panels.watchWasShown = false;
    panels.previous.clear();
  }
  if (state.showTimingPanel) drawTimingWindow(session, clock.demoTime, size.x);
  platform::endPanelFrame();
  // Smoothed like the effects' figures: f = f + (x - f) / 20.
  double ms = (platform::monotonicSeconds() - begin) * 1000.0;
  session.panelMs += (ms - session.panelMs) / 20.0;
}
