/*
 * Does the GL work of sub-frame accumulation. At set-up it sizes the ring and makes one texture
 * per slot. For each sub-frame it clears, advances the ring, runs the script at the sub-frame's
 * time, and later copies the frame into that slot. At the end it blends every slot with its tint,
 * either over the current frame or into the 16-bit target, which then replaces the frame.
 * compositeAccumulationRing blends whatever the slots hold, including renderings from earlier
 * frames.
 */
#include "effects/shared/accumulation.h"

#include <GL/gl.h>

#include "effects/shared/picture_pass.h"
#include "effects/shared/script_run.h"
#include "render/camera.h"
#include "render/targets.h"
#include "runtime/files/fatal.h"
#include "script/script.h"

// The 64-bit product avoids overflow. At 1920 x 1080 a slot is 8,294,400 bytes, and 536,870,912 /
// 8,294,400 gives 64 slots. A zero size still allows 1.
int32_t largestAccumulationRing() {
  int64_t slotBytes = int64_t{renderFrame().targetWidth} * int64_t{renderFrame().targetHeight} * 4;
  if (slotBytes <= 0) return 1;
  int64_t slots = accumulationRingBytes / slotBytes;
  return slots < 1 ? 1 : static_cast<int32_t>(slots > INT32_MAX ? INT32_MAX : slots);
}

int32_t createAccumulationRing(const ScriptContext& script) {
  int32_t size = 0;
  getInt(script, "accumNum", &size);
  int32_t largest = largestAccumulationRing();
  // Checked before any texture is made, so an out-of-range count allocates nothing.
  if (size < 1 || size > largest) {
    fatalError("RUNTIME EFFECT ERROR",
               "accumNum " + std::to_string(size) + " is outside 1 .. " + std::to_string(largest) +
                   " (the ring of " + std::to_string(renderFrame().targetWidth) + " x " + std::to_string(renderFrame().targetHeight) +
                   " pictures must fit in memory)\n\n from\n " + script.effectName + "\n\n",
               -1);
  }
  for (int32_t slot = 0; slot < size; ++slot) {
    // glGetError also catches a driver out-of-memory after makeTexture reported success.
    if (!makeTexture(false, 0, accumulationSlotName(slot), 0, nullptr, GL_RGBA) || glGetError() == GL_OUT_OF_MEMORY) {
      fatalError("RUNTIME EFFECT ERROR",
                 "accumNum " + std::to_string(size) + ": the driver could not make " + accumulationSlotName(slot) +
                     "\n\n from\n " + script.effectName + "\n\n",
                 -1);
    }
  }
  return size;
}

SubFrame beginSubFrame(Effect& effect, AccumulationRing& ring, int32_t ringSize, float time, int32_t k,
                       int32_t count, const float clearColour[4]) {
  glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SubFrame sub;
  sub.index = k;
  sub.slot = advanceAccumulationRing(ring, ringSize);
  // For example, at time 10 with 4 sub-frames, k = 2 gives 10 + 0.05 x 2 / 4 = 10.025. The script
  // runs after the clear, so the scene it sets up is at that time.
  sub.time = subFrameTime(time, k, count);
  runEffectScript(effect, sub.time, subFrameSpan);
  return sub;
}

void endSubFrame(const SubFrame& sub) { copyToTexture(accumulationSlotName(sub.slot), 0, 0); }

void compositeAccumulationRing(int32_t size, const RingComposite& how) {
  bool hdr = how.target == RingTarget::hdr;
  if (hdr) beginOffscreenPass(renderFrame().hdrTarget);
  glEnable(GL_BLEND);
  // With the plain tint each slot's alpha is 1 / N, so N slots sum to their average: with N = 4,
  // each slot adds a quarter of its colour.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);  // frame += slot colour * slot alpha
  if (how.clearFirst) {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  resetMatrices();
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  for (int32_t slot = 0; slot < size; ++slot) {
    Texture* texture = findTexture(accumulationSlotName(slot));
    // A missing slot is skipped, and its share of the sum is lost.
    if (!texture) continue;
    Vector4 colour = ringSlotColour(how.tint, slot, size);
    glColor4f(colour.x, colour.y, colour.z, colour.w);
    glBindTexture(GL_TEXTURE_2D, texture->id);
    drawViewportQuad(QuadTexCoords::upright);
  }
  // When blending over the frame, the blend happened in place and nothing more is needed.
  if (!hdr) return;

  endOffscreenPass();
  if (how.clearFrame) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  resetMatrices();
  glEnable(GL_TEXTURE_2D);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  // The 16-bit target's colour texture is drawn unblended, so it replaces whatever the frame
  // holds.
  glBindTexture(GL_TEXTURE_2D, renderFrame().hdrTarget.colourTexture);
  drawViewportQuad(QuadTexCoords::upright);
}

void readUnusedTwistVariables(const ScriptContext& script) {
  const char* const names[] = {"twistAxis", "twistPow", "twistY",     "twistTimeY",
                               "twistMulY", "twistX",   "twistTimeX", "twistMulX"};
  // Each read only requires the variable to exist; the value is discarded.
  for (const char* name : names) readFloat(script, name);
}
