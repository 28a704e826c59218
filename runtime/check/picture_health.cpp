/*
 * Measures one frame's picture in a single pass over its RGB bytes, storing each pixel's luma. A
 * second pass over those stored values counts the pixels far from the median. frameChange compares
 * two frames by their mean absolute luma difference.
 */
#include "runtime/check/picture_health.h"

#include <cmath>

double pixelLuma(const uint8_t* rgb) {
  return (0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2]) / 255.0;
}

PictureFigures measurePicture(const std::vector<uint8_t>& rgb, int width, int height) {
  PictureFigures f;
  // A non-positive size, or a buffer shorter than width*height*3 bytes, gives all-zero figures.
  if (width <= 0 || height <= 0) return f;
  size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (rgb.size() < pixels * 3) return f;
  // The median from a histogram of luma in 1/1024 steps: fine enough against
  // the 0.08 offset, and one pass instead of a sort.
  constexpr int bins = 1024;
  std::vector<uint32_t> histogram(bins, 0);
  std::vector<float> luma(pixels);
  size_t clipped = 0;
  double sum = 0.0;
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* p = &rgb[i * 3];
    if (p[0] >= clippedLevel && p[1] >= clippedLevel && p[2] >= clippedLevel) ++clipped;
    double y = pixelLuma(p);
    luma[i] = static_cast<float>(y);
    sum += y;
    // Rounds to the nearest bin: luma 0.5 gives 0.5*1023+0.5 = 512, so bin 512; the clamp only
    // guards against rounding at the ends.
    int bin = static_cast<int>(y * (bins - 1) + 0.5);
    ++histogram[bin < 0 ? 0 : bin >= bins ? bins - 1 : bin];
  }
  // Walks the bins to the one holding the (pixels+1)/2-th pixel: with 4 pixels that is the 2nd,
  // with 5 the 3rd.
  size_t half = (pixels + 1) / 2, seen = 0;
  int medianBin = 0;
  while (medianBin < bins - 1 && seen + histogram[medianBin] < half) seen += histogram[medianBin++];
  double median = static_cast<double>(medianBin) / (bins - 1);
  size_t standing = 0;
  for (float y : luma) standing += std::fabs(static_cast<double>(y) - median) > subjectLumaOffset ? 1 : 0;
  f.clipped = static_cast<double>(clipped) / pixels;
  f.meanLuma = sum / pixels;
  f.subject = static_cast<double>(standing) / pixels;
  return f;
}

double frameChange(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
  if (before.size() != after.size() || before.size() < 3) return 0.0;
  // Bytes past a whole number of pixels are ignored.
  size_t pixels = before.size() / 3;
  double sum = 0.0;
  for (size_t i = 0; i < pixels; ++i) sum += std::fabs(pixelLuma(&before[i * 3]) - pixelLuma(&after[i * 3]));
  return sum / pixels;
}
