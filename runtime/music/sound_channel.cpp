// The sound layer: the music stream decoded a little at a time into a ring
// around the play position, and the channel that plays it on the output.
#include <algorithm>
#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/audio.h"
#include "runtime/music/mp3_decoder.h"
#include "runtime/music/music.h"

namespace {

using Clock = std::chrono::steady_clock;

// Decoded frames kept around the play position: the longest spectrum (16384
// samples) plus what one device pull and one decoder read add.
constexpr int64_t ringFrames = 1 << 16;
// A jump further ahead than this seeks instead of decoding through the gap.
constexpr int64_t decodeAheadLimit = ringFrames / 4;
// Frames the device pulls at a time.
constexpr int chunkFrames = 4096;
// Frames the decoder delivers at a time: one MPEG frame of layer III.
constexpr int readFrames = 1152;

struct MusicStream {
  DataBuffer data;
  MemoryReader reader;
  mpg123_handle* decoder = nullptr;
  Mp3Format format;
  int64_t lengthFrames = -1;  // -1 while unknown
  // Interleaved stereo (a mono file on both sides); frame f lives at (f mod ringFrames).
  std::vector<float> ring;
  int64_t ringStart = 0;  // absolute frames [ringStart, ringEnd) are held
  int64_t ringEnd = 0;
  bool decoderEnded = false;  // everything from ringEnd on is silence
};

struct MusicChannel {
  bool active = false;  // the stream is on the channel
  bool paused = true;
  // On a device: frames handed to it. On the silent output: the position at
  // `anchor`, from which the clock runs while not paused.
  int64_t position = 0;
  Clock::time_point anchor;
};

struct SoundState {
  // The audio thread reads stream and channel; every access takes the lock.
  std::mutex lock;
  MusicStream stream;
  MusicChannel channel;
  // Main thread only.
  bool systemCreated = false;
  bool audible = false;
  // Frame-exact capture: no device and no clock; the position moves only
  // when it is set.
  bool steppedOutput = false;
};

SoundState sound;

// --- Decoding into the ring (lock held) ------------------------------------

void closeDecoder(MusicStream& s) {
  if (s.decoder) mpg123_delete(s.decoder);  // also closes the reader
  s.decoder = nullptr;
}

// Opens the decoder on s.data, learns the exact length and checks that the
// stream gives sound.
bool openStreamDecoder(MusicStream& s) {
  s.reader = {s.data.data(), static_cast<int64_t>(s.data.size()), 0};
  s.decoder = openMp3Decoder(s.reader, s.format);
  if (!s.decoder) return false;
  // Frame headers only, no decoding: gives the exact length and a seek index.
  if (mpg123_scan(s.decoder) == MPG123_OK) {
    off_t length = mpg123_length(s.decoder);
    s.lengthFrames = length >= 0 ? static_cast<int64_t>(length) : -1;
  }
  if (mpg123_seek(s.decoder, 0, SEEK_SET) < 0) return false;
  // A stream must give at least one frame of sound to count as music.
  float probe[2 * 64];
  size_t done = 0;
  int result = mpg123_read(s.decoder, probe, 64 * s.format.channels * sizeof(float), &done);
  if ((result != MPG123_OK && result != MPG123_DONE) || done == 0) return false;
  return mpg123_seek(s.decoder, 0, SEEK_SET) >= 0;
}

// Appends count frames of the decoder's layout (silence when frames is null).
void appendFrames(MusicStream& s, const float* frames, int64_t count) {
  const int channels = s.format.channels;
  for (int64_t i = 0; i < count; ++i) {
    size_t at = static_cast<size_t>((s.ringEnd + i) % ringFrames) * 2;
    s.ring[at] = frames ? frames[channels * i] : 0.0f;
    s.ring[at + 1] = frames ? frames[channels * i + channels - 1] : 0.0f;
  }
  s.ringEnd += count;
  s.ringStart = std::max(s.ringStart, s.ringEnd - ringFrames);
}

void repositionDecoder(MusicStream& s, int64_t frame) {
  s.ringStart = s.ringEnd = frame;
  s.decoderEnded = true;
  if (s.lengthFrames >= 0 && frame >= s.lengthFrames) return;
  off_t reached = mpg123_seek(s.decoder, static_cast<off_t>(frame), SEEK_SET);
  s.decoderEnded = reached < 0 || static_cast<int64_t>(reached) != frame;
}

// Decodes until the ring holds frames [start, end); frames before 0 need none.
void ensureDecoded(MusicStream& s, int64_t start, int64_t end) {
  start = std::max<int64_t>(start, 0);
  if (end <= start) return;
  if (start < s.ringStart || start > s.ringEnd + decodeAheadLimit) repositionDecoder(s, start);
  float buffer[2 * readFrames];
  const size_t frameBytes = static_cast<size_t>(s.format.channels) * sizeof(float);
  int emptyReads = 0;
  while (s.ringEnd < end) {
    if (s.decoderEnded) {
      appendFrames(s, nullptr, end - s.ringEnd);
      break;
    }
    size_t done = 0;
    int result = mpg123_read(s.decoder, buffer, readFrames * frameBytes, &done);
    appendFrames(s, buffer, static_cast<int64_t>(done / frameBytes));
    // A damaged stream must not keep the caller (or the audio thread) here.
    emptyReads = done == 0 ? emptyReads + 1 : 0;
    if (emptyReads > 16) s.decoderEnded = true;
    if (result == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      mpg123_getformat(s.decoder, &rate, &channels, &encoding);
      if (rate != s.format.sampleRate || channels != s.format.channels || encoding != MPG123_ENC_FLOAT_32) {
        s.decoderEnded = true;
      }
    } else if (result != MPG123_OK) {
      s.decoderEnded = true;  // the end, or a stream the decoder cannot go on with
    }
  }
}

// Copies channel samples of frames [start, start + count) (held or before 0).
void copyChannel(const MusicStream& s, int64_t start, int count, int channelOffset, float* out) {
  for (int i = 0; i < count; ++i) {
    int64_t frame = start + i;
    out[i] = frame < s.ringStart ? 0.0f : s.ring[static_cast<size_t>(frame % ringFrames) * 2 + channelOffset];
  }
}

// --- Channel (lock held) -----------------------------------------------------

int64_t framesSince(Clock::time_point anchor, int rate) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - anchor).count();
  return static_cast<int64_t>(static_cast<double>(ns) * rate / 1e9);
}

