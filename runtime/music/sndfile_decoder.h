// WAV, FLAC, Ogg Vorbis and Opus from memory through libsndfile.
#pragma once

#include <string>

#include "runtime/music/mp3_decoder.h"

struct sf_private_tag;

// A decoder over the reader's bytes (kept by the caller while open), or null
// with the library's reason in problem.
sf_private_tag* openSndfileDecoder(MemoryReader& reader, SoundFormat& format, std::string& problem);
