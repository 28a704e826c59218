/*
 * Encodes pixel buffers to PNG through libpng and to JPEG through libjpeg. Each is encoded into
 * memory first, and only then does writeBytes put the bytes into the file, so a failed encoding
 * opens no file. Both libraries report errors by longjmp: libpng through its own jump buffer, and
 * libjpeg through the error_exit hook jpegFailed, which jumps to the setjmp target in JpegErrors.
 * Each encoder checks that the buffer holds exactly width x height pixels before calling its
 * library.
 */
#include "tools/picture_files.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// A failed fclose also counts as a failure, since buffered bytes may not have reached the disk.
bool writeBytes(const std::string& path, const unsigned char* data, size_t size, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  bool ok = file && std::fwrite(data, 1, size, file) == size;
  if (file && std::fclose(file) != 0) ok = false;
  if (!ok) error = "cannot write " + path;
  return ok;
}

// This is libpng's write callback: the io pointer set by png_set_write_fn is the output vector,
// and each chunk is appended to it.
void appendPng(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Nothing is buffered outside the vector, so a flush has nothing to do.
void flushNothing(png_structp) {}

// libjpeg reports errors by calling error_exit, which must not return.
struct JpegErrors {
  // It is the first member, so the err pointer libjpeg holds can be cast back to the whole struct
  // in jpegFailed.
  jpeg_error_mgr manager;
  std::jmp_buf escape;
};

void jpegFailed(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->escape, 1); }

}  // namespace

bool writeRgbaPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                  std::string& error) {
  // A 2 x 3 picture needs exactly 24 bytes. The size_t product keeps large sizes from overflowing
  // int.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    error = path + ": the picture size does not match its pixels";
    return false;
  }
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = path + ": libpng could not start";
    return false;
  }
  // Built before setjmp, so a jump back finds it already constructed, and it is still destroyed on
  // return.
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = path + ": libpng failed to encode the picture";
    return false;
  }
  png_set_write_fn(png, &out, appendPng, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // Row y starts y x width x 4 bytes in. libpng takes non-const row pointers.
    rows[static_cast<size_t>(y)] = const_cast<png_bytep>(rgba.data()) + static_cast<size_t>(y) * width * 4;
  }
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return writeBytes(path, out.data(), out.size(), error);
}

bool writeRgbJpeg(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, int quality,
                  std::string& error) {
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height * 3) {
    error = path + ": the picture size does not match its pixels";
    return false;
  }
  jpeg_compress_struct info;
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = jpegFailed;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Set before jpeg_create_compress, so any libjpeg error from there on lands here and frees the
  // memory buffer.
  if (setjmp(errors.escape)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    error = path + ": libjpeg failed to encode the picture";
    return false;
  }
  jpeg_create_compress(&info);
  // libjpeg allocates buffer and sets size as it compresses, and both paths free it.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so the colour fields are set first.
  jpeg_set_defaults(&info);
  // TRUE keeps the quantization values in the baseline range.
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // next_scanline counts the rows already written, so it gives the byte offset of the next row.
    JSAMPROW row = const_cast<JSAMPROW>(rgb.data()) + static_cast<size_t>(info.next_scanline) * width * 3;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  bool ok = writeBytes(path, buffer, size, error);
  std::free(buffer);
  return ok;
}
