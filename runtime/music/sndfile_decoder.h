// WAV, FLAC, Ogg Vorbis and Opus from memory through libsndfile.
#pragma once

#include <string>

#include "runtime/music/mp3_decoder.h"

struct sf_private_tag;

// A decoder over the reader's bytes (kept by the caller while open), or null
// with why it cannot play them in problem ("that does not decode (...)", "of
// 3 channels at 44100 Hz; the music plays mono or stereo").
sf_private_tag* openSndfileDecoder(MemoryReader& reader, SoundFormat& format, std::string& problem);
