/*
 * Runs the demo on a fixed-step clock for captures, preflights and benchmarks.
 * prepareCaptureOutput checks the output folder and ffmpeg before anything renders.
 * runFixedStepFrames then writes the soundtrack span to a WAV, starts the ffmpeg pipe and the PNG
 * writer thread, and renders each frame k at start + k / fps with the music channel set to that
 * sample. Each frame is then either read back for the watch, the video and the PNG queue, or, when
 * benchmarking, split into clear, effects and present with glFinish and draw tallies. At the end
 * it drains the writers, removes a temporary soundtrack folder and reports timings or the
 * benchmark tables.
 */
#include "runtime/capture/capture.h"

#include <GL/gl.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "effects/framework/effect_timing.h"
#include "effects/framework/effects.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "render/frame.h"
#include "render/targets.h"
#include "runtime/capture/bench_report.h"
#include "runtime/capture/frame_output.h"
#include "runtime/files/datapack.h"
#include "runtime/music/music.h"

namespace {

// Set by setFrameWatch and read on every frame; either callback may be null and is checked before
// each call.
FrameWatch frameWatch;

// mkdir -p
bool makeDirectories(const std::string& path) {
  // Creates each slash-separated prefix in turn: "out/a/b" tries "out", "out/a", then "out/a/b",
  // and an already existing one is accepted. A leading slash gives an empty first prefix, which is
  // skipped. The final stat makes an existing regular file of that name fail.
  std::string built;
  size_t at = 0;
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    built = path.substr(0, slash);
    if (!built.empty() && mkdir(built.c_str(), 0755) != 0 && errno != EEXIST) return false;
    at = slash + 1;
  }
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The frames an earlier capture left in dir: frame_*.png.
std::vector<std::string> earlierFrames(const std::string& dir) {
  std::vector<std::string> frames;
  DIR* folder = opendir(dir.c_str());
  if (!folder) return frames;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    // The length check requires at least one character between "frame_" (6) and ".png" (4).
    if (name.size() > 10 && name.compare(0, 6, "frame_") == 0 && name.compare(name.size() - 4, 4, ".png") == 0) {
      frames.push_back(dir + "/" + name);
    }
  }
  closedir(folder);
  return frames;
}

std::string framePath(const std::string& dir, long frame) {
  char name[32];
  // Frame 42 gives "/frame_000042.png"; numbers past 999999 simply widen.
  std::snprintf(name, sizeof name, "/frame_%06ld.png", frame);
  return dir + name;
}

// A time of the command line or the configuration, held as a float (1.1f is
// 1.10000002), back to the millisecond it was written as.
int64_t exactMilliseconds(float seconds) { return std::llround(static_cast<double>(seconds) * 1000.0); }

// "frames done / total, fps, time left", rewritten in place on a terminal,
// otherwise a line every few seconds.
struct Progress {
  // Whether stderr is a terminal decides between rewriting one line with "\r" and printing
  // separate lines.
  bool terminal = isatty(2) != 0;
  double begin = platform::monotonicSeconds();
  double lastShown = 0.0;
};

void showProgress(Progress& p, const char* verb, long done, long total, bool last) {
  double now = platform::monotonicSeconds();
  double interval = p.terminal ? 0.2 : 5.0;
  // Throttled to every 0.2 s on a terminal or 5 s otherwise; the last call always prints, so the
  // line is finished with a newline.
  if (!last && now - p.lastShown < interval) return;
  p.lastShown = now;
  double seconds = now - p.begin;
  double rate = seconds > 0.0 ? static_cast<double>(done) / seconds : 0.0;
  // Example: 300 of 1200 frames after 10 s gives 30 frames per second and 30 s left.
  double left = rate > 0.0 ? static_cast<double>(total - done) / rate : 0.0;
  std::fprintf(stderr, "%s%s %ld of %ld frames, %.1f frames per second, %.0f s left%s", p.terminal ? "\r" : "", verb,
               done, total, rate, left, p.terminal && !last ? "" : "\n");
  std::fflush(stderr);
}

