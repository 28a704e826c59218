// The program's music: the music file started on the channel at start-up,
// paused, re-positioned and released as the play asks.
#include <string>
#include <utility>

#include "platform/platform.h"
#include "runtime/files/text_readers.h"
#include "runtime/music/music.h"
#include "runtime/music/sound_decoder.h"

// Named in every message gogoOnWithoutMusic shows, so the user sees which file was looked for.
const char* const musicFileName = "./duvova/dodazovar.mp3";

namespace {

// enabled starts true, so music plays unless setMusicEnabled(false) comes before startMusic;
// playing turns true only once startMusic has put the stream on its channel, and the pause,
// resume, sync and rate calls below check it.
struct ProgramMusic {
  bool enabled = true;  // off when the run plays without music
  bool playing = false;
};

ProgramMusic music;

// Shows the problem in a message box, releases the sound system startMusic created and turns music
// off so the spectrum reads nothing; playing stays false.
void goOnWithoutMusic(const std::string& problem) {
  platform::messageBox("Error", std::string("Music ") + musicFileName + " " + problem + "; playing without music.",
                       platform::MessageIcon::exclamation);
  releaseSoundSystem();
  music.enabled = false;
}

}  // namespace

void setMusicEnabled(bool enabled) { music.enabled = enabled; }
bool musicEnabled() { return music.enabled; }

void startMusic() {
  if (!music.enabled) return;
  createSoundSystem();
  DataBuffer data;
  bool found = false;
  // An empty buffer covers both a missing and an unreadable file: readNothing reads as "not
  // found", any other source gets unreadReason's wording.
  ReadSource source = readDataFile(musicFileName, data, &found);
  if (data.empty()) {
    goOnWithoutMusic(source == readNothing ? "not found" : unreadReason(source, found));
    return;
  }
  // Checked before the stream is made so the message carries the decoder's reason, such as "is
  // empty", instead of the generic "cannot be played".
  std::string problem = soundtrackProblem(data.data(), static_cast<int64_t>(data.size()));
  if (!problem.empty()) {
    goOnWithoutMusic(problem);
    return;
  }
  if (createMusicStream(std::move(data)) != SoundResult::ok || playMusicPaused() != SoundResult::ok) {
    goOnWithoutMusic("cannot be played");
    return;
  }
  // The channel was put on paused at position 0, so unpausing here starts the play from the first
  // frame.
  music.playing = true;
  setChannelPaused(false);
}

bool musicPlaying() { return music.playing; }

void pauseMusic() {
  if (music.playing) setChannelPaused(true);
}

void resumeMusic() {
  if (music.playing) setChannelPaused(false);
}

void syncMusicTo(float demoTime) {
  if (music.playing) setChannelPositionMs(truncatedMilliseconds(demoTime));
}

void releaseMusic() {
  // playing drops first so later pause, sync and rate calls do nothing; the release runs only when
  // a system exists, as after goOnWithoutMusic it no longer does.
  music.playing = false;
  if (soundSystemCreated()) releaseSoundSystem();
}

int musicSampleRate() { return music.playing ? channelSampleRate() : 0; }
