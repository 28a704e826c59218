// The accumulation ring's bookkeeping: slot names, order, sub-frame times and
// blend colours, without GL (the GL passes are in accumulation.cpp).
#include <cstdio>

#include "effects/shared/accumulation.h"

std::string accumulationSlotName(int32_t slot) {
  char name[32];
  std::snprintf(name, sizeof name, "meshiAccum%d", static_cast<int>(slot));
  return name;
}

int32_t advanceAccumulationRing(AccumulationRing& ring, int32_t size) {
  ++ring.position;
  if (ring.position >= size || ring.position < 0) ring.position = 0;
  return ring.position;
}

float subFrameTime(float time, int32_t k, int32_t count) {
  return time + subFrameSpan * static_cast<float>(k) / static_cast<float>(count);
}

Vector4 ringSlotColour(RingTint tint, int32_t slot, int32_t size) {
  float n = static_cast<float>(size);
  if (tint == RingTint::plain) return {1.0f, 1.0f, 1.0f, 1.0f / n};
  float f = size > 1 ? static_cast<float>(slot) / (n - 1.0f) : 0.0f;
  return {1.0f - f, 0.5f, f, 2.0f / n};
}
