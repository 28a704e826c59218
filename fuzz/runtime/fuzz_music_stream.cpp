// The music stream over arbitrary bytes: the decoder of what they hold (MP3,
// WAV, FLAC, Ogg) opened on them from memory, the channel moved to positions
// near and far, and the samples and spectrum at each read. The output is the
// silent one, so everything is decoded on this thread.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "runtime/music/music.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  createSoundSystem();
  if (createMusicStream(DataBuffer(data, data + size)) == SoundResult::ok &&
      playMusicPaused() == SoundResult::ok) {
    std::vector<float> samples(spectrumBands * 2);
    std::vector<float> spectrum(spectrumBands);
    for (int64_t ms : {int64_t{0}, int64_t{30}, int64_t{5000}, int64_t{-7}, int64_t{1} << 40, int64_t{20}}) {
      setChannelPositionMs(ms);
      if (!channelSamples(samples.data(), spectrumBands * 2, 0)) std::abort();
      if (!spectrumOfSamples(samples.data(), spectrumBands, spectrumWindowHanning, spectrum.data())) std::abort();
    }
  }
  releaseSoundSystem();
  return 0;
}
