// PNG and JPEG decoding, the picture loaders and the script's textureLoad
// and textureMake.
#include <png.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "render/pictures.h"
#include "render/resources.h"
#include "runtime/files/datapack.h"
#include "runtime/settings.h"
#include "tests/resources/picture_writers.h"
#include "tests/resources/resource_fixture.h"
#include "tests/script/script_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Prints the channels as decimals, a space between channels and " | " before each new pixel, so a
// failed EXPECT_EQ shows which pixel differs; with bytesPerPixel 4, index 4 starts the second
// pixel.
std::string pixelsText(const Picture& picture) {
  std::string text;
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    if (i) text += (i % static_cast<size_t>(picture.bytesPerPixel)) ? " " : " | ";
    text += std::to_string(picture.pixels[i]);
  }
  return text;
}

// Wraps raw bytes in a Picture so that expected values print in exactly the same form as decoded
// ones.
std::string pixelsText(const Bytes& bytes, int bytesPerPixel) {
  Picture p;
  p.pixels = bytes;
  p.bytesPerPixel = bytesPerPixel;
  return pixelsText(p);
}

// Checks the status and returns the picture either way, so a failure is reported here once and the
// caller's own checks still run.
Picture decodedPng(const Bytes& file, float saturation = 1.0f) {
  Picture picture;
  EXPECT_EQ(decodePngData(file.data(), file.size(), saturation, picture), pngDecoded) << picture.error;
  return picture;
}

// Four distinct colours; the palette tests use the first two or all four.
const std::vector<PaletteEntry> fourColours = {{10, 20, 30}, {200, 0, 0}, {0, 200, 0}, {0, 0, 200}};

// --- PNG decoding ---------------------------------------------------------------

TEST(PngDecode, PaletteIndicesArePackedHighBitsFirst) {
  struct Case {
    int depth;
    Bytes row;  // four pixels
    std::vector<int> indices;
  };
  // Indices are read high bits first: at depth 2, 0x1B is 00 01 10 11, giving 0, 1, 2, 3; at depth
  // 4, 0x12 0x30 gives 1, 2, 3, 0.
  const Case cases[] = {
      {1, {0xA0}, {1, 0, 1, 0}},
      {2, {0x1B}, {0, 1, 2, 3}},
      {4, {0x12, 0x30}, {1, 2, 3, 0}},
      {8, {1, 2, 3, 0}, {1, 2, 3, 0}},
  };
  for (const Case& c : cases) {
    // A depth-1 index has one bit, so only two entries fit; the other depths take all four.
    std::vector<PaletteEntry> palette(fourColours.begin(), fourColours.begin() + (c.depth == 1 ? 2 : 4));
    Picture picture = decodedPng(encodePng(4, 1, PNG_COLOR_TYPE_PALETTE, c.depth, c.row, palette));
    Bytes expected;
    // Each palette entry should come out as opaque RGBA with alpha 255.
    for (int i : c.indices) expected.insert(expected.end(), {palette[i].red, palette[i].green, palette[i].blue, 255});
    EXPECT_EQ(picture.width, 4);
    EXPECT_EQ(pixelsText(picture), pixelsText(expected, 4)) << "depth " << c.depth;
  }
}

