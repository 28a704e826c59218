/*
 * Opens a soundtrack held in memory through mpg123 or libsndfile, chosen from soundContent's
 * reading of the bytes, and gives both the same frame-based read, seek and close. A SoundDecoder
 * carries the reader, the format and whichever handle opened; ended latches once a read falls
 * short or fails, after which reads return 0 until a seek succeeds. soundtrackProblem opens a
 * decoder of its own and reads up to one second to decide whether the bytes give any sound.
 */
#include "runtime/music/sound_decoder.h"

#include <sndfile.h>

#include <algorithm>

#include "runtime/music/sndfile_decoder.h"
#include "runtime/music/sound_kind.h"

namespace {

// Frames one mpg123 read asks for: one MPEG-1 layer III frame.
constexpr int64_t mp3ReadFrames = 1152;

// Reads at most 1152 frames at a time and turns mpg123's byte count into whole frames; a
// mid-stream change to another rate, channel count or encoding than 32-bit float ends the stream
// instead of filling out in a wrong layout.
int64_t readMp3Frames(SoundDecoder& d, float* out, int64_t count) {
  const size_t frameBytes = static_cast<size_t>(d.format.channels) * sizeof(float);
  int64_t got = 0;
  while (got < count && !d.ended) {
    size_t done = 0;
    int64_t ask = std::min(count - got, mp3ReadFrames);
    int result = mpg123_read(d.mp3, out + got * d.format.channels, static_cast<size_t>(ask) * frameBytes, &done);
    got += static_cast<int64_t>(done / frameBytes);
    // A damaged stream must not keep the caller (or the audio thread) here.
    d.emptyReads = done == 0 ? d.emptyReads + 1 : 0;
    // Seventeen reads in a row that give no bytes end the stream, so damaged data stops the loop
    // after that many calls.
    if (d.emptyReads > 16) d.ended = true;
    if (result == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      mpg123_getformat(d.mp3, &rate, &channels, &encoding);
      if (rate != d.format.sampleRate || channels != d.format.channels || encoding != MPG123_ENC_FLOAT_32) {
        d.ended = true;
      }
    } else if (result != MPG123_OK) {
      d.ended = true;  // the end, or a stream the decoder cannot go on with
    }
  }
  return got;
}

}  // namespace

// Resets the record first, so a failed open leaves both handles null; unrecognised bytes still get
// a try with mpg123, but only a recognised MP3 adds "that does not decode" to the problem.
bool openSoundDecoder(const uint8_t* bytes, int64_t size, SoundDecoder& d, std::string& problem) {
  d = SoundDecoder();
  d.reader = {bytes, size, 0};
  const SoundContent content = soundContent(bytes, size);
  switch (content.kind) {
    case SoundKind::empty: problem = "is empty"; return false;
    case SoundKind::other:
      problem = "holds " + content.what + ", not music it plays (MP3, WAV, FLAC, Ogg Vorbis or Opus)";
      return false;
    case SoundKind::container: {
      std::string reason;
      d.file = openSndfileDecoder(d.reader, d.format, reason);
      if (!d.file) problem = "holds " + content.what + " " + reason;
      return d.file != nullptr;
    }
    case SoundKind::mp3:
    case SoundKind::unknown:
      d.mp3 = openMp3Decoder(d.reader, d.format);
      if (!d.mp3) problem = "holds " + content.what + (content.kind == SoundKind::mp3 ? " that does not decode" : "");
      return d.mp3 != nullptr;
  }
  return false;
}

int64_t readSoundFrames(SoundDecoder& d, float* out, int64_t count) {
  if (d.ended || count <= 0) return 0;
  if (d.mp3) return readMp3Frames(d, out, count);
  if (!d.file) return 0;
  int64_t got = sf_readf_float(d.file, out, count);
  // Any short read, including a negative error result, latches ended; the result is floored at 0
  // so an error counts as no frames.
  if (got < count) d.ended = true;
  return std::max<int64_t>(got, 0);
}

bool seekSoundFrame(SoundDecoder& d, int64_t frame) {
  d.emptyReads = 0;
  // ended starts true so a record without a handle reports failure; a handle's seek succeeds only
  // when it lands exactly on the frame asked for.
  d.ended = true;
  if (d.mp3) d.ended = mpg123_seek(d.mp3, static_cast<off_t>(frame), SEEK_SET) != static_cast<off_t>(frame);
  if (d.file) d.ended = sf_seek(d.file, frame, SEEK_SET) != frame;
  return !d.ended;
}

void closeSoundDecoder(SoundDecoder& d) {
  if (d.mp3) mpg123_delete(d.mp3);  // also closes the reader
  if (d.file) sf_close(d.file);
  d.mp3 = nullptr;
  d.file = nullptr;
  // Set so any read on the closed record returns 0 at once.
  d.ended = true;
}

std::string soundtrackProblem(const uint8_t* bytes, int64_t size) {
  SoundDecoder d;
  std::string problem;
  if (!openSoundDecoder(bytes, size, d, problem)) return problem;
  // In blocks: the rate is the file's word, not to be trusted with an allocation.
  float block[2 * 4096];
  int64_t got = 0;
  while (got < d.format.sampleRate) {
    int64_t n = readSoundFrames(d, block, std::min<int64_t>(4096, d.format.sampleRate - got));
    if (n == 0) break;
    got += n;
  }
  closeSoundDecoder(d);
  // A single decoded frame is enough to pass.
  if (got > 0) return "";
  return "holds " + soundContent(bytes, size).what + " that gives no sound";
}
