// The free camera (F7): flown over the running production in place of the
// sections' cameras, and written back (F8) as the camera of the section that
// places it: keys at the current time in the curves its position and look-at
// point are read from, or its plain values.
#pragma once

struct FrameClock;

// One frame, inside the panels' frame: starts from the camera as the sections
// left it when flying begins, steers it, and hands the sections' camera back
// when it ends. bottom is where the panels above the picture end.
void runFreeCamera(bool flying, const FrameClock& clock, float bottom);
