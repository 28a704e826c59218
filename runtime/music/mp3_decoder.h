// The one way the music's MP3 bytes are opened for decoding, shared by the
// music channel and the whole-soundtrack decoder so both give the same samples.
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

// What the decoder delivers: float samples, interleaved, at the file's own
// rate and channel count (1 or 2).
struct Mp3Format {
  int sampleRate = 0;
  int channels = 0;
};

// A decoder over the reader's bytes, locked to the format of the first frame
// (a later change of format ends the sound). Null when the bytes do not open
// as MP3 or give a format other than float mono or stereo.
mpg123_handle* openMp3Decoder(MemoryReader& reader, Mp3Format& format);
