/*
 * Keeps every named GL texture in a registry that is searched by name, makes and fills these
 * textures, copies the framebuffer into them and draws them across the viewport. A lookup returns
 * the first match, and makeTexture never replaces an existing entry. During a reload the registry
 * holds two lists, and keepParkedTexture can put one GL texture name in both, so each delete step
 * skips ids the other list still holds. A flag records whether "screen" holds the whole current
 * frame.
 */
#include "render/targets.h"

#include <GL/glext.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "render/draw_counts.h"
#include "render/height_to_normal.h"

namespace {

// Entries in creation order; lookups walk from the start. Entries stay at
// their address until deleteAllTextures.
struct TextureRegistry {
  // Entries are owned through unique_ptr, so a returned Texture* stays valid while the vector
  // grows.
  std::vector<std::unique_ptr<Texture>> entries;
  std::vector<std::unique_ptr<Texture>> parked;  // a running production's, during a reload
};

TextureRegistry registry;
// Only a full-size copy into "screen" from the window's framebuffer sets this, and
// forgetFrameInScreen clears it.
bool screenHoldsFrame = false;  // frameInScreen()

// Zero and negative sizes fail as well as sizes above the driver's largest, so while the target
// size is still 0, no texture of default size can be made.
bool sizePossible(const std::string& name, int width, int height) {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  if (width > 0 && height > 0 && width <= largest && height <= largest) return true;
  std::fprintf(stderr, "texture \"%s\": a size of %d x %d cannot be made (largest %d); the name stays unknown\n",
               name.c_str(), width, height, static_cast<int>(largest));
  return false;
}

void setMadeParameters() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// This compares GL ids, not names: two lists share a texture only after keepParkedTexture has
// copied its entry.
bool holds(const std::vector<std::unique_ptr<Texture>>& list, GLuint id) {
  for (const std::unique_ptr<Texture>& entry : list) {
    if (entry->id == id) return true;
  }
  return false;
}

}  // namespace

Texture* findTexture(const std::string& name) {
  for (const std::unique_ptr<Texture>& entry : registry.entries) {
    if (entry->name == name) return entry.get();
  }
  return nullptr;
}

Texture* makeTexture(bool normalMap, int width, const std::string& name, int height, const unsigned char* pixels,
                     GLenum format) {
  // Only the name is compared, so a second call with another size or format gets the first texture
  // as it was made.
  if (Texture* existing = findTexture(name)) return existing;
  if (width == 0) {
    width = renderFrame().targetWidth;
    height = renderFrame().targetHeight;
  } else if (height == 0) {
    height = width;
  }
  // The size is checked before glGenTextures, so a refused size leaves no GL name behind.
  if (!sizePossible(name, width, height)) return nullptr;

  auto entry = std::make_unique<Texture>();
  entry->name = name;
  glGenTextures(1, &entry->id);
  glBindTexture(GL_TEXTURE_2D, entry->id);
  setMadeParameters();

  // Four bytes per pixel: 512 x 512 gives 1,048,576 bytes of zeros or normal-map output.
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  std::vector<unsigned char> converted;
  const unsigned char* data = pixels;
  // A depth texture gets null data, so its storage is reserved but its contents are undefined, and
  // pixels given without normalMap are uploaded unchanged.
  if (!pixels && format != GL_DEPTH_COMPONENT) {
    converted.assign(bytes, 0);
    data = converted.data();
  } else if (pixels && normalMap) {
    converted.resize(bytes);
    heightToNormal(pixels, converted.data(), width, height, 4);
    data = converted.data();
  }
  // The format doubles as the internal format, and the new texture is left bound on whichever unit
  // is active.
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE, data);

  registry.entries.push_back(std::move(entry));
  return registry.entries.back().get();
}

