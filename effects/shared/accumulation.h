// Sub-frame accumulation: an effect renders its scene several times per frame
// at slightly later times, keeps each rendering in a ring of textures
// ("meshiAccum0", "meshiAccum1", ...) shared by every accumulating class, and
// blends the whole ring over the frame: a motion trail as long as the ring.
#pragma once

#include <cstdint>
#include <string>

#include "render/math.h"

class Effect;
struct ScriptContext;

// Sub-frame k of n is drawn at t + span k / n, and the script sees a time step of span.
constexpr float subFrameSpan = 0.05f;

// One per accumulating class, program-wide: the slot written last (-1 before the first).
struct AccumulationRing {
  int32_t position = -1;
};

// The ring is at most this many bytes of target-sized RGBA textures.
constexpr int64_t accumulationRingBytes = int64_t{512} << 20;
// The largest "accumNum" the ring's memory allows at the target size.
int32_t largestAccumulationRing();

// After the set-up run: reads "accumNum" and makes the ring's textures (a name
// that exists already is reused). A count below 1 or above
// largestAccumulationRing ends the run with a message naming the effect's file.
int32_t createAccumulationRing(const ScriptContext& script);

std::string accumulationSlotName(int32_t slot);  // "meshiAccum<slot>"

// The next slot, wrapping to 0 at size (also from a position another
// instance's larger ring left).
int32_t advanceAccumulationRing(AccumulationRing& ring, int32_t size);

// t + span k / n.
float subFrameTime(float time, int32_t k, int32_t count);

enum class RingTint {
  plain,         // slot i: (1, 1, 1, 1 / N): the average
  orangeToBlue,  // slot i: (1 - f, 0.5, f, 2 / N) with f = i / (N - 1), 0 when N = 1
};
Vector4 ringSlotColour(RingTint tint, int32_t slot, int32_t size);

// --- The frame's passes ---------------------------------------------------------

struct SubFrame {
  int32_t index = 0;  // k
  float time = 0.0f;  // t_k
  int32_t slot = 0;   // the ring slot it is copied into
};

// Clears to clearColour, advances the ring, and runs the script for
// sub-frame k: "time" t_k, "timeStep" span, "frame" + 1.
SubFrame beginSubFrame(Effect& effect, AccumulationRing& ring, int32_t ringSize, float time, int32_t k,
                       int32_t count, const float clearColour[4]);
// Copies the frame buffer into the sub-frame's slot.
void endSubFrame(const SubFrame& sub);

// The whole loop: for k = 0 .. count - 1, begin, drawScene(sub), end.
template <typename DrawScene>
void accumulateSubFrames(Effect& effect, AccumulationRing& ring, int32_t ringSize, float time, int32_t count,
                         const float clearColour[4], DrawScene&& drawScene) {
  for (int32_t k = 0; k < count; ++k) {
    SubFrame sub = beginSubFrame(effect, ring, ringSize, time, k, count, clearColour);
    drawScene(sub);
    endSubFrame(sub);
  }
}

// "twistAxis", "twistPow", "twistY", "twistTimeY", "twistMulY", "twistX",
// "twistTimeX", "twistMulX": the accumulating mesh effects read them every
// sub-frame (so they must exist) and change nothing with them.
void readUnusedTwistVariables(const ScriptContext& script);

// Where the ring is blended: the current frame buffer, or the 16-bit one.
enum class RingTarget { frame, hdr };

// Blends slots 0 .. size - 1 (GL_SRC_ALPHA, GL_ONE) as full-screen quads with
// ringSlotColour, after identity matrices, texturing on and depth test off.
// clearFirst clears the destination to (0, 0, 0, 0) first. With RingTarget::hdr
// the 16-bit buffer receives the blend and then replaces the frame (the frame
// is cleared first when clearFrame is set).
struct RingComposite {
  RingTint tint = RingTint::plain;
  RingTarget target = RingTarget::frame;
  bool clearFirst = false;
  bool clearFrame = false;
};
void compositeAccumulationRing(int32_t size, const RingComposite& how);