TEST(PngDecode, IndexPastThePaletteIsBlack) {
  // Depth 2 allows indices up to 3, but only two entries are given.
  Picture picture = decodedPng(encodePng(2, 1, PNG_COLOR_TYPE_PALETTE, 2, {0x30}, {{1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(pixelsText(picture), "1 2 3 255 | 0 0 0 255");  // indices 0 and 3
}

TEST(PngDecode, Saturation) {
  // Three RGBA pixels, pure red, pure green and a dark mix; alpha must pass through every
  // saturation unchanged.
  const Bytes rgba = {255, 0, 0, 10, 0, 255, 0, 20, 10, 20, 30, 40};
  struct Case {
    float saturation;
    const char* pixels;
  };
  // Traced at 0.5 for red: luminance 76.245, then 76.245 + 0.5 x (255 - 76.245) = 165.6, stored
  // 165, and green 76.245 - 38.12 = 38.1, stored 38. At 2.0 the third pixel's red is 2 x 10 -
  // 18.15 = 1.85, stored 1.
  const Case cases[] = {
      {1.0f, "255 0 0 10 | 0 255 0 20 | 10 20 30 40"},
      // grey: the truncated luminance, 76.245, 149.685 and 18.15
      {0.0f, "76 76 76 10 | 149 149 149 20 | 18 18 18 40"},
      // 510 - 76.2 is above 255, -76.2 below 0: both are stored as 255
      {2.0f, "255 255 255 10 | 255 255 255 20 | 1 21 41 40"},
      {0.5f, "165 38 38 10 | 74 202 74 20 | 14 19 24 40"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pixelsText(decodedPng(encodeRgbaPng(3, 1, rgba), c.saturation)), c.pixels) << c.saturation;
  }
}

TEST(PngDecode, GreyAnd16BitPicturesBecome8BitRgba) {
  struct Case {
    const char* what;
    int colorType, depth;
    Bytes rows;  // 2 x 2 pixels as stored
    const char* pixels;
  };
  // Sub-byte grey is scaled to 0..255: at depth 4, 0x84 holds 8 and 4, which become 8 x 17 = 136
  // and 4 x 17 = 68. At depth 16 only the high byte is kept, so 0x12 0x34 gives 18.
  const Case cases[] = {
      {"grey 8", PNG_COLOR_TYPE_GRAY, 8, {0, 100, 200, 255}, "0 0 0 255 | 100 100 100 255 | 200 200 200 255 | 255 255 255 255"},
      {"grey 1", PNG_COLOR_TYPE_GRAY, 1, {0x80, 0x40}, "255 255 255 255 | 0 0 0 255 | 0 0 0 255 | 255 255 255 255"},
      {"grey 4", PNG_COLOR_TYPE_GRAY, 4, {0x0F, 0x84}, "0 0 0 255 | 255 255 255 255 | 136 136 136 255 | 68 68 68 255"},
      {"grey-alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, {10, 20, 30, 40, 50, 60, 70, 80},
       "10 10 10 20 | 30 30 30 40 | 50 50 50 60 | 70 70 70 80"},
      {"grey 16", PNG_COLOR_TYPE_GRAY, 16, {0x12, 0x34, 0xAB, 0xCD, 0, 0, 0xFF, 0xFF},
       "18 18 18 255 | 171 171 171 255 | 0 0 0 255 | 255 255 255 255"},
      {"grey-alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0},
       "1 1 1 2 | 3 3 3 4 | 5 5 5 6 | 7 7 7 8"},
      {"rgb 8", PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       "1 2 3 255 | 4 5 6 255 | 7 8 9 255 | 10 11 12 255"},
      {"rgb 16", PNG_COLOR_TYPE_RGB, 16, {1, 9, 2, 9, 3, 9, 4, 9, 5, 9, 6, 9, 7, 9, 8, 9, 9, 9, 10, 9, 11, 9, 12, 9},
       "1 2 3 255 | 4 5 6 255 | 7 8 9 255 | 10 11 12 255"},
      {"rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16,
       {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0, 10, 0, 11, 0, 12, 0, 13, 0, 14, 0, 15, 0, 16, 0},
       "1 2 3 4 | 5 6 7 8 | 9 10 11 12 | 13 14 15 16"},
  };
  for (const Case& c : cases) {
    // Every case is 2 x 2, so the width, the height and all sixteen output bytes are checked.
    Picture picture = decodedPng(encodePng(2, 2, c.colorType, c.depth, c.rows));
    EXPECT_EQ(picture.width, 2) << c.what;
    EXPECT_EQ(picture.height, 2) << c.what;
    EXPECT_EQ(pixelsText(picture), c.pixels) << c.what;
  }
}

TEST(PngDecode, InterlacedPictureDecodesLikeAPlainOne) {
  Bytes rgba;
  // Each channel is a different function of the index, so a pixel misplaced by the Adam7 passes
  // would not match; 9 and 5 are not multiples of 8, so partial blocks are covered too.
  for (int i = 0; i < 9 * 5; ++i) rgba.insert(rgba.end(), {uint8_t(i), uint8_t(3 * i), uint8_t(255 - i), uint8_t(i + 7)});
  Picture plain = decodedPng(encodeRgbaPng(9, 5, rgba));
  Picture interlaced = decodedPng(encodePng(9, 5, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba, {}, true));
  EXPECT_EQ(plain.pixels, rgba);
  EXPECT_EQ(interlaced.pixels, rgba);
}

TEST(PngDecode, FailuresGiveNoPicture) {
  // A valid 4 x 4 RGBA file; the failing cases are cut or damaged copies of it.
  Bytes good = encodeRgbaPng(4, 4, Bytes(64, 90));
  Bytes badCrc = good;
  badCrc[good.size() - 20] ^= 0x55;  // inside the IDAT data
  struct Case {
    const char* what;
    Bytes file;
    int status;
  };
  // A JPEG lacks the PNG signature, so it fails before any chunk is read. "no end chunk" drops the
  // last twelve bytes, the size of an empty IEND chunk: length, type and CRC.
  const Case cases[] = {
      {"empty", {}, pngNoSignature},
      {"a JPEG", solidRgbJpeg(8, 8, 1, 2, 3), pngNoSignature},
      {"signature only", Bytes(good.begin(), good.begin() + 8), pngBadData},
      {"cut in the picture data", Bytes(good.begin(), good.begin() + static_cast<long>(good.size()) - 30), pngBadData},
      {"no end chunk", Bytes(good.begin(), good.end() - 12), pngBadData},
      {"damaged picture data", badCrc, pngBadData},
  };
  for (const Case& c : cases) {
    Picture picture;
    EXPECT_EQ(decodePngData(c.file.data(), c.file.size(), 1.0f, picture), c.status) << c.what;
    // Every failure must leave the picture without pixels and with a message.
    EXPECT_TRUE(picture.pixels.empty()) << c.what;
    EXPECT_FALSE(picture.error.empty()) << c.what;
  }
}

TEST(PngDecode, PictureOverTheBudgetIsRefusedBeforeDecoding) {
  Bytes file = encodeRgbaPng(16, 16, Bytes(16 * 16 * 4, 7));
  Picture picture;
  // The budget counts output bytes: 16 x 16 x 4 = 1024 fits exactly, and 1023 is refused.
  EXPECT_EQ(decodePngData(file.data(), file.size(), 1.0f, picture, 16 * 16 * 4 - 1), pngTooLarge);
  EXPECT_TRUE(picture.pixels.empty());
  // The same Picture, reused after the refusal, still decodes.
  EXPECT_EQ(decodePngData(file.data(), file.size(), 1.0f, picture, 16 * 16 * 4), pngDecoded);
}

// The growth of the process's peak memory while work runs, in a child
// process so that earlier tests do not mask it: the peak is reset to the
// current size first, then read back afterwards (KiB, from /proc).
template <typename Work>
long peakGrowthKib(Work work) {
  int channel[2];
  // -1 marks any failure to measure; the caller's ASSERT_GE turns it into a test failure.
  if (pipe(channel) != 0) return -1;
  // The child is a copy of the test process, so only its own growth is measured and the parent's
  // peak is untouched.
  pid_t pid = fork();
  if (pid == 0) {
    // Finds a field such as "VmRSS:" in /proc/self/status and parses the number after it, in KiB,
    // or gives -1 if the field is absent.
    auto statusField = [](const char* field) {
      std::string status = readTextFile("/proc/self/status");
      size_t at = status.find(field);
      return at == std::string::npos ? -1L : std::strtol(status.c_str() + at + std::strlen(field), nullptr, 10);
    };
    writeTextFile("/proc/self/clear_refs", "5");  // peak := current
    long before = statusField("VmRSS:");
    work();
    // The new peak minus the resident size before the work, so memory taken and released inside
    // work still counts.
    long growth = statusField("VmHWM:") - before;
    (void)!write(channel[1], &growth, sizeof growth);
    // _exit skips exit handlers and destructors, so the child does not run the test framework's
    // shutdown a second time.
    _exit(0);
  }
  // With the parent's write end closed, read sees end of file if the child dies before writing,
  // and that becomes -1.
  close(channel[1]);
  long growth = -1;
  if (read(channel[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  close(channel[0]);
  // Reaps the child so it does not linger as a zombie.
  waitpid(pid, nullptr, 0);
  return growth;
}

// A small picture with one chunk of the given type declaring 0x7FFFFFF0
// bytes after its header, and a few bytes of it present: libpng must not
// reserve the declared size before it notices the file is short.
TEST(PngDecode, HugeDeclaredChunksTakeLittleMemory) {
  // Nine by two pixels, all index 1: a small valid file whose first 33 bytes start every case.
  const std::vector<PaletteEntry> palette(4, PaletteEntry{10, 20, 30});
  const Bytes good = encodePng(9, 2, PNG_COLOR_TYPE_PALETTE, 8, Bytes(18, 1), palette);
  // The signature is 8 bytes; IHDR is length 4, type 4, data 13 and CRC 4, 25 in all.
  const size_t afterHeader = 8 + 25;  // signature, IHDR
  for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT", "pCAL", "sCAL", "iCCP", "eXIf", "tiMe"}) {
    Bytes file(good.begin(), good.begin() + afterHeader);
    // The chunk length, big-endian, then its four-letter type; no CRC follows, because the file
    // ends inside the data.
    const uint8_t header[8] = {0x7F, 0xFF, 0xFF, 0xF0, uint8_t(type[0]), uint8_t(type[1]), uint8_t(type[2]),
                               uint8_t(type[3])};
    file.insert(file.end(), header, header + 8);
    // Sixty letters of chunk data before the file ends.
    for (int i = 0; i < 60; ++i) file.push_back(static_cast<uint8_t>('a' + i % 26));
    long growth = peakGrowthKib([&]() {
      Picture picture;
      decodePngData(file.data(), file.size(), 1.0f, picture);
    });
    ASSERT_GE(growth, 0) << type;
    // 100L << 10 KiB is 100 MiB, far below the declared length of nearly 2 GiB.
    EXPECT_LT(growth, 100L << 10) << type << ": peak grew by " << (growth >> 10) << " MiB";
    Picture picture;
    // The cut file must also fail to decode, so a low peak cannot come from a quiet success.
    EXPECT_NE(decodePngData(file.data(), file.size(), 1.0f, picture), pngDecoded) << type;
  }
}

// --- JPEG decoding ----------------------------------------------------------------

::testing::AssertionResult near(const Picture& picture, int x, int y, std::vector<int> rgb, int tolerance) {
  // Assumes three bytes per pixel, row-major from the top left.
  const unsigned char* p = picture.pixels.data() + (static_cast<size_t>(y) * picture.width + x) * 3;
  for (int k = 0; k < 3; ++k) {
    // Each channel may differ by up to the tolerance, because JPEG is lossy.
    if (std::abs(p[k] - rgb[k]) > tolerance) {
      return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << int(p[0]) << " " << int(p[1])
                                           << " " << int(p[2]);
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(JpegDecode, RgbGreyAndProgressivePictures) {
  Bytes rgb;
  Bytes grey;
  // The left and right eight columns differ, each filling whole 8 x 8 blocks; the samples at x 2
  // and 13 keep clear of the boundary.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      bool left = x < 8;
      rgb.insert(rgb.end(), {uint8_t(left ? 200 : 20), uint8_t(40), uint8_t(left ? 40 : 220)});
      grey.push_back(left ? 50 : 180);
    }
  }
  Picture picture;
  // One Picture serves every decode, so each decode must overwrite the one before.
  for (bool progressive : {false, true}) {
    Bytes file = encodeJpeg(16, 8, 3, rgb, 95, progressive);
    ASSERT_TRUE(decodeJpegData(file.data(), file.size(), picture)) << picture.error;
    EXPECT_EQ(picture.width, 16);
    EXPECT_EQ(picture.height, 8);
    EXPECT_EQ(picture.bytesPerPixel, 3);
    EXPECT_EQ(picture.pixels.size(), size_t{16 * 8 * 3});
    EXPECT_TRUE(near(picture, 2, 3, {200, 40, 40}, 6));
    EXPECT_TRUE(near(picture, 13, 4, {20, 40, 220}, 6));
    EXPECT_FALSE(picture.endedEarly);
  }
  Bytes file = encodeJpeg(16, 8, 1, grey);
  ASSERT_TRUE(decodeJpegData(file.data(), file.size(), picture)) << picture.error;
  EXPECT_TRUE(near(picture, 1, 1, {50, 50, 50}, 3));
  EXPECT_TRUE(near(picture, 14, 6, {180, 180, 180}, 3));
}

TEST(JpegDecode, PictureMustFitTheBuffer) {
  Bytes file = solidRgbJpeg(16, 16, 9, 9, 9);
  Picture picture;
  // 16 x 16 x 3 = 768 bytes fits; with 767 the call fails, and the error names the size.
  EXPECT_FALSE(decodeJpegData(file.data(), file.size(), picture, 16 * 16 * 3 - 1));
  EXPECT_NE(picture.error.find("16 x 16"), std::string::npos) << picture.error;
  EXPECT_TRUE(decodeJpegData(file.data(), file.size(), picture, 16 * 16 * 3));

  // The frame header made to claim 4096 x 4096: 48 MiB do not fit 32 MiB.
  size_t sof = 0;
  // Finds the baseline frame header; i + 9 < size keeps the edited bytes in range. The file opens
  // with the start-of-image marker, so a header found at 0 is impossible and 0 means not found.
  for (size_t i = 0; i + 9 < file.size(); ++i) {
    if (file[i] == 0xFF && file[i + 1] == 0xC0) {
      sof = i;
      break;
    }
  }
  ASSERT_NE(sof, 0u);
  // The marker is followed by a 2-byte length and a 1-byte precision, so height sits at +5 and +6
  // and width at +7 and +8, big-endian: 0x1000 = 4096.
  file[sof + 5] = 0x10;
  file[sof + 6] = 0x00;
  file[sof + 7] = 0x10;
  file[sof + 8] = 0x00;
  // With no budget argument the default applies, and the message names the claimed size.
  EXPECT_FALSE(decodeJpegData(file.data(), file.size(), picture));
  EXPECT_NE(picture.error.find("4096 x 4096"), std::string::npos) << picture.error;
}

TEST(JpegDecode, BrokenFilesGiveNoPictureAndTheProgramGoesOn) {
  Bytes good = solidRgbJpeg(32, 32, 100, 150, 200);
  // Four components are written as CMYK, which the decoder has to refuse.
  Bytes cmyk = encodeJpeg(8, 8, 4, Bytes(8 * 8 * 4, 100));
  struct Case {
    const char* what;
    Bytes file;
  };
  // "cut inside the header" keeps only the first 100 bytes of the solid picture.
  const Case cases[] = {
      {"empty", {}},
      {"cut inside the header", Bytes(good.begin(), good.begin() + 100)},
      {"no JPEG at all", encodeRgbaPng(2, 2, Bytes(16, 1))},
      {"CMYK", cmyk},
  };
  for (const Case& c : cases) {
    Picture picture;
    EXPECT_FALSE(decodeJpegData(c.file.data(), c.file.size(), picture)) << c.what;
    EXPECT_TRUE(picture.pixels.empty()) << c.what;
    EXPECT_FALSE(picture.error.empty()) << c.what;
  }
}

// 64 x 64: the top 16 rows one colour, the rest noise, so that most of the
// file is picture data.
Bytes noisyJpeg() {
  Bytes rgb;
  unsigned seed = 1;
  for (int i = 0; i < 64 * 64; ++i) {
    for (int k = 0; k < 3; ++k) {
      // A linear congruential step whose top byte gives noise that compresses poorly; seed 1 makes
      // the file identical on every run.
      seed = seed * 1103515245u + 12345u;
      const uint8_t top[3] = {100, 150, 200};
      // The first 16 rows, 64 x 16 pixels, keep one colour.
      rgb.push_back(i < 64 * 16 ? top[k] : uint8_t(seed >> 24));
    }
  }
  return encodeJpeg(64, 64, 3, rgb, 90);
}

TEST(JpegDecode, DataEndingInsideThePictureIsFilledIn) {
  Bytes good = noisyJpeg();
  // The noise takes most of the bytes, so three quarters of the file still holds the cheap uniform
  // top rows: pixel 0,0 decodes close to its colour while the decoder fills in the rest.
  Bytes cut(good.begin(), good.begin() + static_cast<long>(good.size()) * 3 / 4);
  Picture picture;
  ASSERT_TRUE(decodeJpegData(cut.data(), cut.size(), picture)) << picture.error;
  EXPECT_TRUE(picture.endedEarly);
  EXPECT_EQ(picture.width, 64);
  EXPECT_TRUE(near(picture, 0, 0, {100, 150, 200}, 4));
}

// --- Loaders ------------------------------------------------------------------------

class PictureLoading : public ResourceTest {};

TEST_F(PictureLoading, CorruptPicturesRegisterNothingAndSayWhichFile) {
  Bytes png = encodeRgbaPng(4, 4, Bytes(64, 90));
  Bytes badCrc = png;
  badCrc[png.size() - 20] ^= 0x55;
  Bytes jpeg = solidRgbJpeg(32, 32, 1, 2, 3);
  // The CRC is damaged inside the picture data, as in the decoder test.
  writeBytes("crc.png", badCrc);
  // The signature and IHDR take 33 bytes, so a 40-byte file ends inside the next chunk.
  writeBytes("cut.png", Bytes(png.begin(), png.begin() + 40));
  writeBytes("cut.jpg", Bytes(jpeg.begin(), jpeg.begin() + 100));
  writeBytes("picture.png.jpg", jpeg);  // ".png" anywhere: read as PNG, and not one

  struct Case {
    const char* file;
    const char* name;
  };
  const Case cases[] = {{"crc.png", "corrupt png"}, {"cut.png", "cut png"}, {"cut.jpg", "cut jpeg"},
                        {"picture.png.jpg", "jpeg named png"}};
  for (const Case& c : cases) {
    // stderr is captured for each case to check that the message names both the file and the
    // texture.
    testing::internal::CaptureStderr();
    Texture* texture = loadPictureTexture(0, c.name, c.file, 1.0f);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(texture, nullptr) << c.file;
    // A failed load must leave the name unregistered.
    EXPECT_EQ(findTexture(c.name), nullptr) << c.file;
    EXPECT_NE(said.find(c.file), std::string::npos) << said;
    EXPECT_NE(said.find(c.name), std::string::npos) << said;
  }
  // The decoders are usable afterwards.
  writeBytes("fine.png", png);
  writeBytes("fine.jpg", jpeg);
  // Loading good files after the failures shows that no earlier error left state that breaks later
  // decodes.
  EXPECT_NE(loadPngTexture(0, "fine png", "fine.png", 1.0f), nullptr);
  EXPECT_NE(loadJpegTexture(0, "fine jpeg", "fine.jpg"), nullptr);
}

// One line per picture that cannot be had, naming the file first, with
// names printed so that any byte shows.
TEST_F(PictureLoading, MessagesSayWhatIsWrongOnce) {
  // An empty file exists but has no bytes, which gives a different message from a file that is not
  // there.
  writeBytes("empty.png", {});
  writeBytes("empty.jpg", {});
  // A real picture named "x": a loader that cut the name at its NUL byte would find it, so "not
  // found" below shows the whole name is used.
  writeBytes("x", encodeRgbaPng(1, 1, {1, 2, 3, 4}));
  struct Case {
    std::string file;
    std::string name;
    bool pack;  // a datapack.dat without the file is present
    std::string stderrText;
  };
  // With datapack.dat present the loader prints its own line; without it only the data pack's
  // message appears, so nothing is said twice. The last case puts a NUL, a quote and a newline
  // into the names, which print as \x00, \x22 and \x0A.
  const Case cases[] = {
      {"gone.png", "t", true, "gone.png: not found; texture \"t\" stays unknown\n"},
      {"gone.jpg", "t", true, "gone.jpg: not found; texture \"t\" stays unknown\n"},
      {"gone.png", "t", false, "Error: datafile gone.png not found.\n"},  // said once, by the data pack
      {"empty.png", "e", true, "empty.png: is empty; texture \"e\" stays unknown\n"},
      {"empty.jpg", "e", false, "empty.jpg: is empty; texture \"e\" stays unknown\n"},
      {std::string("x\0.png", 6), std::string("\0n\"\n", 4), true,
       "x\\x00.png: not found; texture \"\\x00n\\x22\\x0A\" stays unknown\n"},
  };
  for (const Case& c : cases) {
    if (c.pack) {
      // Written before each case that wants it and removed before the others, since the cases
      // differ in whether it exists.
      writeBytes("datapack.dat", {'a', 0, 0, 0, 0, 0});
    } else {
      std::remove("datapack.dat");
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadPictureTexture(0, c.name, c.file, 1.0f), nullptr);
    // printableText makes the NUL in the last file name visible in a failure message.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.stderrText) << printableText(c.file);
  }
}

TEST_F(PictureLoading, JpegEndingEarlyIsLoadedWithAWarning) {
  Bytes jpeg = noisyJpeg();
  // Three quarters of the noisy JPEG, as in the decoder test, so it loads with its top rows
  // intact.
  writeBytes("short.jpg", Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size()) * 3 / 4));
  testing::internal::CaptureStderr();
  Texture* texture = loadJpegTexture(0, "short", "short.jpg");
  std::string said = testing::internal::GetCapturedStderr();
  ASSERT_NE(texture, nullptr);
  // The warning names the file, and the texture is still returned.
  EXPECT_NE(said.find("short.jpg"), std::string::npos) << said;
  EXPECT_EQ(texelsOf(*texture).width, 64);
}

TEST_F(PictureLoading, SameNameTwiceReadsTheFileOnce) {
  writeBytes("first.png", encodeRgbaPng(2, 1, {1, 2, 3, 4, 5, 6, 7, 8}));
  writeBytes("second.png", encodeRgbaPng(1, 1, {9, 9, 9, 9}));
  Texture* first = loadPngTexture(0, "once", "first.png", 1.0f);
  ASSERT_NE(first, nullptr);
  // Clears the log so that only requests made by the repeat loads below could show up.
  clearFileRequestLog();
  // The same name, with another file, first argument and saturation, returns the first texture
  // without reading; so does the JPEG loader, given a file that was never written.
  EXPECT_EQ(loadPngTexture(1, "once", "second.png", 0.0f), first);
  EXPECT_EQ(loadJpegTexture(1, "once", "other.jpg"), first);
  EXPECT_TRUE(fileRequestLog().empty());
  // The texels are still those of first.png: width 2, with the second pixel 5 6 7 8.
  Texels texels = texelsOf(*first);
  EXPECT_EQ(texels.width, 2);
  EXPECT_EQ(rgbaText(texels.at(1, 0)), "5 6 7 8");
}

TEST_F(PictureLoading, TwoByTwoBumpMaps) {
  // No pixel has neighbours on both sides: flat slopes, blue = 255 - luminance.
  writeBytes("bump.png", encodeRgbaPng(2, 2, {255, 0, 0, 9, 0, 255, 0, 9, 0, 0, 255, 9, 255, 255, 255, 9}));
  // The luminances are truncated: 255 x 0.587 = 149.7 for green and 255 x 0.114 = 29.1 for blue,
  // while white gives 255.
  Texture* png = loadPngTexture(1, "bump png", "bump.png", 1.0f);
  ASSERT_NE(png, nullptr);
  Texels t = texelsOf(*png);
  EXPECT_EQ(rgbaText(t.at(0, 0)), "127 127 179 0");  // 255 - 76
  EXPECT_EQ(rgbaText(t.at(1, 0)), "127 127 106 0");  // 255 - 149
  EXPECT_EQ(rgbaText(t.at(0, 1)), "127 127 226 0");  // 255 - 29
  EXPECT_EQ(rgbaText(t.at(1, 1)), "127 127 0 0");

  // Mid grey at 128 gives blue near 255 - 128 = 127, within 2 to allow for JPEG loss.
  writeBytes("bump.jpg", solidRgbJpeg(2, 2, 128, 128, 128));
  Texture* jpeg = loadJpegTexture(1, "bump jpeg", "bump.jpg");
  ASSERT_NE(jpeg, nullptr);
  t = texelsOf(*jpeg);
  for (int i = 0; i < 4; ++i) {
    const uint8_t* p = t.at(i % 2, i / 2);
    EXPECT_EQ(p[0], 127);
    EXPECT_EQ(p[1], 127);
    EXPECT_NEAR(p[2], 127, 2);
    EXPECT_EQ(p[3], 255);  // three bytes per pixel: the texture's alpha is 1
  }
}

TEST_F(PictureLoading, OddWidthJpegRowsStayAligned) {
  Bytes rgb;
  // Five pixels of three bytes make 15-byte rows. The top two rows are reddish and the bottom two
  // bluish, so a wrong row stride would put colours in the wrong rows.
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) rgb.insert(rgb.end(), {uint8_t(y < 2 ? 250 : 10), 128, uint8_t(y < 2 ? 10 : 250)});
  }
  writeBytes("odd.jpg", encodeJpeg(5, 4, 3, rgb, 100));
  Texture* texture = loadJpegTexture(0, "odd", "odd.jpg");
  ASSERT_NE(texture, nullptr);
  Texels t = texelsOf(*texture);
  // Checks the last pixel of the first row and both ends of the last row, where misaligned rows
  // would show most.
  EXPECT_NEAR(t.at(4, 0)[0], 250, 12);
  EXPECT_NEAR(t.at(0, 3)[2], 250, 12);
  EXPECT_NEAR(t.at(4, 3)[2], 250, 12);
}

// --- The script's textureLoad and textureMake ----------------------------------------

class ScriptTextures : public ResourceTest {
 protected:
  // throwFatal turns fatal script errors into exceptions, and the resource loaders are installed
  // so the scripts can load textures.
  void SetUp() override {
    ResourceTest::SetUp();
    setFatalHandler(throwFatal);
    installResourceLoaders();
  }
  // Undone in the reverse order of SetUp, clearing the loaders and the handler before the base
  // fixture's teardown.
  void TearDown() override {
    setScriptResourceLoaders(ScriptResourceLoaders{});
    setFatalHandler(nullptr);
    ResourceTest::TearDown();
  }
};

TEST_F(ScriptTextures, SaturationAppliesToPngOnly) {
  writeBytes("colour.jpg", solidRgbJpeg(8, 8, 200, 40, 40));
  writeBytes("colour.png", encodeRgbaPng(1, 1, {200, 40, 40, 255}));
  // After the file come the texture name, an integer and the saturation; q gives only the file,
  // which then serves as the name.
  ScriptContext ctx = loadScript(
      "texture j = textureLoad(\"colour.jpg\", \"grey jpeg?\", 0, 0.0);"
      "texture p = textureLoad(\"colour.png\", \"grey png\", 0, 0.0);"
      "texture q = textureLoad(\"colour.png\");");
  EXPECT_EQ(findVariable(ctx, "j")->textures, std::vector<std::string>{"grey jpeg?"});
  EXPECT_EQ(findVariable(ctx, "q")->textures, std::vector<std::string>{"colour.png"});

  Texture* jpeg = findTexture("grey jpeg?");
  ASSERT_NE(jpeg, nullptr);
  Texels jpegTexels = texelsOf(*jpeg);
  // The JPEG keeps its colour at saturation 0, with alpha 255.
  const uint8_t* j = jpegTexels.at(3, 3);
  EXPECT_NEAR(j[0], 200, 4);
  EXPECT_NEAR(j[1], 40, 4);
  EXPECT_NEAR(j[2], 40, 4);
  EXPECT_EQ(j[3], 255);

  // At saturation 0 the PNG becomes its luminance, 87.84, stored as 87.
  Texture* png = findTexture("grey png");
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(rgbaText(texelsOf(*png).at(0, 0)), "87 87 87 255");  // 59.8 + 23.48 + 4.56
  Texture* plain = findTexture("colour.png");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(rgbaText(texelsOf(*plain).at(0, 0)), "200 40 40 255");
}

TEST_F(ScriptTextures, TextureMakeSizesAndZeroFill) {
  // One size gives a square, none gives the render target's size, and two give width and height.
  loadScript("texture a = textureMake(\"made 256\", 256);"
             "texture b = textureMake(\"made target\");"
             "texture c = textureMake(\"made 8x4\", 8, 4);");
  struct Case {
    const char* name;
    int width, height;
  };
  const Case cases[] = {{"made 256", 256, 256}, {"made target", renderFrame().targetWidth, renderFrame().targetHeight}, {"made 8x4", 8, 4}};
  for (const Case& c : cases) {
    Texture* texture = findTexture(c.name);
    ASSERT_NE(texture, nullptr) << c.name;
    Texels t = texelsOf(*texture);
    EXPECT_EQ(t.width, c.width) << c.name;
    EXPECT_EQ(t.height, c.height) << c.name;
    // Every texel byte must be zero.
    EXPECT_EQ(t.rgba, Bytes(t.rgba.size(), 0)) << c.name;
  }
}

TEST_F(ScriptTextures, UnreadablePictureLeavesTheNameInTheVariableOnly) {
  // The PNG signature followed by three zero bytes, so decoding fails right after the signature.
  writeBytes("broken.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0});
  testing::internal::CaptureStderr();
  ScriptContext ctx = loadScript("texture t = textureLoad(\"broken.png\", \"unresolved\");");
  std::string said = testing::internal::GetCapturedStderr();
  // The variable still holds the requested name, although no texture by that name exists.
  EXPECT_EQ(findVariable(ctx, "t")->textures, std::vector<std::string>{"unresolved"});
  EXPECT_EQ(findTexture("unresolved"), nullptr);
  EXPECT_NE(said.find("broken.png"), std::string::npos) << said;
}

}  // namespace
