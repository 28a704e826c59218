#include <gtest/gtest.h>

#include "platform/key_queue.h"

namespace {

// Presses come out in the order they went in; a full queue gives up its oldest.
TEST(KeyQueue, OrderAndOverflow) {
  platform::KeyQueue queue;
  platform::KeyPress press;
  EXPECT_FALSE(platform::popKeyPress(queue, &press));
  const int total = platform::KeyQueue::capacity + 3;
  for (int i = 0; i < total; ++i) platform::pushKeyPress(queue, {i + 1, i % 2 == 0});
  for (int i = 3; i < total; ++i) {
    ASSERT_TRUE(platform::popKeyPress(queue, &press));
    EXPECT_EQ(press.virtualKey, i + 1);
    EXPECT_EQ(press.shift, i % 2 == 0);
  }
  EXPECT_FALSE(platform::popKeyPress(queue, &press));
  platform::pushKeyPress(queue, {7, false});
  ASSERT_TRUE(platform::popKeyPress(queue, &press));
  EXPECT_EQ(press.virtualKey, 7);
}

}  // namespace
