/*
 * Owns the single RenderFrame handed out through renderFrame and mutableRenderFrame, sizes its
 * off-screen targets from the window size, and builds the HDR and LDR framebuffer targets.
 * setFrameSize must run before createOffscreenTargets, since each target copies the target width
 * and height when it is created, and the entry points in gpuEntryPoints must already be loaded.
 */
#include <cstdio>

#include "render/gpu_internal.h"
#include "render/targets.h"
#include "render/targets_internal.h"
#include "render/viewport.h"
#include "runtime/files/fatal.h"

namespace {

RenderFrame frame;

void createOffscreenTarget(RenderTarget& target, GLint colourFormat, const char* targetName) {
  target.width = frame.targetWidth;
  target.height = frame.targetHeight;
  gpuEntryPoints.glGenFramebuffersEXT(1, &target.framebuffer);
  // The attach calls below act on the bound framebuffer, so binding has to come first.
  bindRenderTarget(target);

  gpuEntryPoints.glGenRenderbuffersEXT(1, &target.depthBuffer);
  gpuEntryPoints.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, target.depthBuffer);
  gpuEntryPoints.glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, target.width, target.height);
  gpuEntryPoints.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                              target.depthBuffer);

  glGenTextures(1, &target.colourTexture);
  glBindTexture(GL_TEXTURE_2D, target.colourTexture);
  // No mipmaps are made, so GL's default mipmapping minification filter would leave the texture
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // A null pointer only reserves storage; the contents start undefined.
  glTexImage2D(GL_TEXTURE_2D, 0, colourFormat, target.width, target.height, 0, GL_RGBA, GL_FLOAT, nullptr);
  // Unbinding keeps later texture calls from altering this target's colour texture.
  glBindTexture(GL_TEXTURE_2D, 0);
  gpuEntryPoints.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                                           target.colourTexture, 0);

  checkFramebufferStatus(gpuEntryPoints.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), targetName);
  unbindRenderTarget();
}

}  // namespace

const RenderFrame& renderFrame() { return frame; }
RenderFrame& mutableRenderFrame() { return frame; }

void setFrameSize(int width, int height) {
  frame.width = width;
  frame.height = height;
  frame.targetWidth = largestPowerOfTwoAtMost(width);
  frame.targetHeight = largestPowerOfTwoAtMost(height);
}

void checkFramebufferStatus(GLenum status, const char* targetName) {
  // An unsupported format is fatal; any other status except complete only prints a warning with
  // the status in hex, and the program goes on with that target.
  if (status == GL_FRAMEBUFFER_UNSUPPORTED_EXT) {
    // Both framebuffers are checked with the same text.
    fatalError("ERROR", "GL framebuffer format GL_RGBA16f unsupported, sorry. Quit.", -1);
  }
  if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
    std::fprintf(stderr, "off-screen framebuffer %s is incomplete (status 0x%04x); what is drawn through it is lost\n",
                 targetName, static_cast<unsigned>(status));
  }
}

void bindRenderTarget(const RenderTarget& target) {
  gpuEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, target.framebuffer);
}

void unbindRenderTarget() { gpuEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0); }

void createOffscreenTargets() {
  // The HDR target gets half-float colour, and the LDR target gets 8-bit RGBA.
  createOffscreenTarget(frame.hdrTarget, GL_RGBA16F_ARB, "hdrTarget");
  createOffscreenTarget(frame.ldrTarget, GL_RGBA, "ldrTarget");
}
