// Soundtracks as authors bring them, and the samples they give: the channel
// (what the audience hears, what the spectrum reads), the whole decoding (a
// capture's soundtrack.wav) and a reference agree to the sample.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/music/music.h"
#include "runtime/music/sound_decoder.h"
#include "runtime/music/sound_kind.h"
#include "tests/music/music_fixtures.h"

namespace {

constexpr int64_t compared = 16384;  // frames compared, from half a second in

std::vector<float> leftOf(const PcmAudio& audio, int64_t start) {
  std::vector<float> left(compared);
  for (int64_t i = 0; i < compared; ++i) left[i] = audio.samples[static_cast<size_t>((start + i) * audio.channels)];
  return left;
}

// An Ogg Vorbis or FLAC file through libsndfile's encoder.
DataBuffer sndfileEncoded(const PcmAudio& audio, int format) {
  const std::string path = ::testing::TempDir() + "/encoded.snd";
  SF_INFO info{};
  info.samplerate = audio.sampleRate;
  info.channels = audio.channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
  if (!file) return {};
  sf_writef_float(file, audio.samples.data(), static_cast<sf_count_t>(audio.samples.size() / audio.channels));
  sf_close(file);
  FILE* in = std::fopen(path.c_str(), "rb");
  DataBuffer bytes;
  for (int c; (c = std::fgetc(in)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(in);
  std::remove(path.c_str());
  return bytes;
}

// The LAME-tagged file with its tag frame made a Fraunhofer VBRI header frame:
// the frame's header kept, its body zeros (a frame of no sound), "VBRI" and
// its fields 32 bytes after the header.
DataBuffer vbriHeaded(const DataBuffer& lameTagged) {
  DataBuffer out = lameTagged;
  const int frame = layer3FrameBytes(out.data());
  std::fill(out.begin() + 4, out.begin() + frame, 0);
  const uint8_t vbri[] = {'V', 'B', 'R', 'I', 0, 1, 0x04, 0x81, 0, 80};  // version 1, delay, quality
  std::memcpy(out.data() + 36, vbri, sizeof vbri);
  return out;
}

// The lag of subject against reference (positive: the subject is late) that
// matches them best, within +-maxLag frames.
int bestLag(const std::vector<float>& subject, const std::vector<float>& reference) {
  const int maxLag = 1500;
  const int n = static_cast<int>(subject.size());
  int best = 0;
  double bestError = 1e300;
  for (int lag = -maxLag; lag <= maxLag; ++lag) {
    double error = 0.0;
    for (int i = maxLag; i < n - maxLag; ++i) error += std::pow(subject[i] - reference[i - lag], 2);
    if (error < bestError) bestError = error, best = lag;
  }
  return best;
}

class SoundtrackKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    setMusicEnabled(true);
    createSoundSystem();
  }
  void TearDown() override { releaseSoundSystem(); }

  // The channel's left samples of frames [start, start + compared).
  std::vector<float> channelFrames(const DataBuffer& bytes, int64_t start) {
    std::vector<float> left(compared);
    EXPECT_EQ(createMusicStream(bytes), SoundResult::ok);
    EXPECT_EQ(playMusicPaused(), SoundResult::ok);
    setChannelPositionFrames(start + compared);
    EXPECT_TRUE(channelSamples(left.data(), compared, 0));
    return left;
  }
};

// The whole decoding's left samples of frames [start, start + compared).
std::vector<float> wavFrames(const DataBuffer& bytes, int64_t start) {
  DecodedSound sound;
  EXPECT_TRUE(decodeSoundRange(bytes, start, start + compared, sound));
  std::vector<float> left(compared);
  for (int64_t i = 0; i < compared && !sound.samples.empty(); ++i) {
    left[i] = sound.samples[static_cast<size_t>(i * sound.channels)] / 32767.0f;
  }
  return left;
}

TEST_F(SoundtrackKinds, ChannelWavAndReferenceAgreeToTheSample) {
  const PcmAudio stereo = musicAt(44100, 2, 2.0);
  const PcmAudio lowRate = musicAt(22050, 1, 2.0);
  PcmAudio at48k = stereo;  // the same samples taken as 48 kHz, a rate Opus encodes
  at48k.sampleRate = 48000;
  const DataBuffer lame = encodeFixture(stereo, 128);
  DataBuffer cut(lame.begin(), lame.begin() + static_cast<long>(lame.size() * 6 / 10));
  // What a decoder without a header to read plays: the frames after the tag.
  const DataBuffer plain(lame.begin() + layer3FrameBytes(lame.data()), lame.end());
  struct Case {
    const char* what;
    DataBuffer bytes;
    std::vector<float> reference;
    int rate;
  };
  const Case cases[] = {
      {"LAME-tagged MP3 cut short", cut, leftOf(stereo, 22050), 44100},
      {"VBRI-headed MP3", vbriHeaded(lame), wavFrames(plain, 22050), 44100},
      // 64 kbps: a 32 kbps frame at 22.05 kHz is too small for the LAME tag.
      {"22.05 kHz 64 kbps MP3", encodeFixture(lowRate, 64), leftOf(lowRate, 11025), 22050},
      {"WAV named as the music", wavFile(stereo), leftOf(stereo, 22050), 44100},
      {"Ogg Vorbis named as the music", sndfileEncoded(stereo, SF_FORMAT_OGG | SF_FORMAT_VORBIS), leftOf(stereo, 22050),
       44100},
      {"Ogg Opus named as the music", sndfileEncoded(at48k, SF_FORMAT_OGG | SF_FORMAT_OPUS), leftOf(at48k, 24000),
       48000},
      {"FLAC named as the music", sndfileEncoded(stereo, SF_FORMAT_FLAC | SF_FORMAT_PCM_16), leftOf(stereo, 22050),
       44100},
  };
  for (const Case& c : cases) {
    const int64_t start = c.rate / 2;
    ASSERT_EQ(soundSampleRate(c.bytes), c.rate) << c.what;
    std::vector<float> channel = channelFrames(c.bytes, start);
    std::vector<float> wav = wavFrames(c.bytes, start);
    int channelToWav = bestLag(channel, wav), wavToReference = bestLag(wav, c.reference);
    std::printf("%-32s channel - WAV %5d, WAV - reference %5d samples\n", c.what, channelToWav, wavToReference);
    EXPECT_EQ(channelToWav, 0) << c.what;
    EXPECT_EQ(wavToReference, 0) << c.what;
    float worst = 0.0f;
    for (int64_t i = 0; i < compared; ++i) worst = std::max(worst, std::fabs(fullScale(channel[i]) - wav[i]));
    EXPECT_LE(worst, 1.0f / 32767.0f) << c.what << ": the channel and the WAV differ";
  }
  EXPECT_EQ(bestLag(wavFrames(plain, 22050), leftOf(stereo, 22050)), 1105) << "a plain decoder keeps LAME's delay";
}

// After a seek, a low-rate stream, which leans on the bit reservoir, gives the
// samples of a decoding from the start (the decoder reads enough frames ahead).
TEST_F(SoundtrackKinds, SeeksOnALowRateStreamAreExact) {
  const int rate = 11025;
  const DataBuffer mp3 = encodeFixture(musicAt(rate, 1, 3.0), 32);
  DecodedSound whole;
  ASSERT_TRUE(decodeSoundRange(mp3, 0, 3 * rate, whole));
  ASSERT_EQ(createMusicStream(mp3), SoundResult::ok);
  ASSERT_EQ(playMusicPaused(), SoundResult::ok);
  const int count = 4096;
  std::vector<float> played(count);
  for (int64_t ms : {2500, 700, 1234, 2000, 1500}) {
    setChannelPositionMs(ms);
    const int64_t end = ms * rate / 1000;
    ASSERT_TRUE(channelSamples(played.data(), count, 0));
    int worst = 0;
    for (int i = 0; i < count; ++i) {
      int pcm = static_cast<int>(std::lrint(fullScale(played[i]) * 32767.0f));
      worst = std::max(worst, std::abs(pcm - whole.samples[static_cast<size_t>(end - count + i)]));
    }
    EXPECT_LE(worst, 1) << "after a seek to " << ms << " ms";
  }
}

TEST_F(SoundtrackKinds, BadSoundtracksAreNamedForWhatTheyHold) {
  const std::string text = "just words";
  const DataBuffer threeChannels = wavFile(PcmAudio{44100, 3, std::vector<float>(3 * 100, 0.1f)});
  const DataBuffer cutWav(threeChannels.begin(), threeChannels.begin() + 30);
  struct Case {
    DataBuffer bytes;
    const char* problem;
  };
  const Case cases[] = {
      {{}, "is empty"},
      {DataBuffer(text.begin(), text.end()),
       "holds no sound format it knows (it starts with bytes 6a 75 73 74 20 77 6f 72)"},
      {{'%', 'P', 'D', 'F', '-', '1'}, "holds a PDF document, not music it plays (MP3, WAV, FLAC, Ogg Vorbis or Opus)"},
      {threeChannels, "holds a WAV file of 3 channels at 44100 Hz; the music plays mono or stereo"},
      {cutWav, "holds a WAV file that does not decode ("},
      {{0xff, 0xfb, 0x90, 0x44, 0, 0, 0, 0}, "holds an MP3 file that"},
  };
  for (const Case& c : cases) {
    std::string problem = soundtrackProblem(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
    EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
    EXPECT_EQ(createMusicStream(c.bytes), c.bytes.empty() ? SoundResult::noData : SoundResult::notDecodable) << problem;
  }
}

}  // namespace
