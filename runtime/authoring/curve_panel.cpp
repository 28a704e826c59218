/*
 * Draws the curve panel each frame: it gathers the curves read by the sections active at the demo
 * time, lets one be chosen by file, lays out a plot over it and draws its lines, key handles and
 * the sampled now. A press on a handle stores a HandleDrag holding a copy of the curve and the
 * plot's spans. Each later frame moves that key in every loaded curve from the file. The release
 * writes one setKey edit through writeCurveEdit, and puts the key back when nothing was written.
 * Buttons run insert, delete and tension edits, and the handles' layout goes to the debugger
 * output when it changes.
 */
#include "runtime/authoring/curve_panel.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "effects/framework/effects.h"
#include "platform/platform.h"
#include "runtime/authoring/authoring.h"
#include "runtime/authoring/authoring_view.h"
#include "runtime/authoring/curve_edits.h"
#include "runtime/authoring/curve_plot.h"
#include "runtime/authoring/edit_actions.h"
#include "runtime/authoring/edits.h"
#include "runtime/frame_clock.h"

namespace {

// A curve an active section reads: the item of a curve variable.
struct CurveEntry {
  const Effect* effect = nullptr;
  const Variable* variable = nullptr;
  size_t item = 0;
  std::string file;
  // Points at the loaded curve itself, so the changes setLoadedKey makes during a drag show
  // through it the next frame.
  Curve* curve = nullptr;
};

// A key's handle held by the mouse.
struct HandleDrag {
  // Set by a press on a handle; cleared on release, or when the key lies past the stored curve's
  // points.
  bool active = false;
  std::string file;
  size_t key = 0;
  // 0 x, 1 y, 2 z: the only coordinate vertical motion changes; the point's others keep their
  // as-read values.
  int coordinate = 1;
  // The baseline each frame's change is measured from, and the curve the rewrite checks the file
  // against.
  Curve asRead;          // the curve as the engine read it
  float grabX = 0.0f;    // the pointer when pressed
  float grabY = 0.0f;
  bool timeMoves = false;  // the pointer went sideways past the dead zone
  float keyStart = 0.0f, keyEnd = 1.0f, low = 0.0f, high = 1.0f;  // the plot's spans, held still while dragging
};

struct CurvePanel {
  // The chosen curve, by file; when no active entry has it, chooseCurve falls back to the first
  // entry.
  std::string selectedFile;
  // -1 for none; dropped when past the chosen curve's points, when another curve is chosen, and
  // after a delete is written.
  long selectedKey = -1;
  // Set from the unticked coordinate boxes; layOutCurvePlot turns it into the plot's shown flags.
  bool hidden[3] = {false, false, false};
  HandleDrag drag;
  // The file and key last told on hover, so the debugger line is written only when they change.
  std::string lastHover;
  std::string toldLayout;  // the handles' places last told to the debugger output
};

// The panel's only state object, kept from frame to frame.
CurvePanel panel;

constexpr ImU32 lineColours[3] = {IM_COL32(240, 90, 90, 255), IM_COL32(110, 220, 110, 255), IM_COL32(100, 150, 255, 255)};
constexpr const char* coordinateNames[3] = {"x", "y", "z"};
// Half the side of a square handle; hit-testing uses 3 pixels more.
constexpr float handleRadius = 4.0f;
// Pixels the pointer must move sideways before a drag moves the key's time.
constexpr float timeDeadZone = 4.0f;

// Pairs each curve of a curve variable with its file by index, up to the shorter list. A file
// already listed is skipped, so two variables reading one file give one entry: the first found.
std::vector<CurveEntry> activeCurves(float time) {
  std::vector<CurveEntry> entries;
  for (const auto& effect : effects.timeline) {
    if (!activeAt(*effect, time)) continue;
    for (const auto& v : effect->script.declared) {
      if (v->type != varCurve) continue;
      for (size_t i = 0; i < v->curves.size() && i < v->files.size(); ++i) {
        bool seen = std::any_of(entries.begin(), entries.end(), [&](const CurveEntry& e) { return e.file == v->files[i]; });
        if (!seen) entries.push_back({effect.get(), v.get(), i, v->files[i], v->curves[i].get()});
      }
    }
  }
  return entries;
}

// Every curve loaded from file, so that a key dragged shows in each at once.
void setLoadedKey(const std::string& file, size_t key, float time, const Vector3& point) {
  // Goes through every effect on the timeline, active or not, and skips any curve with no point at
  // index key.
  for (const auto& effect : effects.timeline) {
    for (const auto& v : effect->script.declared) {
      if (v->type != varCurve) continue;
      for (size_t i = 0; i < v->curves.size() && i < v->files.size(); ++i) {
        Curve& curve = *v->curves[i];
        if (v->files[i] != file || key >= curve.points.size()) continue;
        curve.keys[key].key = time;
        curve.points[key] = point;
      }
    }
  }
}

Vector3 curveAt(const Curve& curve, float key) {
  Vector3 p;
  positionAt(curve, key, p);
  return p;
}

void drawLines(ImDrawList* draw, const CurvePlot& p, const Curve& curve) {
  std::vector<ImVec2> line[3];
  // One sample every 2 pixels; a hidden or non-finite coordinate adds no point there, and a line
  // with fewer than 2 points is not drawn.
  for (float x = 0.0f; x <= p.width; x += 2.0f) {
    Vector3 v = curveAt(curve, plotKey(p, p.left + x));
    for (int c = 0; c < 3; ++c) {
      if (p.shown[c] && std::isfinite(coordinate(v, c))) line[c].push_back(ImVec2(p.left + x, plotY(p, coordinate(v, c))));
    }
  }
  for (int c = 0; c < 3; ++c) {
    if (line[c].size() > 1) draw->AddPolyline(line[c].data(), static_cast<int>(line[c].size()), lineColours[c], 0, 1.5f);
  }
}

// Keys as handles: a circle for tension 0 (smooth), a square for 1 (corner).
void drawHandles(ImDrawList* draw, const CurvePlot& p, const Curve& curve) {
  for (size_t k = 0; k < curve.points.size(); ++k) {
    float x = plotX(p, curve.keys[k].key);
    // Handles more than a radius beyond the plot's sides are skipped; the faint vertical line
    // marks each key's time.
    if (x < p.left - handleRadius || x > p.left + p.width + handleRadius) continue;
    draw->AddLine(ImVec2(x, p.top), ImVec2(x, p.top + p.height), IM_COL32(255, 255, 255, 30));
    // Tension 0.5 and above counts as a corner, the same split the tooltip labels.
    bool corner = curve.keys[k].tension >= 0.5f;
    bool selected = static_cast<long>(k) == panel.selectedKey;
    for (int c = 0; c < 3; ++c) {
      if (!p.shown[c]) continue;
      ImVec2 at(x, plotY(p, coordinate(curve.points[k], c)));
      ImVec2 a(at.x - handleRadius, at.y - handleRadius), b(at.x + handleRadius, at.y + handleRadius);
      ImU32 outline = selected ? IM_COL32(255, 255, 255, 255) : IM_COL32(0, 0, 0, 255);
      if (corner) {
        draw->AddRectFilled(a, b, lineColours[c]);
        draw->AddRect(a, b, outline);
      } else {
        draw->AddCircleFilled(at, handleRadius, lineColours[c]);
        draw->AddCircle(at, handleRadius, outline);
      }
    }
  }
}

// The value at the current time: where the script sampled the curve this frame.
void drawNow(ImDrawList* draw, const CurvePlot& p, const Curve& curve) {
  if (!curve.hasSample) return;
  // A path's sampled time is wrapped into its period to place the line, while a key-as-x curve
  // uses the sampled time as it stands.
  float key = periodTime(curve, curve.sampledAt);
  float x = plotX(p, curve.keyAsX ? curve.sampledAt : key);
  draw->AddLine(ImVec2(x, p.top), ImVec2(x, p.top + p.height), IM_COL32(255, 60, 60, 255), 2.0f);
  Vector3 v = curveAt(curve, curve.sampledAt);
  for (int c = 0; c < 3; ++c) {
    if (p.shown[c]) draw->AddCircle(ImVec2(x, plotY(p, coordinate(v, c))), handleRadius + 2.0f, IM_COL32(255, 60, 60, 255), 0, 2.0f);
  }
}

void keyTooltip(const CurveEntry& e, size_t k) {
  const Curve& curve = *e.curve;
  const Vector3& v = curve.points[k];
  float tension = curve.keys[k].tension;
  ImGui::BeginTooltip();
  ImGui::Text("key %zu at %g   tension %g (%s)", k, static_cast<double>(curve.keys[k].key), static_cast<double>(tension),
              tension >= 0.5f ? "corner" : "smooth");
  ImGui::Text("x %g   y %g   z %g", static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z));
  ImGui::EndTooltip();
  // Told only when the hovered file and key differ from the last told; lastHover is kept after the
  // pointer leaves, so hovering the same key again tells nothing.
  std::string told = e.file + " key " + std::to_string(k);
  if (told != panel.lastHover) platform::debugOutput("curve details: " + told + "\n");
  panel.lastHover = told;
}

