// Writes pictures for the production's assets: 8-bit RGBA PNG through libpng
// and RGB JPEG through libjpeg, top row first. Both write the same bytes for
// the same pixels (no time stamps).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool writeRgbaPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                  std::string& error);
bool writeRgbJpeg(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, int quality,
                  std::string& error);
