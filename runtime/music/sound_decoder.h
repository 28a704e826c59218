// A soundtrack opened for decoding, whatever its name says: the kind is found
// from the bytes (sound_kind.h); MP3 goes through mpg123 (mp3_decoder.h), WAV,
// FLAC, Ogg Vorbis and Opus through libsndfile. The music channel, the
// whole-soundtrack decoder and the check all open it here, so they give the
// same samples.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "runtime/music/mp3_decoder.h"

struct sf_private_tag;

struct SoundDecoder {
  MemoryReader reader;  // the decoders keep a pointer to it: the record stays put while open
  SoundFormat format;
  mpg123_handle* mp3 = nullptr;
  sf_private_tag* file = nullptr;  // libsndfile's SNDFILE
  int emptyReads = 0;
  bool ended = false;
};

// Opens the bytes, which the caller keeps while the decoder is open. False,
// with what the bytes hold in problem ("is empty", "holds a PNG picture, ..."),
// when nothing here plays them.
bool openSoundDecoder(const uint8_t* bytes, int64_t size, SoundDecoder& d, std::string& problem);
// Up to count frames into out (count x channels floats); fewer only at the
// end of the sound (or a stream that cannot go on), after which 0.
int64_t readSoundFrames(SoundDecoder& d, float* out, int64_t count);
// Decoding goes on from that frame, to the sample; false past the end.
bool seekSoundFrame(SoundDecoder& d, int64_t frame);
void closeSoundDecoder(SoundDecoder& d);

// A sample as the audio device may take it: within full scale, NaN as 0.
inline float fullScale(float sample) { return std::isnan(sample) ? 0.0f : std::max(-1.0f, std::min(1.0f, sample)); }

// Empty when the first second of the bytes decodes; else what was found, as
// openSoundDecoder's problem.
std::string soundtrackProblem(const uint8_t* bytes, int64_t size);
