// What a soundtrack's bytes hold, found from their first bytes rather than
// the file's name.
#pragma once

#include <cstdint>
#include <string>

enum class SoundKind {
  empty,
  mp3,        // an ID3 tag or an MPEG audio frame at the start: mpg123
  container,  // WAV, RF64, FLAC or Ogg: libsndfile
  other,      // a known kind that holds no music the program plays
  unknown,    // nothing recognised: mpg123 is tried, as for an MP3 with junk in front
};

struct SoundContent {
  SoundKind kind = SoundKind::unknown;
  std::string what;  // "a WAV file", "a PNG picture", "bytes 00 11 22 33 ..."
};

SoundContent soundContent(const uint8_t* bytes, int64_t size);

// Bytes of a MPEG-1/2/2.5 layer III frame whose 4-byte header starts at
// bytes (size known to be at least 4); 0 when the header is not one.
int layer3FrameBytes(const uint8_t* header);
