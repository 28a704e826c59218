/*
 * Turns rendered frames into files. It reads the back buffer into a top-down RGB picture and
 * encodes PNGs on one worker thread fed by a bounded queue. It also writes a 16-bit PCM WAV and
 * streams raw frames to an ffmpeg child that writes under a temporary name. The PNG writer is
 * global state: startPngWriter must come before queuePngFile, and finishPngWriter sets stopping,
 * lets the worker drain the queue, joins it and returns the first error. The video path runs
 * startVideo, then sendVideoFrame for each frame, then finishVideo, which renames the partial file
 * to its final name only when ffmpeg exits 0 and no write failed.
 */
#include "runtime/capture/frame_output.h"

#include <GL/gl.h>
#include <png.h>
#include <unistd.h>

#include <condition_variable>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/process.h"

void readWindowPixels(int width, int height, FramePicture& picture) {
  picture.width = width;
  picture.height = height;
  size_t row = static_cast<size_t>(width) * 3;
  std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
  // An alignment of 1 keeps rows at exactly width * 3 bytes. With the default of 4, a width of
  // 1366 would pad each 4098-byte row to 4100.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  picture.rgb.resize(bottomUp.size());
  // OpenGL's rows start at the bottom, so they are copied in reverse to make row 0 the top of the
  // picture.
  for (int y = 0; y < height; ++y) {
    std::memcpy(&picture.rgb[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(height - 1 - y) * row], row);
  }
}

// --- PNG --------------------------------------------------------------------

bool writePngFile(const std::string& path, const FramePicture& picture, std::string& error) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = path + ": cannot be written (" + std::strerror(errno) + ")";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info;
  // libpng reports errors by longjmp; nothing with a destructor lives in this frame past here.
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    // Level 1 with the Up filter: a few times faster than the default and
    // within a few per cent of its size on rendered frames.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    size_t row = static_cast<size_t>(picture.width) * 3;
    for (int y = 0; y < picture.height; ++y) {
      png_write_row(png, const_cast<png_bytep>(&picture.rgb[static_cast<size_t>(y) * row]));
    }
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  png_destroy_write_struct(&png, &info);
  // A failing fclose, for example when flushing the last buffered bytes, also makes the file count
  // as failed.
  if (std::fclose(file) != 0) ok = false;
  if (!ok) error = path + ": writing the picture failed (disk full?)";
  return ok;
}

namespace {

struct PngJob {
  std::string path;
  FramePicture picture;
};

// Every field except worker is read and written under lock, by both the render thread and the
// worker.
struct PngWriterState {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<PngJob> jobs;
  bool stopping = false;
  std::string firstError;
  double seconds = 0.0;
  std::thread worker;
};

PngWriterState pngWriter;
// Caps the pictures waiting to be encoded; when 4 are queued, the render loop blocks in
// queuePngFile.
constexpr size_t maxQueuedFrames = 4;

void runPngWriter() {
  for (;;) {
    PngJob job;
    {
      std::unique_lock<std::mutex> guard(pngWriter.lock);
      // Wakes on a new job or on stop. It returns only once the queue is empty, so stopping still
      // writes every queued frame.
      pngWriter.changed.wait(guard, [] { return pngWriter.stopping || !pngWriter.jobs.empty(); });
      if (pngWriter.jobs.empty()) return;
      job = std::move(pngWriter.jobs.front());
      pngWriter.jobs.pop_front();
    }
    // Lets a producer that is blocked on a full queue continue.
    pngWriter.changed.notify_all();
    // Thread CPU time measures the encoding work itself, not time spent waiting for the disk.
    double begin = platform::threadCpuSeconds();
    std::string error;
    bool ok = writePngFile(job.path, job.picture, error);
    std::lock_guard<std::mutex> guard(pngWriter.lock);
    pngWriter.seconds += platform::threadCpuSeconds() - begin;
    // Later errors are dropped, so the report shows the first one.
    if (!ok && pngWriter.firstError.empty()) pngWriter.firstError = error;
  }
}

}  // namespace

// Resets the counters and the error before launching, so they describe only this capture.
void startPngWriter() {
  pngWriter.stopping = false;
  pngWriter.firstError.clear();
  pngWriter.seconds = 0.0;
  pngWriter.worker = std::thread(runPngWriter);
}

void queuePngFile(const std::string& path, FramePicture&& picture) {
  std::unique_lock<std::mutex> guard(pngWriter.lock);
  // Blocks while the queue is full, holding rendering back to the encoder's pace.
  pngWriter.changed.wait(guard, [] { return pngWriter.jobs.size() < maxQueuedFrames; });
  pngWriter.jobs.push_back({path, std::move(picture)});
  // Unlocked before notifying, so the woken worker does not immediately block on the mutex.
  guard.unlock();
  pngWriter.changed.notify_all();
}

bool finishPngWriter(std::string& error) {
  {
    std::lock_guard<std::mutex> guard(pngWriter.lock);
    pngWriter.stopping = true;
  }
  pngWriter.changed.notify_all();
  // The joinable check makes finishing without a started writer just return the stored error.
  if (pngWriter.worker.joinable()) pngWriter.worker.join();
  error = pngWriter.firstError;
  return error.empty();
}

