// The frame bracket: every picture the program makes (a play's frame, a
// capture's, the check's and the preflight's) starts with beginFrame, has the
// effects draw into the power-of-two region, and ends with endFrame.
#pragma once

#include "render/viewport.h"

// Viewport (0, 0, targetWidth, targetHeight); colour and depth cleared to black.
void beginFrame();

// Resets the matrices, copies the frame into "screen" (unless it holds it
// already), clears the window and draws "screen" in the letterbox viewport.
void endFrame(int windowWidth, int windowHeight, const Viewport& letterbox);
