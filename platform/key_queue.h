// Key presses in the order they arrived, so that typing between two frames
// loses none: the window-system events fill the queue, the typing scan
// empties it. No SDL here.
#pragma once

namespace platform {

struct KeyPress {
  int virtualKey = 0;  // Windows virtual-key code (vkeys.h)
  bool shift = false;  // a Shift key was down when it was pressed
};

// A ring of the latest presses; when it is full the oldest press gives way.
struct KeyQueue {
  static constexpr int capacity = 64;
  KeyPress presses[capacity];
  int first = 0;
  int count = 0;
};

void pushKeyPress(KeyQueue& queue, const KeyPress& press);
// The oldest press, removed; false when the queue is empty.
bool popKeyPress(KeyQueue& queue, KeyPress* press);

// The demo window's queue: presses since the last call, oldest first (key
// auto-repeat is not queued). False when none is left.
bool nextKeyPress(KeyPress* press);

}  // namespace platform
