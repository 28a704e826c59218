// The comments.txt reader over arbitrary bytes, and the overlay's visibility
// test over the times it reads.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "runtime/authoring/comments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<Comment> comments;
  parseComments(DataBuffer(data, data + size), comments);
  for (const Comment& c : comments) {
    if (c.text.size() > maxCommentLength) std::abort();
    for (float t : {0.0f, c.time, c.time + 1.0f, 296.0f}) commentVisible(c, t);
  }
  return 0;
}