// The time a dragged key goes to: the pointer's, snapped to the beat grid
// (in demo time, where the curve runs on it) unless Shift is held.
float draggedTime(const CurvePlot& p, float x) {
  // Rounded first to the pixel step: a span of 10 over 500 pixels gives 0.02 per pixel, so two
  // decimals. When the curve has a sample, the key is shifted by offset into demo time for
  // snapAuthoredTime, with Shift as its flag, then shifted back.
  float key = pixelRounded(plotKey(p, x), (p.keyEnd - p.keyStart) / p.width);
  if (p.timed) key = snapAuthoredTime(key + p.offset, ImGui::GetIO().KeyShift) - p.offset;
  return key;
}

void dragHandle(const CurveEntry& e, const CurvePlot& p, bool held) {
  HandleDrag& drag = panel.drag;
  ImVec2 mouse = ImGui::GetIO().MousePos;
  const Curve& was = drag.asRead;
  // The drag simply ends when its key lies past the stored curve's points.
  if (drag.key >= was.points.size()) {
    drag.active = false;
    return;
  }
  // Once the pointer has gone more than timeDeadZone sideways from the grab, timeMoves stays set
  // for the rest of the drag; until then the key keeps its as-read time exactly.
  if (std::fabs(mouse.x - drag.grabX) > timeDeadZone) drag.timeMoves = true;
  float time = drag.timeMoves ? clampKeyTime(was, drag.key, draggedTime(p, mouse.x)) : was.keys[drag.key].key;
  // By how far the pointer moved, so that a drag sideways keeps the value exactly.
  Vector3 point = was.points[drag.key];
  float value = coordinate(point, drag.coordinate);
  if (mouse.y != drag.grabY) {
    // Example: a span of 2 over 200 pixels, a value of 1.5 and the pointer 41 pixels higher give
    // 1.5 + 0.41, rounded at 0.01 per pixel to 1.91. With no vertical motion the as-read value is
    // kept unrounded.
    value = pixelRounded(value + plotValue(p, mouse.y) - plotValue(p, drag.grabY), (p.high - p.low) / p.height);
  }
  setCoordinate(point, drag.coordinate, value);
  // While held, only the loaded curves change; nothing is written before release.
  setLoadedKey(e.file, drag.key, time, point);
  if (held) return;
  drag.active = false;
  // A release that leaves both the time and the dragged coordinate as read writes nothing.
  if (time == was.keys[drag.key].key && coordinate(point, drag.coordinate) == coordinate(was.points[drag.key], drag.coordinate)) {
    return;
  }
  // A default CurveEdit is a setKey carrying the whole point, with only the dragged coordinate
  // changed.
  CurveEdit edit;
  edit.index = drag.key;
  edit.time = time;
  edit.point = point;
  // When nothing was written, including a file changed since the press, every loaded curve from
  // the file goes back to the as-read key.
  if (!writeCurveEdit(e.file, was, edit)) setLoadedKey(e.file, drag.key, was.keys[drag.key].key, was.points[drag.key]);
}

