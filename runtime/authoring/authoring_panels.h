// The authors' panels on Dear ImGui, over the finished picture: the state
// line with the reload problems (F1), the timing panel (F2), the timeline
// strip (F3) and the variable watch (F4). Plain functions over the engine's
// records; the strip's only effect is a time request (requestTimeJump).
#pragma once

#include <string>
#include <vector>

#include "runtime/authoring/authoring.h"
#include "runtime/authoring/authoring_view.h"
#include "runtime/frame_clock.h"

// After the window opens; false when the panels cannot start (then nothing is drawn).
bool startAuthoringPanels();
void stopAuthoringPanels();

// One frame of every panel shown. total is the production's length in seconds.
void drawAuthoringPanels(const AuthoringState& state, AuthoringSession& session, const FrameClock& clock,
                         const std::string& stateLine, float total);
