// The authors' frame as the program runs it (runAuthoringFrame), over a fake
// clock, fake keys and a fake music player. Keys are read the way the
// platform reports them: down now, or pressed since the last poll of that key.
#pragma once

#include <set>
#include <vector>

#include "runtime/authoring/authoring.h"

namespace authoring_loop {

struct Keys {
  std::set<int> down;
  std::set<int> tapped;  // pressed and released between two polls
};
inline Keys keys;

inline bool fakeKey(int v) {
  bool tapped = keys.tapped.erase(v) > 0;
  return keys.down.count(v) > 0 || tapped;
}

// What the frames asked of the music: pause toggles, in order.
inline std::vector<bool> pauseCalls;
inline bool musicPlaying() { return true; }
inline void musicPaused(bool paused) { pauseCalls.push_back(paused); }

inline std::vector<float> sections;
inline void collectSections(std::vector<float>& times) { times = sections; }

struct Loop {
  FrameClock clock;
  AuthoringState state;
  uint32_t now = 0;
  bool hasFocus = true;
  bool editing = false;
  bool resync = false;    // the last frame raised the music resync flag
  bool resynced = false;  // some frame did
  explicit Loop(float startTime) {
    keys = Keys{};
    pauseCalls.clear();
    startClock(clock, startTime, 0);
    state.homeTime = startTime;
  }
  void frame(uint32_t frameMs = 20) {
    now += frameMs;
    readClock(clock, now);
    AuthoringInput in;
    in.hasFocus = hasFocus;
    in.editing = editing;
    in.keyDown = fakeKey;
    in.music = {musicPlaying, musicPaused};
    in.collectSections = collectSections;
    runAuthoringFrame(state, clock, in);
    // The program then sets the music to the time and lowers the flag.
    resync = clock.resyncMusic;
    resynced = resynced || resync;
    clock.resyncMusic = false;
  }
  void tap(int key, uint32_t frameMs = 20) {
    keys.tapped.insert(key);
    frame(frameMs);
  }
};

}  // namespace authoring_loop