void plotMouse(const CurveEntry& e, const CurvePlot& p, bool hovered, bool held) {
  ImGuiIO& io = ImGui::GetIO();
  size_t key = 0;
  int c = 0;
  // The hit radius is 3 pixels past the drawn one.
  bool onHandle = curveHandleAt(p, *e.curve, io.MousePos.x, io.MousePos.y, handleRadius + 3.0f, &key, &c);
  // A drag starts only on the frame of a left press on the plot that lands on a handle; that key
  // is selected and the curve copied as it stands.
  if (held && ImGui::IsMouseClicked(ImGuiMouseButton_Left) && onHandle) {
    panel.selectedKey = static_cast<long>(key);
    panel.drag = {true, e.file, key, c, *e.curve, io.MousePos.x, io.MousePos.y, false, p.keyStart, p.keyEnd, p.low, p.high};
  }
  // While a drag on this file runs, it takes the pointer and no tooltip is shown.
  if (panel.drag.active && panel.drag.file == e.file) {
    dragHandle(e, p, held);
  } else if (hovered && onHandle) {
    keyTooltip(e, key);
  }
}

void runEdit(const CurveEntry& e, CurveEdit::Kind kind) {
  CurveEdit edit;
  edit.kind = kind;
  // Index 0 stands in when no key is selected; the delete and tension buttons are disabled then.
  // Insert uses the curve's last sampled time, and the live curve is passed as the one read.
  edit.index = static_cast<size_t>(std::max(panel.selectedKey, 0L));
  edit.time = e.curve->sampledAt;
  // Cleared after a written delete, since the following keys' indices shift down.
  if (writeCurveEdit(e.file, *e.curve, edit) && kind == CurveEdit::deleteKey) panel.selectedKey = -1;
}

