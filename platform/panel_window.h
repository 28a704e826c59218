// Dear ImGui panels drawn over the demo window's picture (the authors' views).
// The ImGui context lives here with its SDL and OpenGL backends; callers draw
// with plain ImGui calls between beginPanelFrame and endPanelFrame. Mouse,
// wheel and keys reach the panels through pumpEvents.
#pragma once

namespace platform {

// After openWindow: the context, its backends and the panels' font. False
// (nothing started) when a backend cannot start.
bool startPanels();
void stopPanels();
// Around the frame's panel calls, after the picture and before swapBuffers.
void beginPanelFrame();
void endPanelFrame();
// A panel's text box has the keyboard: keys are typed there, not acted on.
bool panelsWantKeyboard();

}  // namespace platform
