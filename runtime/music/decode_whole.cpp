// The soundtrack decoded whole, for captures and the authors' envelope: the
// channel's decoder set-up, read from the first frame on.
#include <algorithm>
#include <cmath>

#include "runtime/music/music.h"
#include "runtime/music/sound_decoder.h"

namespace {

int16_t toPcm16(float sample) { return static_cast<int16_t>(std::lrint(fullScale(sample) * 32767.0f)); }

}  // namespace

int soundSampleRate(const DataBuffer& bytes) {
  SoundDecoder decoder;
  std::string problem;
  if (!openSoundDecoder(bytes.data(), static_cast<int64_t>(bytes.size()), decoder, problem)) return 0;
  closeSoundDecoder(decoder);
  return decoder.format.sampleRate;
}

bool decodeSoundRange(const DataBuffer& bytes, int64_t startFrame, int64_t endFrame, DecodedSound& out) {
  out = DecodedSound();
  SoundDecoder decoder;
  std::string problem;
  if (!openSoundDecoder(bytes.data(), static_cast<int64_t>(bytes.size()), decoder, problem)) return false;
  const int channels = decoder.format.channels;
  out.sampleRate = decoder.format.sampleRate;
  out.channels = channels;
  startFrame = std::max<int64_t>(startFrame, 0);
  endFrame = std::max(endFrame, startFrame);
  out.samples.assign(static_cast<size_t>((endFrame - startFrame) * channels), 0);
  // Decoded from the first frame on, as the stepped channel plays it, so the
  // samples are the file's own whatever a seek would make of them.
  float buffer[2 * 1152];
  int64_t frame = 0;
  while (frame < endFrame) {
    int64_t got = readSoundFrames(decoder, buffer, 1152);
    if (got == 0) break;  // the rest stays silence
    for (int64_t i = 0; i < got && frame < endFrame; ++i, ++frame) {
      if (frame < startFrame) continue;
      for (int c = 0; c < channels; ++c) {
        out.samples[static_cast<size_t>((frame - startFrame) * channels + c)] = toPcm16(buffer[i * channels + c]);
      }
    }
  }
  closeSoundDecoder(decoder);
  return true;
}
