/*
 * Helpers that the render tests share on one GL context. openGl opens a window and sets up the GPU
 * once per process, and it keeps the debug transcript of that first setup for every later caller.
 * A canvas pairs an RGBA texture with an EXT framebuffer object and stays bound for drawing until
 * unbindCanvas is called; readRgba and readPixel read back whichever framebuffer is bound.
 * makeTestTexture, bindUnit and the env setters prepare the inputs for a program drawn with
 * drawViewportQuad under loadIdentityMatrices, and pixelNear compares the result in steps of
 * 1/255. Every helper that calls through gpuEntryPoints needs openGl to have run first.
 */
#include "tests/render/gl_fixture.h"

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"
#include "render/gpu.h"
#include "render/gpu_internal.h"
#include "render/targets.h"

// QUORIN_DEBUG is set only while body runs, so its debug lines reach the captured stderr; it is
// removed afterwards even if it was set before the call.
std::string captureDebugOutput(const std::function<void()>& body) {
  setenv("QUORIN_DEBUG", "1", 1);
  testing::internal::CaptureStderr();
  body();
  std::string output = testing::internal::GetCapturedStderr();
  unsetenv("QUORIN_DEBUG");
  return output;
}

// Later calls return the first call's transcript unchanged, so a test can compare it no matter
// which test opened the context.
const std::string& openGl() {
  static std::string transcript;
  static bool open = false;
  if (open) return transcript;
  open = true;
  // The frame size of 64 x 32 is set before the window opens; endShadowPass later restores the
  // viewport to it.
  setFrameSize(64, 32);
  platform::WindowRequest request{testWindowWidth, testWindowHeight, false, false, "render test"};
  if (platform::openWindow(request) != platform::WindowResult::ok) {
    std::fprintf(stderr, "no GL context for the render tests\n");
    // No render test can run without a context, so the process stops here.
    std::abort();
  }
  transcript = captureDebugOutput([] { initGpu(); });
  return transcript;
}

Canvas makeCanvas(int width, int height) {
  Canvas canvas;
  canvas.width = width;
  canvas.height = height;
  GLint bound = 0;  // the caller's texture on unit 0 stays bound
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glGenTextures(1, &canvas.texture);
  glBindTexture(GL_TEXTURE_2D, canvas.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // No data is uploaded here; the clear at the end gives the canvas transparent black.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  gpuEntryPoints.glGenFramebuffersEXT(1, &canvas.framebuffer);
  gpuEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, canvas.framebuffer);
  gpuEntryPoints.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                                           canvas.texture, 0);
  // The canvas is left bound with its viewport set, so the caller's next draw lands in it.
  bindCanvas(canvas);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  return canvas;
}

void bindCanvas(const Canvas& canvas) {
  gpuEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, canvas.framebuffer);
  glViewport(0, 0, canvas.width, canvas.height);
}

void unbindCanvas() { gpuEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0); }

void releaseCanvas(Canvas& canvas) {
  unbindCanvas();
  // Looked up once through platform::glProcAddress and kept in a function-local static.
  static auto deleteFramebuffers =
      reinterpret_cast<PFNGLDELETEFRAMEBUFFERSEXTPROC>(platform::glProcAddress("glDeleteFramebuffersEXT"));
  deleteFramebuffers(1, &canvas.framebuffer);
  glDeleteTextures(1, &canvas.texture);
  canvas = Canvas{};
}

std::vector<uint8_t> readRgba(int x, int y, int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  // Alignment 1 packs each row into exactly width * 4 bytes, which matches the vector's size; the
  // rows come from the bottom up, as GL reads them.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

V4 readPixel(int x, int y) {
  std::vector<uint8_t> p = readRgba(x, y, 1, 1);
  // Each byte becomes a value from 0 to 1, so 255 reads back as exactly 1.
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// The new texture is left bound on the current unit and repeats in both directions; unpack
// alignment 1 accepts rows whose length is not a multiple of 4 bytes.
GLuint makeTestTexture(const Image& image, GLint filter) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.rgba.data());
  return id;
}

void bindUnit(int unit, GLuint texture) {
  selectTextureUnit(unit);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Unit 0 is selected again so that later binds, such as the one in makeTestTexture, land on it.
  selectTextureUnit(0);
}

void loadIdentityMatrices() {
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  // Ends in modelview mode, the mode that later matrix calls expect.
  glLoadIdentity();
}

// Under identity matrices the corners at ±1 cover the whole viewport; the vertices run
// counter-clockwise and texture coordinate (0, 0) sits at the bottom left.
void drawViewportQuad(float z) {
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex3f(-1, -1, z);
  glTexCoord2f(1, 0);
  glVertex3f(1, -1, z);
  glTexCoord2f(1, 1);
  glVertex3f(1, 1, z);
  glTexCoord2f(0, 1);
  glVertex3f(-1, 1, z);
  glEnd();
}

void setFragmentEnv(int index, V4 value) {
  setFragmentParameter(index, value.x, value.y, value.z, value.w);
}

void setVertexEnv(int index, V4 value) {
  setVertexParameter(index, value.x, value.y, value.z, value.w);
}

// toleranceSteps is counted in 255ths, so 2 lets each channel be off by two byte levels; the first
// channel out of range fails and prints both pixels in full.
testing::AssertionResult pixelNear(const V4& actual, const V4& expected, float toleranceSteps, int x, int y) {
  const float a[4] = {actual.x, actual.y, actual.z, actual.w};
  const float e[4] = {expected.x, expected.y, expected.z, expected.w};
  for (int i = 0; i < 4; ++i) {
    if (std::fabs(a[i] - e[i]) * 255.0f > toleranceSteps) {
      return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") channel " << "rgba"[i] << ": got "
                                         << a[i] * 255.0f << "/255, expected " << e[i] * 255.0f << "/255 (got "
                                         << actual.x << " " << actual.y << " " << actual.z << " " << actual.w
                                         << ", expected " << expected.x << " " << expected.y << " " << expected.z
                                         << " " << expected.w << ")";
    }
  }
  return testing::AssertionSuccess();
}
