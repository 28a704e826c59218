// The project's own music: a synthesised piece and pure test tones, encoded
// as MP3 with libmp3lame. Everything is deterministic: the same arguments give
// the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PcmAudio {
  int sampleRate = 44100;
  int channels = 2;
  std::vector<float> samples;  // interleaved, full scale = 1.0
};

// A rhythmic piece in A minor at the production's beat rate (3.5875 eighth
// notes a second, so the spectrum effect's beat clock t x 3.5875 counts
// eighths): drums, bass, a filtered pad, an arpeggio and a lead, in fourteen
// sections of 8 or 10 bars that the sample production's timeline follows,
// each opened by a crash and, where drums play, led in by a snare roll.
// Fades in and out.
PcmAudio synthesiseMusic(double seconds);

// A mono sine of the given frequency and amplitude, then silence.
PcmAudio synthesiseTone(double frequency, double amplitude, double toneSeconds, double silenceSeconds);

// CBR MP3 with a LAME tag at the start, so decoders can trim the encoder's
// delay and padding and give back exactly the frames that went in.
bool encodeMp3(const PcmAudio& audio, int kbps, std::vector<uint8_t>& mp3, std::string& error);
