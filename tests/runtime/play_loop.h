// The play's frames as the program runs them (runPlayFrame), on a headless GL
// context with a fake clock, fake keys and a fake music channel. Keys are
// read the way the platform reports them: down now, or pressed since the
// last poll of that key.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/vkeys.h"
#include "render/gpu.h"
#include "render/resources.h"
#include "render/targets.h"
#include "runtime/play_frame.h"

namespace play_loop {

struct Keys {
  std::set<int> down;
  std::set<int> tapped;  // pressed and released between two polls
};
inline Keys keys;

inline bool fakeKey(int v) {
  bool tapped = keys.tapped.erase(v) > 0;
  return keys.down.count(v) > 0 || tapped;
}
inline bool noKeyPress(platform::KeyPress*) { return false; }

inline uint32_t now = 0;
inline uint32_t fakeClock() { return now; }

inline bool hasFocus = true;
inline bool fakeFocus() { return hasFocus; }
inline bool editing = false;  // a text box has the keys
inline bool fakeTyping() { return editing; }
inline bool quit = false;
inline bool fakeQuit() { return quit; }

// What the frames asked of the music: pause toggles in order, and every move
// to a time.
inline std::vector<bool> pauseCalls;
inline std::vector<float> musicMoves;
inline bool musicPlaying() { return true; }
inline void musicPaused(bool paused) { pauseCalls.push_back(paused); }
inline void moveMusic(float time) { musicMoves.push_back(time); }

inline std::vector<float> sections;
inline void collectSections(std::vector<float>& times) { times = sections; }

inline void nothing() {}
inline void noTitle(const std::string&) {}
inline void noSleep(uint32_t) {}

constexpr int windowWidth = 64, windowHeight = 36;

// Once per test program: the window, the GPU programs and the standard targets.
inline void openPlayWindow(int width = windowWidth, int height = windowHeight) {
  static bool opened = false;
  if (opened) return;
  opened = true;
  setFrameSize(width, height);
  platform::WindowRequest request{width, height, false, false, "play loop test"};
  ASSERT_EQ(platform::openWindow(request), platform::WindowResult::ok);
  initGpu();
  createStandardTargets();
  installResourceLoaders();
}

// The play started at startTime over the fakes, with the authors' keys or
// without, and a frame at a time.
struct Loop {
  const FrameClock& clock = playClock();
  const AuthoringState& state = authoringKeys();
  bool resync = false;    // the last frame moved the music
  bool resynced = false;  // some frame did
  bool goesOn = true;     // what the last frame said

  // adjust changes what else the play is told before it starts.
  explicit Loop(float startTime, bool authoring = true, bool repeat = false,
                const std::function<void(PlayDesc&)>& adjust = {}) {
    keys = Keys{};
    now = 0;
    hasFocus = true;
    editing = false;
    quit = false;
    pauseCalls.clear();
    musicMoves.clear();
    openPlayWindow();
    PlayDesc desc;
    desc.world.clockMs = fakeClock;
    desc.world.pumpEvents = nothing;
    desc.world.hasFocus = fakeFocus;
    desc.world.keyDown = fakeKey;
    desc.world.nextKeyPress = noKeyPress;
    desc.world.panelsWantKeyboard = fakeTyping;
    desc.world.music = {musicPlaying, musicPaused};
    desc.world.syncMusicTo = moveMusic;
    desc.world.collectSections = collectSections;
    desc.world.setWindowTitle = noTitle;
    desc.world.sleepMs = noSleep;
    desc.world.swapBuffers = nothing;
    desc.world.quitRequested = fakeQuit;
    desc.startTime = startTime;
    desc.repeat = repeat;
    desc.authoring = authoring;
    desc.keys.homeTime = startTime;
    desc.windowWidth = windowWidth;
    desc.windowHeight = windowHeight;
    desc.letterbox = {0, 0, windowWidth, windowHeight};
    if (adjust) adjust(desc);
    startPlay(desc);
  }
  void frame(uint32_t frameMs = 20) {
    now += frameMs;
    size_t moves = musicMoves.size();
    goesOn = runPlayFrame();
    resync = musicMoves.size() > moves;
    resynced = resynced || resync;
  }
  void tap(int key, uint32_t frameMs = 20) {
    keys.tapped.insert(key);
    frame(frameMs);
  }
};

}  // namespace play_loop
