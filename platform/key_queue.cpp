/*
 * Keeps key presses in a fixed ring, oldest first; when it is full, each new press drops the
 * oldest.
 */
#include "platform/key_queue.h"

namespace platform {

void pushKeyPress(KeyQueue& queue, const KeyPress& press) {
  if (queue.count == KeyQueue::capacity) {
    queue.first = (queue.first + 1) % KeyQueue::capacity;
    --queue.count;
  }
  // The slot just past the newest press: first 60 and count 10 give slot 6.
  queue.presses[(queue.first + queue.count) % KeyQueue::capacity] = press;
  ++queue.count;
}

bool popKeyPress(KeyQueue& queue, KeyPress* press) {
  if (queue.count == 0) return false;
  *press = queue.presses[queue.first];
  queue.first = (queue.first + 1) % KeyQueue::capacity;
  --queue.count;
  return true;
}

}  // namespace platform