int64_t playFrame() {
  const MusicChannel& c = sound.channel;
  if (!c.active) return 0;
  if (sound.audible || c.paused || sound.steppedOutput) return c.position;
  return c.position + framesSince(c.anchor, sound.stream.format.sampleRate);
}

// The audio thread's pull: stream frames at the position, silence otherwise.
void renderMusic(float* out, int frames, void*) {
  std::lock_guard<std::mutex> guard(sound.lock);
  MusicChannel& c = sound.channel;
  MusicStream& s = sound.stream;
  if (!c.active || c.paused) {
    std::fill(out, out + 2 * frames, 0.0f);
    return;
  }
  while (frames > 0) {
    int n = std::min(frames, chunkFrames);
    ensureDecoded(s, c.position, c.position + n);
    for (int i = 0; i < n; ++i) {
      size_t at = static_cast<size_t>((c.position + i) % ringFrames) * 2;
      out[2 * i] = s.ring[at];
      out[2 * i + 1] = s.ring[at + 1];
    }
    c.position += n;
    out += 2 * n;
    frames -= n;
  }
}

void freeStream() {
  std::lock_guard<std::mutex> guard(sound.lock);
  closeDecoder(sound.stream);
  sound.stream = MusicStream();
  sound.channel = MusicChannel();
}

}  // namespace

void createSoundSystem() {
  if (sound.systemCreated) return;
  sound.systemCreated = true;
  sound.audible = false;
}

void useSteppedSoundOutput() { sound.steppedOutput = true; }

bool soundSystemCreated() { return sound.systemCreated; }

bool soundOutputAudible() { return sound.audible; }

SoundResult createMusicStream(DataBuffer data) {
  if (!sound.systemCreated) return SoundResult::noSystem;
  if (sound.audible) platform::closeAudioOutput();
  sound.audible = false;
  freeStream();
  if (data.empty()) return SoundResult::noData;

  int rate = 0;
  {
    // Built in place: the decoder keeps a pointer to the stream's reader.
    std::lock_guard<std::mutex> guard(sound.lock);
    MusicStream& s = sound.stream;
    s.data = std::move(data);
    s.ring.assign(static_cast<size_t>(ringFrames) * 2, 0.0f);
    if (!openStreamDecoder(s)) {
      closeDecoder(s);
      s = MusicStream();
      return SoundResult::notDecodable;
    }
    rate = s.format.sampleRate;
  }
  // The device runs at the music's rate; it starts pulling silence until the
  // stream is put on the channel.
  if (!sound.steppedOutput) sound.audible = platform::openAudioOutput(rate, renderMusic, nullptr);
  return SoundResult::ok;
}

SoundResult playMusicPaused() {
  std::lock_guard<std::mutex> guard(sound.lock);
  if (!sound.stream.decoder) return SoundResult::noStream;
  sound.channel.active = true;
  sound.channel.paused = true;
  sound.channel.position = 0;
  sound.channel.anchor = Clock::now();
  return SoundResult::ok;
}

void setChannelPaused(bool paused) {
  std::lock_guard<std::mutex> guard(sound.lock);
  MusicChannel& c = sound.channel;
  if (!c.active || c.paused == paused) return;
  c.position = playFrame();
  c.anchor = Clock::now();
  c.paused = paused;
}

void setChannelPositionMs(int64_t ms) {
  std::lock_guard<std::mutex> guard(sound.lock);
  MusicChannel& c = sound.channel;
  if (!c.active) return;
  ms = std::min<int64_t>(std::max<int64_t>(ms, 0), INT32_MAX);  // a millisecond clock's range
  c.position = ms * sound.stream.format.sampleRate / 1000;
  c.anchor = Clock::now();
}

void setChannelPositionFrames(int64_t frame) {
  std::lock_guard<std::mutex> guard(sound.lock);
  MusicChannel& c = sound.channel;
  if (!c.active) return;
  c.position = std::max<int64_t>(frame, 0);
  c.anchor = Clock::now();
}

int64_t channelPositionFrames() {
  std::lock_guard<std::mutex> guard(sound.lock);
  return playFrame();
}

int channelSampleRate() {
  std::lock_guard<std::mutex> guard(sound.lock);
  return sound.stream.format.sampleRate;
}

bool channelSamples(float* out, int count, int channelOffset) {
  if (!out || count <= 0 || count > ringFrames / 2 || channelOffset < 0 || channelOffset > 1) return false;
  std::lock_guard<std::mutex> guard(sound.lock);
  if (!sound.channel.active) {
    std::fill(out, out + count, 0.0f);
    return true;
  }
  int64_t end = playFrame();
  ensureDecoded(sound.stream, end - count, end);
  copyChannel(sound.stream, end - count, count, channelOffset, out);
  return true;
}

DataBuffer musicStreamBytes() {
  std::lock_guard<std::mutex> guard(sound.lock);
  return sound.stream.data;
}

void releaseSoundSystem() {
  // The device stops first, so the audio thread no longer reads the stream.
  if (sound.audible) platform::closeAudioOutput();
  sound.audible = false;
  freeStream();
  sound.systemCreated = false;
}
