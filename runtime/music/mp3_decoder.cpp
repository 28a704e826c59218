#include "runtime/music/mp3_decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "runtime/music/sound_kind.h"

namespace {

mpg123_ssize_t readMemory(void* handle, void* buffer, size_t count) {
  auto* reader = static_cast<MemoryReader*>(handle);
  int64_t left = reader->size - reader->offset;
  size_t n = std::min(count, static_cast<size_t>(left));
  if (n > 0) std::memcpy(buffer, reader->bytes + reader->offset, n);
  reader->offset += static_cast<int64_t>(n);
  return static_cast<mpg123_ssize_t>(n);
}

off_t seekMemory(void* handle, off_t offset, int whence) {
  auto* reader = static_cast<MemoryReader*>(handle);
  int64_t base;
  switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = reader->offset; break;
    case SEEK_END: base = reader->size; break;
    default: return -1;
  }
  // Compared without forming base + offset, which could overflow.
  if (offset < -base || offset > reader->size - base) return -1;
  reader->offset = base + offset;
  return static_cast<off_t>(reader->offset);
}

// Bytes of an ID3v2 tag at the start (10-byte header, a syncsafe size, and a
// 10-byte footer when flagged), else 0.
int64_t id3v2Bytes(const uint8_t* b, int64_t size) {
  if (size < 10 || std::memcmp(b, "ID3", 3) != 0) return 0;
  int64_t body = 0;
  for (int i = 6; i < 10; ++i) body = body << 7 | (b[i] & 0x7f);
  return 10 + body + ((b[5] & 0x10) ? 10 : 0);
}

// A Fraunhofer VBRI header sits 32 bytes after the first frame's header, in a
// frame of no sound that other players skip: the reader starts after it.
void skipVbriFrame(MemoryReader& reader) {
  int64_t at = id3v2Bytes(reader.bytes, reader.size);
  if (reader.size < at + 40 || std::memcmp(reader.bytes + at + 36, "VBRI", 4) != 0) return;
  int64_t frame = layer3FrameBytes(reader.bytes + at);
  if (frame <= 0 || at + frame > reader.size) return;
  reader.bytes += at + frame;
  reader.size -= at + frame;
  reader.offset = 0;
}

}  // namespace

mpg123_handle* openMp3Decoder(MemoryReader& reader, SoundFormat& format) {
  format = SoundFormat();
  skipVbriFrame(reader);
  int error = MPG123_OK;
  mpg123_handle* decoder = mpg123_new(nullptr, &error);
  if (!decoder) return nullptr;
  // Gapless: the encoder's delay and padding are trimmed, so frame 0 is the
  // first sample that was encoded.
  mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
  // Every frame in the seek index: seeks then decode only the frames they need.
  mpg123_param(decoder, MPG123_INDEX_SIZE, -1000, 0.0);
  // Frames decoded before a seek's target and thrown away: a low-rate stream
  // leans on the bit reservoir up to 4 frames back, and the synthesis needs
  // its history on top, so 4 (the default) leaves wrong samples after a seek.
  mpg123_param(decoder, MPG123_PREFRAMES, 8, 0.0);
  mpg123_format_none(decoder);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i) {
    mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  }
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_replace_reader_handle(decoder, readMemory, seekMemory, nullptr) != MPG123_OK ||
      mpg123_open_handle(decoder, &reader) != MPG123_OK ||
      mpg123_getformat(decoder, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
      encoding != MPG123_ENC_FLOAT_32 || channels < 1 || channels > 2) {
    mpg123_delete(decoder);  // also closes the reader
    return nullptr;
  }
  mpg123_format_none(decoder);
  mpg123_format(decoder, rate, channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_FLOAT_32);
  format.sampleRate = static_cast<int>(rate);
  format.channels = channels;
  return decoder;
}
