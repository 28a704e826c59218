/*
 * Drives one run of the program. runDemo parses the arguments and answers at once the modes that
 * need no production: help, version, check, describe and new description. For the others it reads
 * demo.qrn and its configuration, lays the command-line options over the settings and, for every
 * mode but play, forces a headless fixed-clock run. It then opens the window and sets up the GPU,
 * targets, resource loaders, effects, comments and music in a fixed order. Finally it either steps
 * frames with runFixedStepFrames or loops on runPlayFrame against the platform functions from
 * platformWorld; both paths end in shutdown.
 */
#include "runtime/demo.h"

#include <cstdio>
#include <cstdlib>

#include "effects/framework/effects.h"
#include "effects/framework/reference.h"
#include "platform/key_queue.h"
#include "platform/panel_window.h"
#include "platform/platform.h"
#include "render/gpu.h"
#include "render/resources.h"
#include "render/targets.h"
#include "render/viewport.h"
#include "runtime/authoring/authoring.h"
#include "runtime/authoring/authoring_view.h"
#include "runtime/authoring/beat_grid.h"
#include "runtime/authoring/comments.h"
#include "runtime/authoring/overlay_font.h"
#include "runtime/capture/capture.h"
#include "runtime/check/check.h"
#include "runtime/check/preflight.h"
#include "runtime/configuration.h"
#include "runtime/files/datapack.h"
#include "runtime/files/fatal.h"
#include "runtime/files/text_readers.h"
#include "runtime/frame_clock.h"
#include "runtime/music/music.h"
#include "runtime/music/tempo_detection.h"
#include "runtime/play_frame.h"
#include "runtime/run_options.h"
#include "runtime/settings.h"
#include "runtime/setup_dialog.h"
#include "runtime/version.h"