// The soundtrack of [start, end) at the music's rate; false when there is no music.
bool decodeSoundtrack(double start, double end, DecodedSound& sound) {
  DataBuffer mp3;
  readDataFile(musicFileName, mp3);
  // A rate of 0 or below is read as having no music to decode.
  int rate = soundSampleRate(mp3);
  if (rate <= 0) return false;
  // Sample indices of the span: 1.5 s at 44100 Hz is sample 66150.
  int64_t first = static_cast<int64_t>(std::llround(start * rate));
  int64_t last = static_cast<int64_t>(std::llround(end * rate));
  return decodeSoundRange(mp3, first, last, sound);
}

struct CaptureOutputs {
  std::string wavPath;
  std::string temporaryDir;  // for the soundtrack of a video without DIR
  VideoPipe video;
  bool videoStarted = false;
};

// Acts only when a temporary folder was made; a soundtrack written into the capture folder stays.
void removeTemporary(CaptureOutputs& out) {
  if (out.temporaryDir.empty()) return;
  std::remove(out.wavPath.c_str());
  rmdir(out.temporaryDir.c_str());
}

}  // namespace

void setFrameWatch(const FrameWatch& watch) { frameWatch = watch; }

long captureFrameCount(float start, float end, int fps) {
  // k / fps < E - S  <=>  1000 k < (E - S in ms) fps, in whole numbers.
  const int64_t span = exactMilliseconds(end) - exactMilliseconds(start);
  if (span <= 0 || fps <= 0) return 0;
  return static_cast<long>((span * fps + 999) / 1000);
}

bool prepareCaptureOutput(const RunOptions& options, std::string& message) {
  if (!options.captureDir.empty()) {
    if (!makeDirectories(options.captureDir)) {
      message = "--capture " + options.captureDir + ": the directory cannot be made (" + std::strerror(errno) + ")";
      return false;
    }
    // Writing and then deleting a probe file shows the folder is writable before any frame is
    // rendered.
    std::string probe = options.captureDir + "/.quorin-write-test";
    FILE* file = std::fopen(probe.c_str(), "wb");
    if (!file) {
      message = "--capture " + options.captureDir + ": the directory cannot be written (" + std::strerror(errno) + ")";
      return false;
    }
    std::fclose(file);
    std::remove(probe.c_str());
    // Old frames beside new ones would read as one capture.
    const std::vector<std::string> earlier = earlierFrames(options.captureDir);
    if (!earlier.empty() && !options.overwrite) {
      message = "--capture " + options.captureDir + ": the folder holds " + std::to_string(earlier.size()) +
                " frames of an earlier capture (frame_*.png); add --overwrite to remove them first, or choose "
                "another folder";
      return false;
    }
    // Reached with earlier frames only under --overwrite; the first file that cannot be removed
    // stops the run.
    for (const std::string& frame : earlier) {
      if (std::remove(frame.c_str()) != 0) {
        message = "--capture " + options.captureDir + ": " + frame + " cannot be removed (" + std::strerror(errno) +
                  ")";
        return false;
      }
    }
  }
  if (!options.videoFile.empty()) {
    size_t slash = options.videoFile.rfind('/');
    // "clip.mp4" checks ".", "/clip.mp4" checks "/", and "out/clip.mp4" checks "out".
    std::string folder = slash == std::string::npos ? "." : options.videoFile.substr(0, slash == 0 ? 1 : slash);
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      message = "--video " + options.videoFile + ": the folder " + folder + " does not exist";
      return false;
    }
  }
  if (!options.videoFile.empty() && platform::findProgram("ffmpeg").empty()) {
    message = "--video needs the ffmpeg program, which is not on PATH (Debian package ffmpeg)";
    return false;
  }
  return true;
}