// Where the insert button and the handles stand, told to the debugger output
// whenever it changes (for tests that drive the mouse).
void tellLayout(const CurveEntry& e, const CurvePlot& p, ImVec2 insertButton) {
  char line[160];
  std::snprintf(line, sizeof line, "curve panel: %s insert at %.0f %.0f\n", e.file.c_str(),
                static_cast<double>(insertButton.x), static_cast<double>(insertButton.y));
  // The insert button's centre, then one line per shown coordinate of each key, in whole pixels.
  // The text is written only when it differs from the last text told.
  std::string text = line;
  const Curve& curve = *e.curve;
  for (size_t k = 0; k < curve.points.size(); ++k) {
    for (int c = 0; c < 3; ++c) {
      if (!p.shown[c]) continue;
      std::snprintf(line, sizeof line, "curve handle: %s key %zu %s at %.0f %.0f\n", e.file.c_str(), k,
                    coordinateNames[c], static_cast<double>(plotX(p, curve.keys[k].key)),
                    static_cast<double>(plotY(p, coordinate(curve.points[k], c))));
      text += line;
    }
  }
  if (text == panel.toldLayout) return;
  panel.toldLayout = text;
  platform::debugOutput(text);
}

// The coordinate boxes, the edit buttons and what the curve is; returns the
// insert button's centre.
ImVec2 drawButtons(const CurveEntry& e) {
  const Curve& curve = *e.curve;
  for (int c = 0; c < 3; ++c) {
    bool on = !panel.hidden[c];
    // Each box's check mark takes its line's colour.
    ImGui::PushStyleColor(ImGuiCol_CheckMark, ImGui::ColorConvertU32ToFloat4(lineColours[c]));
    if (ImGui::Checkbox(coordinateNames[c], &on)) panel.hidden[c] = !on;
    ImGui::PopStyleColor();
    ImGui::SameLine();
  }
  // Insert needs a sampled time. The button's rectangle is read right after it, before any later
  // item replaces the last item.
  ImGui::BeginDisabled(!curve.hasSample);
  if (ImGui::Button("insert at now")) runEdit(e, CurveEdit::insertKey);
  ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  ImGui::EndDisabled();
  // AllowWhenDisabled lets the reason show over the disabled insert button.
  if (!curve.hasSample && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
    ImGui::SetTooltip("the script samples this curve nowhere (curvePos, curveTan): no current time on it");
  }
  bool selected = panel.selectedKey >= 0 && static_cast<size_t>(panel.selectedKey) < curve.points.size();
  ImGui::BeginDisabled(!selected);
  ImGui::SameLine();
  if (ImGui::Button("delete key")) runEdit(e, CurveEdit::deleteKey);
  ImGui::SameLine();
  if (ImGui::Button("tension 0/1")) runEdit(e, CurveEdit::toggleTension);
  ImGui::EndDisabled();
  ImGui::SameLine();
  std::string packed;
  // When editableFile refuses the file, the label's tooltip gives its reason.
  if (!editableFile(e.file, &packed)) {
    ImGui::TextColored(ImVec4(1.0f, 0.75f, 0.35f, 1.0f), "read from the pack");
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", packed.c_str());
    ImGui::SameLine();
  }
  const char* form = curve.keyAsX ? "key as x" : curve.closed ? "closed" : "open";
  ImGui::TextDisabled("%s, %zu keys  (%s[%zu] in %s)", form, curve.points.size(), e.variable->name.c_str(), e.item,
                      e.effect->script.effectName.c_str());
  return ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
}

