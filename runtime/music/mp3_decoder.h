// How the music's MP3 bytes are opened for decoding; sound_decoder.h opens
// every soundtrack through it, so the channel, the whole-soundtrack decoder and
// the check give the same samples.
#pragma once

#include <mpg123.h>

#include <cstdint>

// MP3 bytes as a file for the decoder's reader callbacks; the decoder keeps a
// pointer to it, so it must stay where it is while the decoder is open.
struct MemoryReader {
  const uint8_t* bytes = nullptr;
  int64_t size = 0;
  int64_t offset = 0;
};

// What a decoder delivers: float samples, interleaved, at the file's own
// rate and channel count (1 or 2).
struct SoundFormat {
  int sampleRate = 0;
  int channels = 0;
};

// A decoder over the reader's bytes, locked to the format of the first frame
// (a later change of format ends the sound). Gapless where a LAME tag says so,
// never scanned (a scan of a file cut short turns gapless off); a VBRI header
// frame is skipped, as it holds no sound. Null when the bytes do not open as
// MP3 or give a format other than float mono or stereo.
mpg123_handle* openMp3Decoder(MemoryReader& reader, SoundFormat& format);