namespace {

// Gives text only for the context failures; ok and every other result give nullptr, which
// openDemoWindow takes as no context error.
const char* contextMessage(platform::WindowResult result) {
  switch (result) {
    case platform::WindowResult::noPixelFormat: return "Can't Find A Suitable PixelFormat.";
    case platform::WindowResult::pixelFormatNotSet: return "Can't Set The PixelFormat.";
    case platform::WindowResult::noContext: return "Can't Create A GL Rendering Context.";
    case platform::WindowResult::contextNotCurrent: return "Can't Activate GLRC.";
    default: return nullptr;
  }
}

// Opens the full-screen or framed window with its GL context; false when the
// run cannot go on (the message has been shown).
bool openDemoWindow(RuntimeSettings& s, int desktopWidth, int desktopHeight) {
  // The same failure is shown as "ERROR" with an exclamation in full screen and as "Error"
  // otherwise, as at the noWindow check below.
  if (!platform::initVideo()) {
    if (s.fullscreen) {
      platform::messageBox("ERROR", "Failed To Register The Window Class.", platform::MessageIcon::exclamation);
    } else {
      platform::messageBox("Error", "Failed To Register The Window Class.", platform::MessageIcon::error);
    }
    return false;
  }
  platform::WindowRequest request{s.width, s.height, s.fullscreen, false, s.title};
  platform::WindowResult result = platform::WindowResult::ok;
  if (s.fullscreen) {
    // The display mode changes only when the requested size is larger than the desktop in either
    // direction: 1920x1080 on a 1680x1050 desktop changes it, while 1024x768 does not.
    request.changeMode = s.width > desktopWidth || s.height > desktopHeight;
    result = platform::openWindow(request);
    if (result == platform::WindowResult::modeChangeFailed) {
      bool windowed = platform::askYesNo(
          "OPENGL", "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?",
          platform::MessageIcon::exclamation, true);
      // Declining the windowed fallback ends the run without a window.
      if (!windowed) return false;
      s.fullscreen = false;
    }
  }
  // Reached for a configured window and after the fallback, which opens the window a second time
  // without a mode change.
  if (!s.fullscreen) {
    request.fullscreen = false;
    request.changeMode = false;
    result = platform::openWindow(request);
  }
  // After a fallback s.fullscreen is false, so the message takes the windowed form.
  if (result == platform::WindowResult::noWindow) {
    platform::messageBox(s.fullscreen ? "ERROR" : "Error", "Failed To Register The Window Class.",
                         s.fullscreen ? platform::MessageIcon::exclamation : platform::MessageIcon::error);
    return false;
  }
  // A context that cannot be made ends the run here: nothing after this
  // point can draw without one.
  if (const char* message = contextMessage(result)) {
    platform::messageBox("Error", message, platform::MessageIcon::error);
    return false;
  }
  if (s.fullscreen) {
    // In full screen the settings take the size the window really got.
    platform::windowSize(&s.width, &s.height);
    platform::hideCursor();
  }
  return true;
}

// Adapts the separate pause and resume calls to the single bool-taking callback that PlayWorld's
// music entry expects.
void setMusicPaused(bool paused) {
  if (paused) {
    pauseMusic();
  } else {
    resumeMusic();
  }
}

// The play's frames on the real platform and music channel.
PlayWorld platformWorld() {
  // Only function pointers are bound here; nothing runs until startPlay and runPlayFrame call
  // them.
  PlayWorld world;
  world.clockMs = platform::clockMs;
  world.pumpEvents = platform::pumpEvents;
  world.hasFocus = platform::hasFocus;
  world.keyDown = platform::keyDown;
  world.nextKeyPress = platform::nextKeyPress;
  world.panelsWantKeyboard = platform::panelsWantKeyboard;
  world.music = {musicPlaying, setMusicPaused};
  world.syncMusicTo = syncMusicTo;
  world.collectSections = collectSectionStarts;
  world.setWindowTitle = platform::setWindowTitle;
  world.sleepMs = platform::sleepMs;
  world.swapBuffers = platform::swapBuffers;
  world.quitRequested = platform::quitRequested;
  return world;
}

void shutdown(const RuntimeSettings& s) {
  // The authoring view is stopped and the comments are saved before the font, the music and the GL
  // resources go.
  platform::endTimerPeriod();
  if (s.rewindEnabled) stopAuthoringView();
  if (s.commentsEnabled) saveComments(commentsFileName, commentEditor.commentList, buildRevision);
  deleteOverlayFont();
  releaseMusic();
  // The list holds every name asked for during the run, so it is written only at the end.
  if (s.makeFileList) writeFileList();
  deleteAllTextures();  // while the context still exists; it goes with the window
  platform::shutdownVideo();
}

// Captures and benchmarks run headless on a fixed clock, with nothing for
// the audience or the authors in the picture.
void settleFrameExactRun(const RunOptions& options, RuntimeSettings& s) {
  // runDemo calls this before the dialog test and before any window is opened, so the choices
  // below hold for the whole run.
  platform::forceHeadless();
  s.showDialog = false;
  s.fullscreen = false;
  s.showFps = false;
  s.commentsEnabled = false;
  s.rewindEnabled = false;
  // A width from the options replaces both width and height; without one, the configured size
  // stays.
  if (options.width > 0) {
    s.width = options.width;
    s.height = options.height;
  }
}

// Without demo.qrn or a pack there is nothing to play: every file the run
// would ask for is missing too. The design's message once, and the end.
bool productionHere() {
  FILE* demo = std::fopen("demo.qrn", "rb");
  // The pack is looked for only when demo.qrn is absent; whichever file opened is closed again.
  FILE* pack = demo ? nullptr : std::fopen(packFileName, "rb");
  if (demo || pack) {
    std::fclose(demo ? demo : pack);
    return true;
  }
  platform::messageBox("Error", "Error: datafile demo.qrn not found.\n", platform::MessageIcon::error);
  std::fprintf(stderr, "run quorin in a production's folder (one holding demo.qrn or %s)\n", packFileName);
  return false;
}

// --describe: the authors' reference, no production needed.
int describeEffects(const RunOptions& options) {
  // The exit status is 0 for any listing and 2 for an unknown code, which also prints the list of
  // codes on stderr.
  if (options.markdown) {
    std::fputs(effectReferenceMarkdown().c_str(), stdout);
    return 0;
  }
  if (options.describeCode.empty()) {
    std::fputs(effectCodeListText().c_str(), stdout);
    return 0;
  }
  const EffectReference* reference = findEffectReference(options.describeCode);
  if (!reference) {
    std::fprintf(stderr, "quorin: no effect code \"%s\"\n%s", options.describeCode.c_str(), effectCodeListText().c_str());
    return 2;
  }
  std::fputs(describeEffectText(*reference).c_str(), stdout);
  return 0;
}

// --tempo: the soundtrack up to the production's end, as the authors' strip
// detects it, printed as the configuration line that keeps it.
int printDetectedTempo(const RuntimeSettings& s) {
  DataBuffer bytes;
  readDataFile(musicFileName, bytes);
  int rate = soundSampleRate(bytes);
  DecodedSound sound;
  // Decodes from sample 0 up to the production's end: a playEnd of 180 s at 44100 Hz asks for
  // 7,938,000 samples.
  if (rate <= 0 || !decodeSoundRange(bytes, 0, static_cast<int64_t>(static_cast<double>(s.playEnd) * rate), sound)) {
    std::fprintf(stderr, "quorin: the soundtrack %s is missing or cannot be decoded: no tempo to detect\n", musicFileName);
    return 1;
  }
  DetectedTempo tempo = detectTempo(sound);
  if (!tempo.found) {
    std::fprintf(stderr, "quorin: no steady tempo in the soundtrack (%d beats marked); write `tempo BPM FIRST_BEAT` by hand\n",
                 tempo.beats);
    return 1;
  }
  // The figures go to stderr and only the configuration line to stdout, so the output can be
  // redirected into a file as it stands.
  std::fprintf(stderr, "quorin: %.3f beats a minute, a beat at %.3f s, from %d beats marked\n", tempo.bpm,
               tempo.firstBeat, tempo.beats);
  std::printf("%s\n", detectedTempoLine(tempo).c_str());
  return 0;
}

}  // namespace

