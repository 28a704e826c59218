// Named textures and render targets: every texture the program makes is
// entered under a name, and effects pass pictures to each other only through
// these names. Also the two off-screen framebuffers and the frame's way to
// the window through "screen".
#pragma once

#include <GL/gl.h>

#include <string>

struct Texture {
  std::string name;  // compared byte for byte, case-sensitive
  GLuint id = 0;
  std::string source;  // what a picture was made from (pictures.h); empty for any other
};

// An off-screen framebuffer with its own colour texture and depth buffer.
struct RenderTarget {
  GLuint framebuffer = 0;
  GLuint colourTexture = 0;  // not in the registry; bound by GL name
  GLuint depthBuffer = 0;
  int width = 0;
  int height = 0;
};

// The frame every effect draws: its size and the two off-screen framebuffers.
struct RenderFrame {
  int width = 0;   // the picture size the run asked for
  int height = 0;
  // The largest powers of two not above width and height: the size of every
  // full-frame render target and of the region effects draw in.
  int targetWidth = 0;
  int targetHeight = 0;
  RenderTarget hdrTarget;  // 16-bit float colour
  RenderTarget ldrTarget;  // 8-bit colour
};

const RenderFrame& renderFrame();

// The play sets the picture size before any target is made.
void setFrameSize(int width, int height);

// The first entry with that name, or null.
Texture* findTexture(const std::string& name);

// The entry for name, made if it is new: an existing name returns its entry
// unchanged, whatever the other arguments say. Width 0 means the target size
// (height ignored); otherwise height 0 means square. Without pixels the
// texture starts zeroed (a depth texture starts undefined); with pixels (4
// bytes each) they are uploaded, through the height-to-normal conversion
// when normalMap is set. Wrap GL_REPEAT, filters GL_LINEAR, no mipmaps.
// A size the driver cannot make (negative, or above its largest texture)
// makes nothing: the result is null and the name stays unknown.
Texture* makeTexture(bool normalMap, int width, const std::string& name, int height, const unsigned char* pixels,
                     GLenum format);

// Binds the named texture on the active unit and sets its wrap and filter.
// An unknown name does nothing: the unit keeps what it had.
void setTextureParameters(const std::string& name, GLint wrap, GLint filter);

// Copies the lower-left width x height of the read framebuffer into the
// named texture; width 0 means the target size. Unknown names do nothing.
void copyToTexture(const std::string& name, int width, int height);

// Whether "screen" holds the frame as it stands: a copy of the whole frame
// from the window into "screen" says so, forgetFrameInScreen (called by
// whatever may have drawn: the frame's clear, a full-target quad, the end of
// an effect's render) says no more. Spares copying an unchanged frame again.
bool frameInScreen();
void forgetFrameInScreen();

// One quad from (-1, -1) to (1, 1) with the named texture; with identity
// matrices it covers the viewport. Unknown names draw nothing.
void drawTextureFullscreen(const std::string& name);

// "screen", "back" (target size), "glow" (256 x 256) and "shadowmap0".."3"
// (targetHeight square, depth).
void createStandardTargets();

// hdrTarget, then ldrTarget. A framebuffer the driver refuses ends the run.
void createOffscreenTargets();

// Binds target's framebuffer; drawing and reading go to it. The viewport is
// left as it was.
void bindRenderTarget(const RenderTarget& target);
// Binds the window's framebuffer (0) again.
void unbindRenderTarget();

// Deletes every registry texture and empties the registry.
void deleteAllTextures();

// A reload's new production makes its textures beside the running one's:
// parkTextures moves every entry aside (alive, but no longer found by name)
// and leaves the registry empty; then either deleteParkedTextures (the new
// production stays) or restoreParkedTextures (its textures are deleted and
// the parked ones come back).
// A texture both hold (keepParkedTexture) is deleted by neither.
void parkTextures();
void deleteParkedTextures();
void restoreParkedTextures();
// The parked entry of that name made from that source, entered again with
// its wrap and filters as made; null when there is none (or source is empty).
Texture* keepParkedTexture(const std::string& name, const std::string& source);