int runFixedStepFrames(const RunOptions& options, const FixedStepDesc& desc) {
  const float start = desc.start;
  const int windowWidth = desc.windowWidth, windowHeight = desc.windowHeight;
  const bool benchmarking = options.mode == RunMode::bench;
  const bool preflighting = options.mode == RunMode::preflight;
  const char* verb = benchmarking ? "benchmark:" : preflighting ? "preflight:" : "capture:";
  // End and start are rounded to the millisecond the same way as in captureFrameCount, so frame
  // times and the soundtrack span match the frame count.
  const double end = static_cast<double>(exactMilliseconds(options.to)) / 1000.0;
  const double first = static_cast<double>(exactMilliseconds(start)) / 1000.0;
  const long total = captureFrameCount(start, options.to, options.fps);
  const int rate = musicSampleRate();

  CaptureOutputs out;
  std::string error;
  // Only a real capture makes outputs; benchmark and preflight runs write nothing.
  if (!benchmarking && !preflighting) {
    DecodedSound sound;
    if (desc.musicEnabled && decodeSoundtrack(first, end, sound)) {
      if (options.captureDir.empty()) {
        // mkdtemp fills in the XXXXXX in place, which is why the pattern is a writable array.
        char pattern[] = "/tmp/quorin-capture-XXXXXX";
        if (!mkdtemp(pattern)) {
          std::fprintf(stderr, "quorin: --video: no folder for the soundtrack could be made in /tmp (%s)\n",
                       std::strerror(errno));
          return 1;
        }
        out.temporaryDir = pattern;
        out.wavPath = out.temporaryDir + "/soundtrack.wav";
      } else {
        out.wavPath = options.captureDir + "/soundtrack.wav";
      }
      if (!writeWavFile(out.wavPath, sound, error)) {
        std::fprintf(stderr, "quorin: %s\n", error.c_str());
        removeTemporary(out);
        return 1;
      }
    }
    if (!options.videoFile.empty()) {
      // Without music wavPath is empty, and the video is encoded without sound.
      if (!startVideo(out.video, options.videoFile, windowWidth, windowHeight, options.fps, out.wavPath, error)) {
        std::fprintf(stderr, "quorin: %s\n", error.c_str());
        removeTemporary(out);
        return 1;
      }
      out.videoStarted = true;
    }
    // The writer thread starts only when frames are saved, which is the same condition under which
    // finishPngWriter joins it later.
    if (!options.captureDir.empty()) startPngWriter();
  }

  BenchFigures figures;
  figures.instances.resize(effects.timeline.size());
  // Pixel multiples are measured against the render target, not the window.
  figures.framePixels = static_cast<double>(renderFrame().targetWidth) * renderFrame().targetHeight;
  // Per-effect timing is on only for a benchmark and is switched off again after the loop.
  setEffectTiming(benchmarking);
  Progress progress;
  double readBackSeconds = 0.0;
  for (long k = 0; k < total; ++k) {
    // The time is derived from k instead of being accumulated, so rounding errors do not build up.
    // The first frame gets step 0.
    double exact = first + static_cast<double>(k) / options.fps;
    float time = static_cast<float>(exact);
    float step = k == 0 ? 0.0f : static_cast<float>(1.0 / options.fps);
    // The spectrum this frame sees is the music at exactly this time.
    if (rate > 0) setChannelPositionFrames(static_cast<int64_t>(std::llround(exact * rate)));

    double frameBegin = platform::monotonicSeconds();
    // glFinish before the clock starts keeps earlier GPU work out of the clear's time.
    if (benchmarking) {
      glFinish();
      beginDrawTally();
    }
    beginFrame();
    if (benchmarking) {
      // The clear's tally counts both in its own row and in the whole frame's row.
      glFinish();
      figures.clear.milliseconds.push_back((platform::monotonicSeconds() - frameBegin) * 1000.0);
      const DrawTally clear = endDrawTally();
      figures.clear.drawn += clear;
      figures.frame.drawn += clear;
    }
    if (frameWatch.before) frameWatch.before(exact);
    renderActiveEffects(time, step);
    double presentBegin = platform::monotonicSeconds();
    if (benchmarking) beginDrawTally();
    endFrame(windowWidth, windowHeight, desc.letterbox);
    if (benchmarking) {
      glFinish();
      double now = platform::monotonicSeconds();
      figures.present.milliseconds.push_back((now - presentBegin) * 1000.0);
      figures.frame.milliseconds.push_back((now - frameBegin) * 1000.0);
      const DrawTally present = endDrawTally();
      figures.present.drawn += present;
      figures.frame.drawn += present;
      // Samples carry their timeline index, which stays within instances because it was sized to
      // the timeline above.
      for (const EffectTimingSample& s : takeEffectTimingSamples()) {
        figures.instances[s.instance].milliseconds.push_back(s.renderSeconds * 1000.0);
        figures.instances[s.instance].scriptMilliseconds += s.scriptSeconds * 1000.0;
        figures.instances[s.instance].drawn += s.draws;
        figures.frame.drawn += s.draws;
      }
    } else {
      // Only the read-back is timed here; its total appears in the final report.
      double readBegin = platform::monotonicSeconds();
      FramePicture picture;
      readWindowPixels(windowWidth, windowHeight, picture);
      readBackSeconds += platform::monotonicSeconds() - readBegin;
      if (frameWatch.after) frameWatch.after(exact, picture);
      if (out.videoStarted) sendVideoFrame(out.video, picture);
      // The picture is moved into the queue, so this must come after the watch and the video have
      // used it.
      if (!options.captureDir.empty()) queuePngFile(framePath(options.captureDir, k), std::move(picture));
    }
    platform::swapBuffers();
    platform::pumpEvents();
    showProgress(progress, verb, k + 1, total, k + 1 == total);
    // A failed video stops the run. Frames already queued are still written, and finishVideo
    // reports the error.
    if (out.videoStarted && out.video.failed) break;
  }
  setEffectTiming(false);

  // A benchmark started no writer, video or temporary folder, so it can return straight after
  // printing.
  if (benchmarking) {
    std::string table = benchTable(figures) + pixelTable(figures);
    std::fputs(table.c_str(), stdout);
    if (!options.benchCsv.empty()) {
      FILE* csv = std::fopen(options.benchCsv.c_str(), "wb");
      std::string text = benchCsv(figures);
      // A file that cannot be opened and a short write both give the same message and exit status
      // 1.
      if (!csv || std::fwrite(text.data(), 1, text.size(), csv) != text.size()) {
        std::fprintf(stderr, "quorin: --bench-csv %s cannot be written\n", options.benchCsv.c_str());
        if (csv) std::fclose(csv);
        return 1;
      }
      std::fclose(csv);
    }
    return 0;
  }

  // Failures are collected rather than returned at once, so both writers are finished and the
  // temporary folder is always removed.
  int status = 0;
  if (!options.captureDir.empty() && !finishPngWriter(error)) {
    std::fprintf(stderr, "quorin: %s\n", error.c_str());
    status = 1;
  }
  if (out.videoStarted && !finishVideo(out.video, error)) {
    std::fprintf(stderr, "quorin: %s\n", error.c_str());
    status = 1;
  }
  // Comes after finishVideo because ffmpeg reads the WAV until it exits.
  removeTemporary(out);
  double seconds = platform::monotonicSeconds() - progress.begin;
  std::string written;  // what the run leaves behind
  if (!options.captureDir.empty()) {
    written += " frames " + options.captureDir + "/frame_%06d.png";
    if (!out.wavPath.empty()) written += ", soundtrack " + out.wavPath;
  }
  if (out.videoStarted) written += std::string(written.empty() ? "" : ",") + " video " + options.videoFile;
  std::string pngFigure;
  if (!options.captureDir.empty()) {
    char text[64];
    std::snprintf(text, sizeof text, ", PNG encoding %.1f s on a second thread", pngWriterSeconds());
    pngFigure = text;
  }
  std::fprintf(stderr, "%s %ld frames in %.1f s (%.1f frames per second); read-back %.1f s%s\n", verb, total, seconds,
               seconds > 0.0 ? static_cast<double>(total) / seconds : 0.0, readBackSeconds, pngFigure.c_str());
  // The list of written files appears only when every writer succeeded.
  if (status == 0 && !written.empty()) std::fprintf(stderr, "capture: written:%s\n", written.c_str());
  return status;
}
