// The sound layer: the music stream decoded a little at a time into a ring
// around the play position, and the channel that plays it on the output.
#include <algorithm>
#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/audio.h"
#include "runtime/music/sound_decoder.h"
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
  SoundDecoder decoder;
  // Interleaved stereo (a mono file on both sides); frame f lives at (f mod ringFrames).
  std::vector<float> ring;
  int64_t ringStart = 0;  // absolute frames [ringStart, ringEnd) are held
  int64_t ringEnd = 0;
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

// Opens the decoder on s.data from the first frame on.
bool openStreamDecoder(MusicStream& s) {
  std::string problem;
  s.ringStart = s.ringEnd = 0;
  return openSoundDecoder(s.data.data(), static_cast<int64_t>(s.data.size()), s.decoder, problem);
}

// Appends count frames of the decoder's layout (silence when frames is null).
void appendFrames(MusicStream& s, const float* frames, int64_t count) {
  const int channels = s.decoder.format.channels;
  for (int64_t i = 0; i < count; ++i) {
    size_t at = static_cast<size_t>((s.ringEnd + i) % ringFrames) * 2;
    s.ring[at] = frames ? frames[channels * i] : 0.0f;
    s.ring[at + 1] = frames ? frames[channels * i + channels - 1] : 0.0f;
  }
  s.ringEnd += count;
  s.ringStart = std::max(s.ringStart, s.ringEnd - ringFrames);
}

// Decoding goes on from frame. On the stepped output it never seeks: the
// decoder reads on from the first frame (starting over for a step back), so a
// frame's samples do not depend on where the capture started.
void repositionDecoder(MusicStream& s, int64_t frame) {
  if (sound.steppedOutput) {
    if (frame >= s.ringEnd) return;
    closeSoundDecoder(s.decoder);
    openStreamDecoder(s);
    return;
  }
  s.ringStart = s.ringEnd = frame;
  seekSoundFrame(s.decoder, frame);
}

// Decodes until the ring holds frames [start, end); frames before 0 need none.
void ensureDecoded(MusicStream& s, int64_t start, int64_t end) {
  start = std::max<int64_t>(start, 0);
  if (end <= start) return;
  if (start < s.ringStart || start > s.ringEnd + decodeAheadLimit) repositionDecoder(s, start);
  float buffer[2 * readFrames];
  while (s.ringEnd < end) {
    int64_t got = readSoundFrames(s.decoder, buffer, std::min<int64_t>(readFrames, end - s.ringEnd));
    if (got == 0) {
      appendFrames(s, nullptr, end - s.ringEnd);  // past the end: silence
      break;
    }
    appendFrames(s, buffer, got);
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
  return c.position + framesSince(c.anchor, sound.stream.decoder.format.sampleRate);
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
      out[2 * i] = fullScale(s.ring[at]);
      out[2 * i + 1] = fullScale(s.ring[at + 1]);
    }
    c.position += n;
    out += 2 * n;
    frames -= n;
  }
}

void freeStream() {
  std::lock_guard<std::mutex> guard(sound.lock);
  closeSoundDecoder(sound.stream.decoder);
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
    // A stream must give sound in its first second to count as music.
    if (!soundtrackProblem(s.data.data(), static_cast<int64_t>(s.data.size())).empty() || !openStreamDecoder(s)) {
      closeSoundDecoder(s.decoder);
      s = MusicStream();
      return SoundResult::notDecodable;
    }
    rate = s.decoder.format.sampleRate;
  }
  // The device runs at the music's rate; it starts pulling silence until the
  // stream is put on the channel.
  if (!sound.steppedOutput) sound.audible = platform::openAudioOutput(rate, renderMusic, nullptr);
  return SoundResult::ok;
}

SoundResult playMusicPaused() {
  std::lock_guard<std::mutex> guard(sound.lock);
  if (!sound.stream.decoder.mp3 && !sound.stream.decoder.file) return SoundResult::noStream;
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
  c.position = ms * sound.stream.decoder.format.sampleRate / 1000;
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
  return sound.stream.decoder.format.sampleRate;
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
