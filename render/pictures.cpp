#include "render/pictures.h"

#include <cstdio>

#include "render/height_to_normal.h"
#include "runtime/files/datapack.h"
#include "runtime/files/file_stamp.h"
#include "script/script.h"

namespace {

// An empty why means the data pack has said it already.
void reportNoPicture(const std::string& name, const std::string& fileName, const std::string& why) {
  if (why.empty()) return;
  std::fprintf(stderr, "%s: %s; texture \"%s\" stays unknown\n", printableText(fileName).c_str(), why.c_str(),
               printableText(name).c_str());
}

// The picture in place of itself in the bump map format, when asked for.
void convertToBump(int normalMap, Picture& picture) {
  if (!normalMap) return;
  std::vector<unsigned char> bump(picture.pixels.size());
  heightToNormal(picture.pixels.data(), bump.data(), picture.width, picture.height, picture.bytesPerPixel);
  picture.pixels.swap(bump);
}

// The picture's file, as it is now, and how it is made into a texture: an
// entry of the running production with the same source is kept by a reload.
std::string pictureSource(const std::string& fileName, const FileStamp& stamp, int normalMap, float saturation) {
  char made[64];
  std::snprintf(made, sizeof made, "|%d|%.9g|%d|", normalMap, static_cast<double>(saturation), stamp.packed ? 1 : 0);
  return fileName + made + std::to_string(stamp.device) + ":" + std::to_string(stamp.inode) + ":" +
         std::to_string(stamp.modified) + ":" + std::to_string(stamp.size);
}

// The running production's texture of that name from the same unchanged file.
Texture* keptPicture(const std::string& name, const std::string& fileName, const FileStamp& stamp,
                     const std::string& source) {
  if (!stamp.exists) return nullptr;
  Texture* kept = keepParkedTexture(name, source);
  if (kept) noteFileKept(fileName, stamp);
  return kept;
}

Texture* madeFrom(Texture* texture, const std::string& source) {
  if (texture) texture->source = source;
  return texture;
}

}  // namespace


Texture* loadPngTexture(int normalMap, const std::string& name, const std::string& fileName, float saturation) {
  if (Texture* existing = findTexture(name)) return existing;
  const FileStamp stamp = fileStamp(fileName);
  const std::string source = pictureSource(fileName, stamp, normalMap, saturation);
  if (Texture* kept = keptPicture(name, fileName, stamp, source)) return kept;
  Picture picture;
  if (decodePng(fileName, saturation, picture) != pngDecoded) {
    reportNoPicture(name, fileName, picture.error);
    return nullptr;
  }
  return madeFrom(makeTexture(normalMap != 0, picture.width, name, picture.height, picture.pixels.data(), GL_RGBA),
                  source);
}

Texture* loadJpegTexture(int normalMap, const std::string& name, const std::string& fileName) {
  if (Texture* existing = findTexture(name)) return existing;
  const FileStamp stamp = fileStamp(fileName);
  const std::string source = pictureSource(fileName, stamp, normalMap, 1.0f);
  if (Texture* kept = keptPicture(name, fileName, stamp, source)) return kept;
  Picture picture;
  if (!decodeJpeg(fileName, picture)) {
    reportNoPicture(name, fileName, picture.error);
    return nullptr;
  }
  if (picture.endedEarly) {
    std::fprintf(stderr, "%s: the JPEG data ends early; the rest of texture \"%s\" is filled in\n",
                 printableText(fileName).c_str(), printableText(name).c_str());
  }
  convertToBump(normalMap, picture);
  // Made as an empty RGBA texture, then filled with the RGB rows: alpha reads as 1.
  Texture* texture = makeTexture(false, picture.width, name, picture.height, nullptr, GL_RGBA);
  if (!texture) return nullptr;
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture.width, picture.height, GL_RGB, GL_UNSIGNED_BYTE,
                  picture.pixels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  return madeFrom(texture, source);
}

Texture* loadPictureTexture(int normalMap, const std::string& name, const std::string& fileName, float saturation) {
  if (isPngName(fileName)) return loadPngTexture(normalMap, name, fileName, saturation);
  return loadJpegTexture(normalMap, name, fileName);
}
