#include "runtime/play_frame.h"

#include <malloc.h>

#include <cstdio>

#include "effects/framework/effects.h"
#include "platform/vkeys.h"
#include "render/frame.h"
#include "runtime/authoring/authoring_view.h"
#include "runtime/authoring/overlay_font.h"
#include "runtime/settings.h"

namespace {

struct FrameRateCounter {
  uint32_t windowStart = 0;
  int frames = 0;
  int figure = 0;
};

struct PlayState {
  PlayDesc desc;
  FrameClock clock;
  FrameRateCounter frameRate;
  int repeats = 0;
};

PlayState play;

void showTitle(FrameRateCounter& counter, float demoTime, uint32_t now) {
  char title[128];
  std::snprintf(title, sizeof title, "BUILD-REV: %d   FPS: %d   TIME: %4.3f", buildRevision, counter.figure,
                static_cast<double>(demoTime));
  play.desc.world.setWindowTitle(title);
  if (now - counter.windowStart >= 1000) {
    counter.figure = counter.frames;
    counter.frames = 0;
    counter.windowStart = now;
  } else {
    ++counter.frames;
  }
}

// The effects into the power-of-two region, then the letterboxed picture in the window.
void drawPicture(const FrameClock& clock) {
  beginFrame();
  renderActiveEffects(clock.demoTime, clock.demoTimeStep);
  endFrame(play.desc.windowWidth, play.desc.windowHeight, play.desc.letterbox);
}

// The authors' picture: timed while the timing panel shows, and drawn again
// with the previous production when a reloaded one's trial frame failed.
void drawAuthoringPicture(const FrameClock& clock) {
  beginTiming();
  drawPicture(clock);
  endTiming(authoringSession);
  if (trialFailed(authoringSession)) drawPicture(clock);
}

// The exhibition loop's new start: the clock from the start time and the
// music moved there on the next frame. The count goes to stderr, where a
// memory benchmark reads it. The software rasteriser's threads free large
// scene buffers whose pages the allocator would otherwise keep, loop after
// loop, in each thread's arena: they go back to the system here. The
// effects' program-wide state (smoothed spectra, swim paths, trails) starts
// again from zero, as at the first start, so each loop replays the first.
void repeatFromStart() {
  resetSharedEffectState();
  malloc_trim(0);
  startClock(play.clock, play.desc.startTime, play.desc.world.clockMs());
  std::fprintf(stderr, "quorin: repeat %d starts\n", ++play.repeats);
  std::fflush(stderr);
}

}  // namespace

void startPlay(const PlayDesc& desc) {
  play = PlayState{};
  play.desc = desc;
  startClock(play.clock, desc.startTime, desc.world.clockMs());
  if (desc.authoring) startAuthoringKeys(desc.keys);
}

bool runPlayFrame() {
  const PlayDesc& d = play.desc;
  const PlayWorld& world = d.world;
  FrameClock& clock = play.clock;
  world.pumpEvents();
  uint32_t now = world.clockMs();
  readClock(clock, now);
  if (d.authoring) {
    AuthoringInput input;
    input.hasFocus = world.hasFocus();
    input.editing = commentEditor.editing || world.panelsWantKeyboard();
    input.keyDown = world.keyDown;
    input.music = world.music;
    input.collectSections = world.collectSections;
    runAuthoringFrame(clock, input);
    reloadIfAsked(authoringSession, clock, now);
  } else {
    updateDemoTime(clock, clock.seekOffset);
  }
  // Only after a jump; without music the flag stays set.
  if (clock.resyncMusic && world.music.playing()) {
    world.syncMusicTo(clock.demoTime);
    clock.resyncMusic = false;
  }
  if (d.showFps) showTitle(play.frameRate, clock.demoTime, now);
  uint32_t sleep = framePacingSleep(clock, now);
  if (d.authoring) {
    drawAuthoringPicture(clock);
  } else {
    drawPicture(clock);
  }
  if (sleep > 0) world.sleepMs(sleep);
  if (d.comments) {
    runCommentEditor(commentEditor, clock.demoTime, clock.elapsed, clock.paused, world.keyDown, world.nextKeyPress,
                     drawCommentLine);
  }
  if (d.authoring) drawAuthoringView(authoringSession, clock);
  world.swapBuffers();
  // Closing the window ends the run through the normal shutdown as well.
  if (world.quitRequested() || world.keyDown(vk::escape)) return false;
  if (clock.demoTime >= playEndTime) {
    if (!d.repeat) return false;
    repeatFromStart();
  }
  return true;
}

const FrameClock& playClock() { return play.clock; }
