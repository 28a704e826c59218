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

// The frames since the last progress line and when it was told.
struct ProgressCounter {
  uint32_t since = 0;
  int frames = 0;
};

struct PlayState {
  PlayDesc desc;
  FrameClock clock;
  FrameRateCounter frameRate;
  ProgressCounter progress;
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

// "play: 20.0 s of 296 s, 31.5 frames per second, fx/tube.txt fx/glow.txt",
// every progressIntervalMs of the clock: a play without a display would
// otherwise look hung.
void tellProgress(ProgressCounter& p, float demoTime, uint32_t now) {
  ++p.frames;
  if (now - p.since < progressIntervalMs) return;
  const double rate = p.frames * 1000.0 / (now - p.since);
  std::string sections;
  for (const std::string& name : activeSectionNames(demoTime)) sections += " " + name;
  std::fprintf(stderr, "play: %.1f s of %g s, %.1f frames per second,%s\n", static_cast<double>(demoTime),
               static_cast<double>(play.desc.endTime), rate, sections.empty() ? " no section" : sections.c_str());
  std::fflush(stderr);
  p = {now, 0};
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
  play.progress.since = play.clock.loopStart;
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
  if (d.tellProgress) tellProgress(play.progress, clock.demoTime, now);
  // Closing the window ends the run through the normal shutdown as well.
  if (world.quitRequested() || world.keyDown(vk::escape)) return false;
  if (clock.demoTime >= d.endTime) {
    if (!d.repeat) return false;
    repeatFromStart();
  }
  return true;
}

const FrameClock& playClock() { return play.clock; }
