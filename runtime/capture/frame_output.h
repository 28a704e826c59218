// Where captured frames and sound go: PNG files written on a second thread,
// a WAV file, and a video encoder fed through a pipe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/process.h"
#include "runtime/music/music.h"

// One picture, 8-bit RGB, top row first.
struct FramePicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

// The whole window as it would be shown (read from the back buffer before the swap).
void readWindowPixels(int width, int height, FramePicture& picture);

// PNG encoding at a fast compression level; false with a message naming the file.
bool writePngFile(const std::string& path, const FramePicture& picture, std::string& error);

// Frames are encoded and written on one worker thread so the GL work of the
// next frame does not wait for zlib. A few frames at most are queued.
void startPngWriter();
void queuePngFile(const std::string& path, FramePicture&& picture);
// Waits for every queued file; false with the first failure's message.
bool finishPngWriter(std::string& error);
// CPU seconds the worker spent encoding and writing.
double pngWriterSeconds();

// 16-bit PCM WAV; false with a message naming the file.
bool writeWavFile(const std::string& path, const DecodedSound& sound, std::string& error);

// The video encoder: raw RGB frames on its standard input, the soundtrack
// from a WAV file, H.264 and AAC into a temporary name beside the final one,
// renamed only when the encoder succeeded.
struct VideoPipe {
  platform::ChildProcess encoder;
  std::string finalPath;
  std::string partialPath;
  std::string logPath;
  bool failed = false;
};
bool startVideo(VideoPipe& video, const std::string& path, int width, int height, int fps, const std::string& wavPath,
                std::string& error);
void sendVideoFrame(VideoPipe& video, const FramePicture& picture);
// Ends the encoder; false (and nothing under the final name) when it failed.
bool finishVideo(VideoPipe& video, std::string& error);
