/*
 * Builds PNG and JPEG files in memory with libpng and libjpeg, so tests can feed known pictures to
 * the decoders, and writes byte vectors to disk. encodePng streams libpng's output into a vector
 * through appendBytes. The narrower helpers fix the colour type, depth or a solid colour and hand
 * the work to encodePng or encodeJpeg. Row data must already be packed as the chosen format stores
 * it, with every row the same length.
 */
#include "tests/resources/picture_writers.h"

#include <png.h>

#include <cstdio>

#include <jpeglib.h>

#include <cstdlib>

namespace {

// libpng write callback: the io pointer is the vector given to png_set_write_fn, so each block
// libpng emits is appended in order.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Output goes to memory, so a flush has nothing to do, but libpng still takes a callback for it.
void flushNothing(png_structp) {}

}  // namespace

std::vector<uint8_t> encodePng(int width, int height, int colorType, int bitDepth, const std::vector<uint8_t>& rows,
                               const std::vector<PaletteEntry>& palette, bool interlaced) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by longjmp back to here; a test picture that cannot be written means the
  // test itself is broken, so the process stops.
  if (setjmp(png_jmpbuf(png))) {
    std::fprintf(stderr, "the test PNG could not be written\n");
    std::abort();
  }
  png_set_write_fn(png, &out, appendBytes, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bitDepth, colorType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> colours;
  for (const PaletteEntry& e : palette) colours.push_back(png_color{e.red, e.green, e.blue});
  // A PLTE chunk is written only when entries were given: palette pictures need one and the other
  // colour types do without.
  if (!colours.empty()) png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  png_write_info(png, info);
  // Rows are taken as equal slices of the buffer: 4 x 1 RGBA at depth 8 gives 16 / 1 = 16 bytes
  // per row.
  size_t rowBytes = rows.size() / static_cast<size_t>(height);
  std::vector<png_bytep> pointers;
  // One pointer per row into the caller's buffer; libpng's API asks for non-const pointers.
  for (int y = 0; y < height; ++y) pointers.push_back(const_cast<png_bytep>(rows.data()) + rowBytes * y);
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<uint8_t> encodeRgbaPng(int width, int height, const std::vector<uint8_t>& rgba) {
  return encodePng(width, height, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba);
}

std::vector<uint8_t> encodeJpeg(int width, int height, int components, const std::vector<uint8_t>& pixels,
                                int quality, bool progressive) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows buffer itself and sets size when compression finishes, which is
  // why the bytes are copied out and the buffer freed below.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  // One component is read as grey, four as CMYK and any other count as RGB; this has to be set
  // before jpeg_set_defaults, which uses it.
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(components);
  // libjpeg advances next_scanline itself, so each pass hands it the next row, width times
  // components bytes into the buffer.
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels.data()) + rowBytes * info.next_scanline;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

std::vector<uint8_t> solidRgbJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> pixels;
  // Packed RGB, three bytes per pixel, in row order.
  for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {r, g, b});
  return encodeJpeg(width, height, 3, pixels);
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  // A file that cannot be opened is skipped without a message.
  if (!f) return;
  // Empty input leaves an empty file.
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}
