// The soundtrack decoded whole, for captures and the authors' envelope: the
// channel's decoder set-up, read from the first frame on.
#include <algorithm>
#include <cmath>

#include "runtime/music/mp3_decoder.h"
#include "runtime/music/music.h"

namespace {

int16_t toPcm16(float sample) {
  float scaled = std::max(-1.0f, std::min(1.0f, sample)) * 32767.0f;
  return static_cast<int16_t>(std::lrint(scaled));
}

}  // namespace

int soundSampleRate(const DataBuffer& mp3) {
  MemoryReader reader{mp3.data(), static_cast<int64_t>(mp3.size()), 0};
  Mp3Format format;
  mpg123_handle* decoder = mp3.empty() ? nullptr : openMp3Decoder(reader, format);
  if (!decoder) return 0;
  mpg123_delete(decoder);
  return format.sampleRate;
}

bool decodeSoundRange(const DataBuffer& mp3, int64_t startFrame, int64_t endFrame, DecodedSound& out) {
  out = DecodedSound();
  if (mp3.empty()) return false;
  MemoryReader reader{mp3.data(), static_cast<int64_t>(mp3.size()), 0};
  Mp3Format format;
  mpg123_handle* decoder = openMp3Decoder(reader, format);
  if (!decoder) return false;
  const int channels = format.channels;
  out.sampleRate = format.sampleRate;
  out.channels = channels;
  startFrame = std::max<int64_t>(startFrame, 0);
  endFrame = std::max(endFrame, startFrame);
  out.samples.assign(static_cast<size_t>((endFrame - startFrame) * channels), 0);
  // Decoded from the first frame on, so the samples are the file's own
  // whatever a seek index would make of them.
  float buffer[2 * 1152];
  int64_t frame = 0;
  int emptyReads = 0;
  while (frame < endFrame) {
    size_t done = 0;
    int result = mpg123_read(decoder, buffer, sizeof buffer, &done);
    int64_t got = static_cast<int64_t>(done / (sizeof(float) * static_cast<size_t>(channels)));
    for (int64_t i = 0; i < got && frame < endFrame; ++i, ++frame) {
      if (frame < startFrame) continue;
      for (int c = 0; c < channels; ++c) {
        out.samples[static_cast<size_t>((frame - startFrame) * channels + c)] = toPcm16(buffer[i * channels + c]);
      }
    }
    emptyReads = got == 0 ? emptyReads + 1 : 0;
    if ((result != MPG123_OK && result != MPG123_NEW_FORMAT) || emptyReads > 16) break;  // the rest stays silence
  }
  mpg123_delete(decoder);
  return true;
}
