// PNG and JPEG pictures made into named textures, optionally through the
// bump map conversion on the way.
#pragma once

#include <string>

#include "render/picture_decode.h"
#include "render/targets.h"

// The registry entry for name: an existing one is returned and nothing is
// read. Otherwise the picture is decoded (and converted to the bump map
// format when normalMap is set) and registered under name. A picture that
// cannot be decoded registers nothing, leaves the name unknown, says so on
// stderr naming the file, and gives null.
Texture* loadPngTexture(int normalMap, const std::string& name, const std::string& fileName, float saturation);
// As loadPngTexture, without saturation; JPEG textures have alpha 1.
Texture* loadJpegTexture(int normalMap, const std::string& name, const std::string& fileName);

// loadPngTexture or loadJpegTexture by the script's isPngName rule (saturation applies to PNG only).
Texture* loadPictureTexture(int normalMap, const std::string& name, const std::string& fileName, float saturation);
