/*
 * Lets libsndfile decode WAV, FLAC, Ogg Vorbis and Opus straight from memory. Its virtual I/O
 * callbacks read, seek and report length and position on a MemoryReader's offset and refuse
 * writes. openSndfileDecoder opens through them and keeps only files of one or two channels at a
 * positive rate.
 */
#include "runtime/music/sndfile_decoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

MemoryReader& readerOf(void* user) { return *static_cast<MemoryReader*>(user); }

sf_count_t fileLength(void* user) { return readerOf(user).size; }

sf_count_t seekFile(sf_count_t offset, int whence, void* user) {
  MemoryReader& r = readerOf(user);
  int64_t base = whence == SEEK_CUR ? r.offset : whence == SEEK_END ? r.size : 0;
  // Targets outside [0, size] fail and leave the offset as it was; with size 100, SEEK_END and
  // offset 10 gives -1.
  if (offset < -base || offset > r.size - base) return -1;
  r.offset = base + offset;
  return r.offset;
}

sf_count_t readFile(void* buffer, sf_count_t count, void* user) {
  MemoryReader& r = readerOf(user);
  // Clamped to the bytes left, so a read at the end copies nothing and returns 0.
  sf_count_t n = std::max<sf_count_t>(0, std::min<sf_count_t>(count, r.size - r.offset));
  if (n > 0) std::memcpy(buffer, r.bytes + r.offset, static_cast<size_t>(n));
  r.offset += n;
  return n;
}

sf_count_t writeNothing(const void*, sf_count_t, void*) { return 0; }

sf_count_t tellFile(void* user) { return readerOf(user).offset; }

}  // namespace

sf_private_tag* openSndfileDecoder(MemoryReader& reader, SoundFormat& format, std::string& problem) {
  format = SoundFormat();
  // One table for every open; the reader reaches the callbacks as the user pointer.
  static SF_VIRTUAL_IO io = {fileLength, seekFile, readFile, writeNothing, tellFile};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &reader);
  if (!file) {
    // sf_strerror(nullptr) gives the text of the last failed open.
    problem = std::string("that does not decode (") + sf_strerror(nullptr) + ")";
    return nullptr;
  }
  if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
    problem = "of " + std::to_string(info.channels) + " channels at " + std::to_string(info.samplerate) +
              " Hz; the music plays mono or stereo";
    sf_close(file);
    return nullptr;
  }
  format.sampleRate = info.samplerate;
  format.channels = info.channels;
  return file;
}
