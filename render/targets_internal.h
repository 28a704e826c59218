// Pieces of the render targets that tests reach directly.
#pragma once

#include <GL/gl.h>

#include "render/targets.h"

// The start-up check of one off-screen framebuffer's status: an unsupported
// format ends the run with the format message; any other incomplete status
// is told on stderr and the run goes on.
void checkFramebufferStatus(GLenum status, const char* targetName);

// The frame record itself, for tests that set one field alone.
RenderFrame& mutableRenderFrame();