int runDemo(const std::vector<std::string>& args) {
  RunOptions options;
  std::string problem;
  // Status 2 marks a usage problem, here and at the --to and start checks below; 1 marks a missing
  // production, soundtrack or capture output.
  if (!parseRunOptions(args, options, problem)) {
    std::fprintf(stderr, "quorin: %s\n", problem.c_str());
    return 2;
  }
  if (options.mode == RunMode::help) {
    std::fputs(runOptionsHelp(), stdout);
    return 0;
  }
  if (options.mode == RunMode::version) {
    std::printf("quorin %s\n", versionText());
    return 0;
  }
  if (options.mode == RunMode::check) return runCheck(options);
  if (options.mode == RunMode::describe) return describeEffects(options);
  if (options.mode == RunMode::newDescription) return writeNewDescription(options);
  // Check, describe and new-description modes have returned by now, so they run without a
  // production.
  if (!productionHere()) return 1;
  // Tempo mode returns before this is used, so every remaining mode but play runs frame-exact.
  const bool frameExact = options.mode != RunMode::play;

  RuntimeSettings s;
  std::string timelinePath;
  readMainScript(s, timelinePath);
  // The command line is applied after the configuration file, so it overrides it.
  applyCommandLine(options.classicCommandLine, s);
  // Tempo mode needs the settings only for playEnd, and it ends before any window opens.
  if (options.mode == RunMode::tempo) return printDetectedTempo(s);
  if (startTimeEndsRun(s)) return 0;  // a start time at or past the end leaves nothing to play
  // --to defaults to the production's end and may not go past it.
  if (!options.hasTo) {
    options.to = s.playEnd;
  } else if (options.to > s.playEnd) {
    std::fprintf(stderr, "quorin: --to %g: the production ends at %g s\n", static_cast<double>(options.to),
                 static_cast<double>(s.playEnd));
    return 2;
  }
  // A loop turns authoring on and starts at its first point unless --from gives a start; --from
  // wins over the loop either way.
  if (options.hasLoop) {
    s.rewindEnabled = true;
    if (!options.hasFrom) s.demoStartTime = options.loopA;
  }
  if (options.hasFrom) s.demoStartTime = options.from;
  // Tested after the loop, so --repeat turns authoring off even when --loop turned it on.
  if (options.repeat) {
    // For the audience: no authoring keys, no comment overlay.
    s.rewindEnabled = false;
    s.commentsEnabled = false;
  }
  if (frameExact) {
    settleFrameExactRun(options, s);
    // Negated, so a NaN start is refused too; a start equal to the end leaves nothing to render.
    if (!(s.demoStartTime < options.to)) {
      std::fprintf(stderr, "quorin: the start (%g s) is not before the end (%g s): nothing to render\n",
                   static_cast<double>(s.demoStartTime), static_cast<double>(options.to));
      return 2;
    }
    if (!prepareCaptureOutput(options, problem)) {
      std::fprintf(stderr, "quorin: %s\n", problem.c_str());
      return 1;
    }
  }

  int desktopWidth = 0, desktopHeight = 0;
  platform::desktopSize(&desktopWidth, &desktopHeight);
  // The desktop's shape, stored in the settings before the setup dialog runs.
  s.displayAspect = static_cast<float>(desktopWidth) / static_cast<float>(desktopHeight);
  // "End" in the setup dialog ends the run before any window exists.
  if (s.showDialog && runSetupDialog(s) == 0) std::exit(0);

  // The output's shape is the window's ratio, or in full screen the desktop's: 800x600 windowed
  // gives 1.333, and full screen on a 1920x1080 desktop gives 1.778. letterboxViewport fits
  // contentAspect into it.
  float outputAspect = static_cast<float>(s.width) / static_cast<float>(s.height);
  if (s.fullscreen) outputAspect = s.displayAspect;
  // Uses the size as it stands after the dialog; in full screen openDemoWindow may still change
  // s.width and s.height afterwards.
  setFrameSize(s.width, s.height);

  // A window that cannot open ends the run with status 0, after its message has been shown.
  if (!openDemoWindow(s, desktopWidth, desktopHeight)) {
    platform::shutdownVideo();
    return 0;
  }

  // Everything from here needs the GL context that openDemoWindow made current.
  initGpu();
  createStandardTargets();
  installResourceLoaders();
  setMusicEnabled(s.musicEnabled);
  // beforeProductionLoad and afterProductionLoad bracket loadEffects only when authoring is on;
  // the preflight also starts before the load.
  if (s.rewindEnabled) beforeProductionLoad();
  if (options.mode == RunMode::preflight) startPreflight(options, timelinePath);
  loadEffects(timelinePath);
  if (s.rewindEnabled) afterProductionLoad();
  makeOverlayFont();
  if (s.commentsEnabled) {
    loadComments(commentsFileName, commentEditor.commentList);
    setFatalCleanup(saveCommentsBeforeFatalEnd);
  }
  // Frame-exact runs switch the sound to stepped output before the music starts.
  if (frameExact) useSteppedSoundOutput();
  if (s.rewindEnabled) startAuthoringView();  // before the music's thread reads SDL's hints
  startMusic();
  // Read back after startMusic, so the run descriptors below see music as off when it could not
  // play.
  s.musicEnabled = musicEnabled();  // off when the music could not be played
  if (frameExact) {
    FixedStepDesc run;
    run.start = s.demoStartTime;
    run.musicEnabled = s.musicEnabled;
    run.windowWidth = s.width;
    run.windowHeight = s.height;
    run.letterbox = letterboxViewport(s.width, s.height, outputAspect, contentAspect);
    int status = runFixedStepFrames(options, run);
    // The preflight is judged only when the frames ran with status 0; otherwise the run's own
    // status is returned.
    if (options.mode == RunMode::preflight && status == 0) status = finishPreflight(options);
    shutdown(s);
    return status;
  }
  // The timer period is begun only for real-time play; shutdown ends it on both paths.
  platform::beginTimerPeriod();

  PlayDesc play;
  play.world = platformWorld();
  play.startTime = s.demoStartTime;
  play.repeat = options.repeat;
  play.authoring = s.rewindEnabled;
  play.keys = {s.demoStartTime, options.hasLoop, options.loopA, options.loopB};
  play.comments = s.commentsEnabled;
  play.showFps = s.showFps;
  play.endTime = s.playEnd;
  // Progress is reported only when the platform runs headless.
  play.tellProgress = platform::isHeadless();
  play.windowWidth = s.width;
  play.windowHeight = s.height;
  play.letterbox = letterboxViewport(s.width, s.height, outputAspect, contentAspect);
  startPlay(play);
  if (s.rewindEnabled) {
    // Started after play begins, with the timeline path, the reload switch, the end and the
    // configured beat grid.
    startAuthoringSession(timelinePath, s.reloadOnChange, s.playEnd, {s.tempo, s.firstBeat, s.beatsPerBar});
    startMusicLoudness();
  }
  // Each call plays one frame; false ends the run.
  while (runPlayFrame()) {
  }
  shutdown(s);
  return 0;
}