double pngWriterSeconds() {
  std::lock_guard<std::mutex> guard(pngWriter.lock);
  return pngWriter.seconds;
}

// --- WAV --------------------------------------------------------------------

namespace {

void putU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void putU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

bool writeWavFile(const std::string& path, const DecodedSound& sound, std::string& error) {
  // Each sample is 16 bits, so the data takes two bytes per sample.
  uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
  uint16_t channels = static_cast<uint16_t>(sound.channels);
  uint32_t rate = static_cast<uint32_t>(sound.sampleRate);
  std::vector<uint8_t> header;
  header.insert(header.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts everything after its own 8 bytes: the 44-byte header minus 8, plus the
  // data.
  putU32(header, 36 + dataBytes);
  header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  putU32(header, 16);
  putU16(header, 1);  // PCM
  putU16(header, channels);
  putU32(header, rate);
  // Bytes per second, then bytes per frame of all channels: stereo at 44100 Hz gives 176400 and 4.
  putU32(header, rate * channels * 2);
  putU16(header, static_cast<uint16_t>(channels * 2));
  putU16(header, 16);
  header.insert(header.end(), {'d', 'a', 't', 'a'});
  putU32(header, dataBytes);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = path + ": cannot be written (" + std::strerror(errno) + ")";
    return false;
  }
  // Little-endian samples, as on every machine this builds for.
  bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size() &&
            std::fwrite(sound.samples.data(), 2, sound.samples.size(), file) == sound.samples.size();
  if (std::fclose(file) != 0) ok = false;
  if (!ok) error = path + ": writing the soundtrack failed (disk full?)";
  return ok;
}

// --- Video ------------------------------------------------------------------

namespace {

// "dir/name.mp4" -> "dir/name.partial-PID.mp4": the encoder still sees the
// container in the extension, and the final name appears only when complete.
std::string partialName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  std::string tag = ".partial-" + std::to_string(getpid());
  // With no extension, or with the last dot inside a folder name, the tag is appended:
  // "out.d/clip" becomes "out.d/clip.partial-123".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + tag;
  return path.substr(0, dot) + tag + path.substr(dot);
}

}  // namespace

bool startVideo(VideoPipe& video, const std::string& path, int width, int height, int fps, const std::string& wavPath,
                std::string& error) {
  std::string ffmpeg = platform::findProgram("ffmpeg");
  if (ffmpeg.empty()) {
    error = "--video needs the ffmpeg program, which is not on PATH (Debian package ffmpeg)";
    return false;
  }
  video = VideoPipe();
  video.finalPath = path;
  video.partialPath = partialName(path);
  video.logPath = video.partialPath + ".log";
  std::string size = std::to_string(width) + "x" + std::to_string(height);
  // ffmpeg reads raw rgb24 frames of the window size from its standard input at the capture's
  // frame rate.
  std::vector<std::string> args = {ffmpeg, "-nostdin", "-y", "-loglevel", "error", "-f", "rawvideo", "-pixel_format",
                                   "rgb24", "-video_size", size, "-framerate", std::to_string(fps), "-i", "pipe:0"};
  // The WAV, when present, is a second input and is encoded as AAC at 192 kbit/s.
  if (!wavPath.empty()) args.insert(args.end(), {"-i", wavPath, "-c:a", "aac", "-b:a", "192k"});
  args.insert(args.end(), {"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", video.partialPath});
  // logPath is given to the child start and read back by finishVideo when something fails.
  if (!platform::startChildWithPipe(args, video.logPath, video.encoder)) {
    error = "--video: ffmpeg could not be started";
    return false;
  }
  return true;
}

void sendVideoFrame(VideoPipe& video, const FramePicture& picture) {
  if (video.failed) return;
  // After the first failed write, later frames are dropped, and the capture loop stops on the
  // failed flag.
  if (!platform::writeToChild(video.encoder, picture.rgb.data(), picture.rgb.size())) video.failed = true;
}

bool finishVideo(VideoPipe& video, std::string& error) {
  // The child is always finished first, so its exit status and log are complete before they are
  // judged.
  int status = platform::finishChild(video.encoder);
  if (video.failed || status != 0) {
    std::string detail;
    if (FILE* log = std::fopen(video.logPath.c_str(), "rb")) {
      char line[256] = {0};
      if (std::fgets(line, sizeof line, log)) detail = line;
      std::fclose(log);
      while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) detail.pop_back();
    }
    error = "--video: ffmpeg failed making " + video.finalPath + " (exit status " + std::to_string(status) + ")" +
            (detail.empty() ? "" : ": " + detail) + "; no video was written";
    // Both the partial file and the log are removed, so a failed run leaves no half-written video.
    std::remove(video.partialPath.c_str());
    std::remove(video.logPath.c_str());
    return false;
  }
  std::remove(video.logPath.c_str());
  // The rename is the step that makes the finished video appear under its final name.
  if (std::rename(video.partialPath.c_str(), video.finalPath.c_str()) != 0) {
    error = "--video: " + video.finalPath + " cannot be written (" + std::strerror(errno) + ")";
    std::remove(video.partialPath.c_str());
    return false;
  }
  return true;
}
