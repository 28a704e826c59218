// Full-screen picture passes: the quad over the viewport, drawing into an
// off-screen framebuffer, and the source-picture rule of the post effects.
#pragma once

#include <GL/gl.h>

#include <string>

struct RenderTarget;

// Which way a picture's texture coordinates run over the viewport quad.
enum class QuadTexCoords {
  upright,  // (0, 0) (1, 0) (1, 1) (0, 1): the picture as it is
  flipped,  // (0, 1) (1, 1) (1, 0) (0, 0): upside down
};

// One GL_QUADS quad with corners (-1, -1), (1, -1), (1, 1), (-1, 1) at z = 0,
// in that order, with the given texture coordinates and the current colour.
// With identity matrices it covers the viewport. Binds nothing.
void drawViewportQuad(QuadTexCoords texCoords);

// Binds target's framebuffer, saves the viewport (glPushAttrib of
// GL_VIEWPORT_BIT) and sets it to the target's size.
void beginOffscreenPass(const RenderTarget& target);
// Restores the viewport and binds the window's framebuffer (0) again.
void endOffscreenPass();

// An empty name or "screen" names the frame drawn so far.
bool isFramePicture(const std::string& name);
// The source picture of a post effect, bound on the active unit with filter
// GL_LINEAR: for the frame (isFramePicture), the frame is first copied into
// "screen" at the target size (unless "screen" holds it already, as after an
// effect whose "textureOut" is "screen": so call it before the effect draws)
// and "screen" is bound with frameWrap; any
// other name is bound with namedWrap (an unknown name keeps what the unit
// had). Returns the registry name of the source: "screen" or the name.
std::string bindSourcePicture(const std::string& name, GLint frameWrap, GLint namedWrap);