void setTextureParameters(const std::string& name, GLint wrap, GLint filter) {
  Texture* texture = findTexture(name);
  if (!texture) return;
  glBindTexture(GL_TEXTURE_2D, texture->id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void copyToTexture(const std::string& name, int width, int height) {
  Texture* texture = findTexture(name);
  if (!texture) return;
  if (width == 0) {
    width = renderFrame().targetWidth;
    height = renderFrame().targetHeight;
  }
  glBindTexture(GL_TEXTURE_2D, texture->id);
  // This writes into existing storage from the read framebuffer's origin, so the texture must
  // already be at least width x height.
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
  countCopy(width, height);
  // Only a copy into "screen" changes the flag: it becomes true when the source is the window
  // (framebuffer 0) and the size is the whole target, and false otherwise, as for a copy made
  // while hdrTarget is bound.
  if (name == "screen") {
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
    screenHoldsFrame =
        framebuffer == 0 && width == renderFrame().targetWidth && height == renderFrame().targetHeight;
  }
}

bool frameInScreen() { return screenHoldsFrame; }

void forgetFrameInScreen() { screenHoldsFrame = false; }

void drawTextureFullscreen(const std::string& name) {
  Texture* texture = findTexture(name);
  if (!texture) return;
  glBindTexture(GL_TEXTURE_2D, texture->id);
  glBegin(GL_QUADS);
  glTexCoord2f(0.0f, 0.0f);
  glVertex2f(-1.0f, -1.0f);
  glTexCoord2f(1.0f, 0.0f);
  glVertex2f(1.0f, -1.0f);
  glTexCoord2f(1.0f, 1.0f);
  glVertex2f(1.0f, 1.0f);
  glTexCoord2f(0.0f, 1.0f);
  glVertex2f(-1.0f, 1.0f);
  glEnd();
  countFullTargetPass();
  // The quad has changed the frame, so a later copy into "screen" must not be skipped.
  forgetFrameInScreen();
}

void createStandardTargets() {
  makeTexture(false, renderFrame().targetWidth, "screen", renderFrame().targetHeight, nullptr, GL_RGBA);
  makeTexture(false, renderFrame().targetWidth, "back", renderFrame().targetHeight, nullptr, GL_RGBA);
  makeTexture(false, 256, "glow", 256, nullptr, GL_RGBA);
  // These names must match the "shadowmapN" names the shadow passes use. Because makeTexture keeps
  // existing names, a second call after a size change does not resize them.
  for (int i = 0; i < 4; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "shadowmap%d", i);
    makeTexture(false, renderFrame().targetHeight, name, renderFrame().targetHeight, nullptr, GL_DEPTH_COMPONENT);
  }
}

void deleteAllTextures() {
  // Parked entries are left alone.
  for (const std::unique_ptr<Texture>& entry : registry.entries) glDeleteTextures(1, &entry->id);
  registry.entries.clear();
}

void parkTextures() {
  // A set still parked from an earlier park is deleted first, except for ids the current entries
  // share.
  deleteParkedTextures();
  registry.parked = std::move(registry.entries);
  // The moved-from vector is only valid but unspecified, and clearing it makes it certainly empty.
  registry.entries.clear();
}

void deleteParkedTextures() {
  for (const std::unique_ptr<Texture>& entry : registry.parked) {
    // The skipped ids belong to textures the new production kept through keepParkedTexture.
    if (!holds(registry.entries, entry->id)) glDeleteTextures(1, &entry->id);
  }
  registry.parked.clear();
}

void restoreParkedTextures() {
  for (const std::unique_ptr<Texture>& entry : registry.entries) {
    // Textures the new production made are deleted here, while shared ones stay because the parked
    // list comes back with them.
    if (!holds(registry.parked, entry->id)) glDeleteTextures(1, &entry->id);
  }
  registry.entries = std::move(registry.parked);
  registry.parked.clear();
}

Texture* keepParkedTexture(const std::string& name, const std::string& source) {
  // A texture not made from a picture has an empty source, so it is never carried across.
  if (source.empty()) return nullptr;
  for (const std::unique_ptr<Texture>& entry : registry.parked) {
    if (entry->name != name || entry->source != source) continue;
    // The entry is copied, so both lists now hold the same GL id under the same name.
    registry.entries.push_back(std::make_unique<Texture>(*entry));
    glBindTexture(GL_TEXTURE_2D, entry->id);
    // Wrap and filters go back to GL_REPEAT and GL_LINEAR, undoing any change the running
    // production made, and the texture stays bound on the active unit.
    setMadeParameters();
    return registry.entries.back().get();
  }
  return nullptr;
}
