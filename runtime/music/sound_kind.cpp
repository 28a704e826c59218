/*
 * Tells what a soundtrack's bytes hold from their first bytes alone. A table of known signatures,
 * some only inside a RIFF or FORM container, is tried in order, then a bare MPEG audio frame
 * header, and anything else is reported as unknown with its first bytes in hex. The kind decides
 * which decoder sound_decoder.cpp tries, and the wording goes into its problem messages.
 * layer3FrameBytes gives a layer III frame's length from its header.
 */
#include "runtime/music/sound_kind.h"

#include <cstdio>
#include <cstring>

namespace {

// True only when the whole magic fits within size at offset at; an empty magic matches at offset
// 0, which is how entries without a container pass their first test.
bool startsWith(const uint8_t* bytes, int64_t size, int64_t at, const char* magic) {
  const int64_t n = static_cast<int64_t>(std::strlen(magic));
  return size >= at + n && std::memcmp(bytes + at, magic, static_cast<size_t>(n)) == 0;
}

// Sync, a known version and layer, a bitrate index other than "bad" and a known rate.
bool mpegAudioHeader(const uint8_t* b) {
  return b[0] == 0xff && (b[1] & 0xe0) == 0xe0 && ((b[1] >> 3) & 3) != 1 && ((b[1] >> 1) & 3) != 0 &&
         (b[2] >> 4) != 15 && ((b[2] >> 2) & 3) != 3;
}

struct KnownKind {
  const char* container;  // "RIFF", "FORM" or "" at byte 0
  int64_t at;
  const char* magic;
  SoundKind kind;
  const char* what;
};

// The first matching entry wins, and the whole table is tried before the bare MPEG header test, so
// a signature decides the kind ahead of a header-like start.
constexpr KnownKind knownKinds[] = {
    {"", 0, "ID3", SoundKind::mp3, "an MP3 file"},
    {"RIFF", 8, "WAVE", SoundKind::container, "a WAV file"},
    {"", 0, "RF64", SoundKind::container, "a WAV (RF64) file"},
    {"", 0, "fLaC", SoundKind::container, "a FLAC file"},
    {"", 0, "OggS", SoundKind::container, "an Ogg file"},
    {"FORM", 8, "AIFF", SoundKind::other, "an AIFF file"},
    {"FORM", 8, "AIFC", SoundKind::other, "an AIFF file"},
    {"", 4, "ftyp", SoundKind::other, "an MP4/M4A/AAC file"},
    {"", 0, "MThd", SoundKind::other, "a MIDI file"},
    {"", 0, "\x89PNG", SoundKind::other, "a PNG picture"},
    {"", 0, "\xff\xd8\xff", SoundKind::other, "a JPEG picture"},
    {"", 0, "GIF8", SoundKind::other, "a GIF picture"},
    {"", 0, "PK\x03\x04", SoundKind::other, "a ZIP archive"},
    {"", 0, "%PDF", SoundKind::other, "a PDF document"},
    {"", 0, "\x7f" "ELF", SoundKind::other, "a program"},
};

}  // namespace

int layer3FrameBytes(const uint8_t* b) {
  // 0 for anything but a valid layer III header.
  if (!mpegAudioHeader(b) || ((b[1] >> 1) & 3) != 1) return 0;
  static const int mpeg1Kbps[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  static const int mpeg2Kbps[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  static const int mpeg1Rates[3] = {44100, 48000, 32000};
  const int version = (b[1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
  const int kbps = (version == 3 ? mpeg1Kbps : mpeg2Kbps)[b[2] >> 4];
  // Rates halve for MPEG-2 and quarter for MPEG-2.5: the 44100 slot gives 22050 and 11025.
  const int rate = mpeg1Rates[(b[2] >> 2) & 3] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
  const int padding = (b[2] >> 1) & 1;
  // Otherwise, for MPEG-1 at 128 kbps and 44100 Hz without padding, 144000 x 128 / 44100 truncates
  // to 417 bytes.
  if (kbps == 0) return 0;  // free format: no size in the header
  // 1152 samples a frame for MPEG-1, 576 for the others: 144 or 72 x bitrate / rate bytes.
  return (version == 3 ? 144000 : 72000) * kbps / rate + padding;
}

SoundContent soundContent(const uint8_t* bytes, int64_t size) {
  if (size <= 0) return {SoundKind::empty, "nothing (the file is empty)"};
  for (const KnownKind& k : knownKinds) {
    if (startsWith(bytes, size, 0, k.container) && startsWith(bytes, size, k.at, k.magic)) return {k.kind, k.what};
  }
  // Reached only when no signature matched; asks for four bytes although the test reads three.
  if (size >= 4 && mpegAudioHeader(bytes)) return {SoundKind::mp3, "an MP3 file"};
  std::string start;
  // At most eight bytes are shown, each as a space and two hex digits, so a three-byte file shows
  // three.
  for (int64_t i = 0; i < size && i < 8; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02x", bytes[i]);
    start += hex;
  }
  return {SoundKind::unknown, "no sound format it knows (it starts with bytes" + start + ")"};
}