// Needs a non-empty entries. A file picked in the combo takes effect on the next frame, through
// selectedFile, and clears the selected key.
const CurveEntry* chooseCurve(const std::vector<CurveEntry>& entries) {
  const CurveEntry* chosen = nullptr;
  for (const CurveEntry& e : entries) {
    if (e.file == panel.selectedFile) chosen = &e;
  }
  if (!chosen) {
    chosen = &entries.front();
    panel.selectedFile = chosen->file;
    panel.selectedKey = -1;
  }
  ImGui::SetNextItemWidth(260.0f);
  if (ImGui::BeginCombo("##curve", chosen->file.c_str())) {
    for (const CurveEntry& e : entries) {
      std::string label = e.file + "  (" + e.variable->name + ")";
      if (ImGui::Selectable(label.c_str(), &e == chosen)) {
        panel.selectedFile = e.file;
        panel.selectedKey = -1;
      }
    }
    ImGui::EndCombo();
  }
  ImGui::SameLine();
  return chosen;
}

}  // namespace

float drawCurvePanel(const FrameClock& clock, StripView& strip, float total, float width, float bottom) {
  // Half of bottom, but at least 150 and never more than bottom: 800 gives 400, 200 gives 150, 100
  // gives 100.
  float height = std::min(std::max(bottom * 0.5f, 150.0f), bottom);
  ImGui::SetNextWindowPos(ImVec2(0, bottom), ImGuiCond_Always, ImVec2(0, 1));
  ImGui::SetNextWindowSize(ImVec2(width, height));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6.0f, 6.0f));
  ImGui::Begin("Curves", nullptr,
               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoTitleBar |
                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  std::vector<CurveEntry> entries = activeCurves(clock.demoTime);
  if (entries.empty()) {
    ImGui::TextDisabled("no curve is read by the sections active now");
    // Cleared so that the layout is told again when a curve next appears.
    panel.toldLayout.clear();
  } else {
    const CurveEntry& e = *chooseCurve(entries);
    // Drops a selection past the points, as after a reload with fewer keys.
    if (panel.selectedKey >= static_cast<long>(e.curve->points.size())) panel.selectedKey = -1;
    ImVec2 insertButton = drawButtons(e);
    // An empty or inverted strip becomes the whole production.
    if (strip.end <= strip.start) strip = wholeStrip(total);
    ImVec2 origin = ImGui::GetCursorScreenPos();
    ImVec2 avail = ImGui::GetContentRegionAvail();
    CurvePlot p = layOutCurvePlot(*e.curve, strip, clock.demoTime, panel.hidden, origin.x, origin.y, avail.x, std::max(avail.y, 40.0f));
    const HandleDrag& drag = panel.drag;
    // The spans held since the grab, so that refitting to the moving values does not rescale the
    // plot under the pointer while it is measured from grabY.
    if (drag.active && drag.file == e.file) {
      p.keyStart = drag.keyStart, p.keyEnd = drag.keyEnd, p.low = drag.low, p.high = drag.high;
    }
    // The invisible button takes the plot's clicks, so held means a press begun on the plot.
    ImGui::InvisibleButton("##plot", ImVec2(p.width, p.height));
    bool hovered = ImGui::IsItemHovered(), held = ImGui::IsItemActive();
    ImGuiIO& io = ImGui::GetIO();
    // Only a key-as-x curve zooms, about the pointer's demo time (its key plus offset) on the
    // shared strip.
    if (e.curve->keyAsX && hovered && io.MouseWheel != 0.0f) {
      zoomStrip(strip, plotKey(p, io.MousePos.x) + p.offset, io.MouseWheel, total);
    }
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(ImVec2(p.left, p.top), ImVec2(p.left + p.width, p.top + p.height), IM_COL32(0, 0, 0, 120));
    float zero = plotY(p, 0.0f);
    // The zero line is drawn only when it falls strictly inside the plot.
    if (zero > p.top && zero < p.top + p.height) {
      draw->AddLine(ImVec2(p.left, zero), ImVec2(p.left + p.width, zero), IM_COL32(255, 255, 255, 50));
    }
    draw->PushClipRect(ImVec2(p.left, p.top), ImVec2(p.left + p.width, p.top + p.height), true);
    drawLines(draw, p, *e.curve);
    drawHandles(draw, p, *e.curve);
    drawNow(draw, p, *e.curve);
    draw->PopClipRect();
    // Mouse handling follows the drawing, so a drag's change shows on the next frame.
    plotMouse(e, p, hovered, held);
    tellLayout(e, p, insertButton);
  }
  ImGui::End();
  ImGui::PopStyleVar();
  return bottom - height;
}
