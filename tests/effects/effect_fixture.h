// A headless window for effect tests (512 x 288, so the render targets are
// 512 x 256), effects loaded from script text, and pictures read back.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "effects/framework/effects.h"
#include "platform/platform.h"
#include "render/camera.h"
#include "render/gpu.h"
#include "render/targets.h"
#include "runtime/music/music.h"
#include "tests/support/temp_dir.h"

// 0..255 per channel.
using Rgba = std::array<int, 4>;

class EffectTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static bool open = false;
    if (open) return;
    setFrameSize(512, 288);
    platform::WindowRequest request{512, 288, false, false, "effect tests"};
    ASSERT_EQ(platform::openWindow(request), platform::WindowResult::ok);
    initGpu();
    createStandardTargets();
    createOffscreenTargets();
    open = true;
  }
  void SetUp() override {
    setFrameSize(512, 288);
    writeTextFile("datapack.dat", "");  // missing glyph files are then quiet
    effects.timeline.clear();
    setMusicEnabled(false);
    glViewport(0, 0, renderFrame().targetWidth, renderFrame().targetHeight);
  }

  ScopedTempDir dir;
};

// The description text (its first line the "code") as the one section of a
// timeline, loaded; extra is added to the section's line ("out = x").
inline Effect& loadOne(const std::string& description, const std::string& extra = "") {
  effects.timeline.clear();
  writeTextFile("fx/effect.txt", description);
  writeTextFile("timeline.txt", "name = fx/effect.txt start = 0 end = 100 " + extra + "\n");
  loadEffects("timeline.txt");
  EXPECT_EQ(effects.timeline.size(), 1u);
  return *effects.timeline.at(0);
}

// Pixel (x, y) from the lower left of the read framebuffer.
inline Rgba framePixel(int x, int y) {
  uint8_t p[4] = {};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2], p[3]};
}

// Texel (x, y) of a registry texture of the target size.
inline Rgba texturePixel(const std::string& name, int x, int y) {
  std::vector<uint8_t> rgba(static_cast<size_t>(renderFrame().targetWidth * renderFrame().targetHeight * 4));
  glBindTexture(GL_TEXTURE_2D, findTexture(name)->id);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  size_t at = (static_cast<size_t>(y) * static_cast<size_t>(renderFrame().targetWidth) + static_cast<size_t>(x)) * 4;
  return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

// A width x height texture under name, every texel from texel(x, y). The
// registry keeps a name's first texture for the whole test program, so each
// picture needs a name of its own.
template <typename F>
void makePicture(const std::string& name, int width, int height, F texel) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Rgba c = texel(x, y);
      for (int k = 0; k < 4; ++k) pixels[static_cast<size_t>((y * width + x) * 4 + k)] = static_cast<uint8_t>(c[k]);
    }
  }
  makeTexture(false, width, name, height, pixels.data(), GL_RGBA);
  setTextureParameters(name, GL_CLAMP_TO_EDGE, GL_NEAREST);
}

// The frame (viewport, identity matrices) filled with the named texture
// (nearest texels, unless an effect has set the texture otherwise since).
inline void drawFrame(const std::string& name) {
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  resetMatrices();
  glColor4f(1, 1, 1, 1);
  drawTextureFullscreen(name);
}

// Channels r, g, b within tolerance steps of expected (0..1 each).
inline ::testing::AssertionResult rgbNear(const Rgba& actual, float r, float g, float b, float tolerance = 2.0f) {
  const float expected[3] = {r * 255.0f, g * 255.0f, b * 255.0f};
  for (int k = 0; k < 3; ++k) {
    float d = static_cast<float>(actual[k]) - expected[k];
    if (d > tolerance || d < -tolerance) {
      return ::testing::AssertionFailure() << "got (" << actual[0] << ", " << actual[1] << ", " << actual[2]
                                           << "), expected (" << expected[0] << ", " << expected[1] << ", "
                                           << expected[2] << ")";
    }
  }
  return ::testing::AssertionSuccess();
}
