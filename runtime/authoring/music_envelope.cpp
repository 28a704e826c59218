#include "runtime/authoring/music_envelope.h"

#include <atomic>
#include <thread>

#include "runtime/authoring/loudness_envelope.h"
#include "runtime/music/music.h"

namespace {

struct MusicEnvelopeState {
  std::thread worker;
  std::atomic<bool> stop{false};
  std::atomic<bool> ready{false};  // bins is complete and no longer written
  std::atomic<bool> tempoReady{false};  // tempo is complete and no longer written
  DataBuffer mp3;
  LoudnessEnvelope envelope;
  DetectedTempo tempo;
};

// Never destroyed: a run that ends (or a fatal error) while the thread still
// decodes leaves it its data until the process is gone.
MusicEnvelopeState& envelopeState = *new MusicEnvelopeState;

// In one piece: the decoder reads a range from the file's first frame on, so
// pieces would decode the start again and again (the samples, about 50 MB
// for five minutes, are freed as soon as the bins are made).
void decodeEnvelope(float seconds, bool findTempo) {
  MusicEnvelopeState& s = envelopeState;
  int rate = soundSampleRate(s.mp3);
  DecodedSound sound;
  int64_t endFrame = static_cast<int64_t>(static_cast<double>(seconds) * rate);
  bool decoded = rate > 0 && decodeSoundRange(s.mp3, 0, endFrame, sound) && sound.channels > 0;
  s.mp3 = DataBuffer();
  if (decoded && !s.stop) {
    startEnvelope(s.envelope, sound.sampleRate, sound.channels);
    addEnvelopeSamples(s.envelope, sound.samples.data(), sound.samples.size() / static_cast<size_t>(sound.channels));
    finishEnvelope(s.envelope);
    s.ready = true;
  }
  // A soundtrack that does not decode has no tempo either: said, not waited for.
  if (!findTempo || s.stop) return;
  if (decoded) s.tempo = detectTempo(sound);
  s.tempoReady = true;
}

}  // namespace

void startMusicEnvelope(DataBuffer mp3, float seconds, bool detectTempo) {
  MusicEnvelopeState& s = envelopeState;
  if (mp3.empty() || s.worker.joinable()) return;
  s.mp3 = std::move(mp3);
  s.worker = std::thread(decodeEnvelope, seconds, detectTempo);
}

const std::vector<float>* musicEnvelope() {
  return envelopeState.ready ? &envelopeState.envelope.bins : nullptr;
}

const DetectedTempo* musicTempo() { return envelopeState.tempoReady ? &envelopeState.tempo : nullptr; }

void stopMusicEnvelope() {
  MusicEnvelopeState& s = envelopeState;
  s.stop = true;
  // Not waited for: the decoder cannot be stopped half-way, and the end of
  // the run should not wait seconds for it.
  if (s.worker.joinable()) s.worker.detach();
}
