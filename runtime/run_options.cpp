#include "runtime/run_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

bool readSeconds(const std::string& text, float* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  double value = std::strtod(text.c_str(), &end);
  if (*end != '\0' || errno == ERANGE || !std::isfinite(value) || value < 0.0 || value > 1e6) return false;
  *out = static_cast<float>(value);
  return true;
}

bool readCount(const std::string& text, int low, int high, int* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE || value < low || value > high) return false;
  *out = static_cast<int>(value);
  return true;
}

// "WxH", each side 16 to 8192 pixels.
bool readSize(const std::string& text, int* width, int* height) {
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  return readCount(text.substr(0, x), 16, 8192, width) && readCount(text.substr(x + 1), 16, 8192, height);
}

}  // namespace

const char* runOptionsHelp() {
  return "usage: quorin [switches]   (run in the production's directory)\n"
         "  -window              a framed window, whatever the configuration says\n"
         "  -fps                 frame rate and time in the window title\n"
         "  --from S             start at S seconds (instead of demoStartTime)\n"
         "  --capture DIR        render frame-exact, headless: DIR/frame_%06d.png and DIR/soundtrack.wav\n"
         "  --video FILE         with or instead of --capture: an H.264/AAC video through ffmpeg\n"
         "  --bench              render like a capture, write nothing, print per-effect frame times\n"
         "  --bench-csv FILE     with --bench: the same figures as CSV\n"
         "  --fps N              capture/bench frames per second (default 60)\n"
         "  --to E               capture/bench end in seconds, exclusive (default 296)\n"
         "  --size WxH           capture/bench picture size (default: the configured resolution)\n"
         "  --help               this list\n";
}

bool parseRunOptions(const std::vector<std::string>& args, RunOptions& o, std::string& message) {
  bool hasTo = false, hasFps = false, hasSize = false, hasCsv = false;
  std::string classic;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      classic += (classic.empty() ? "" : " ") + arg;
      continue;
    }
    if (arg == "--help") {
      o.mode = RunMode::help;
      continue;
    }
    if (arg == "--bench") {
      if (o.mode == RunMode::play) o.mode = RunMode::bench;
      continue;
    }
    bool takesValue = arg == "--capture" || arg == "--video" || arg == "--bench-csv" || arg == "--fps" ||
                      arg == "--from" || arg == "--to" || arg == "--size";
    if (!takesValue) {
      message = "unknown switch " + arg + " (quorin --help lists the switches)";
      return false;
    }
    if (i + 1 >= args.size()) {
      message = arg + " needs a value (quorin --help lists the switches)";
      return false;
    }
    const std::string& value = args[++i];
    if (arg == "--capture") {
      o.captureDir = value;
    } else if (arg == "--video") {
      o.videoFile = value;
    } else if (arg == "--bench-csv") {
      o.benchCsv = value;
      hasCsv = true;
    } else if (arg == "--fps") {
      if (!readCount(value, 1, 1000, &o.fps)) {
        message = "--fps " + value + ": the frame rate must be a whole number from 1 to 1000";
        return false;
      }
      hasFps = true;
    } else if (arg == "--from") {
      if (!readSeconds(value, &o.from)) {
        message = "--from " + value + ": the start must be a number of seconds, 0 or more";
        return false;
      }
      o.hasFrom = true;
    } else if (arg == "--to") {
      if (!readSeconds(value, &o.to)) {
        message = "--to " + value + ": the end must be a number of seconds, 0 or more";
        return false;
      }
      hasTo = true;
    } else if (arg == "--size") {
      if (!readSize(value, &o.width, &o.height)) {
        message = "--size " + value + ": the size must be WIDTHxHEIGHT, each from 16 to 8192 pixels";
        return false;
      }
      hasSize = true;
    }
  }
  o.classicCommandLine = classic;
  if (o.mode == RunMode::help) return true;
  if (o.mode == RunMode::play && (!o.captureDir.empty() || !o.videoFile.empty())) o.mode = RunMode::capture;
  if (o.mode == RunMode::bench && (!o.captureDir.empty() || !o.videoFile.empty())) {
    message = "--bench writes nothing: leave out --capture and --video";
    return false;
  }
  if (o.mode == RunMode::play && (hasTo || hasFps || hasSize)) {
    message = "--fps, --to and --size go with --capture, --video or --bench";
    return false;
  }
  if (hasCsv && o.mode != RunMode::bench) {
    message = "--bench-csv goes with --bench";
    return false;
  }
  if (o.to > demoLastTime) {
    message = "--to: the demo ends at 296 s";
    return false;
  }
  if (o.hasFrom && o.from >= o.to) {
    message = "--from must be before the end (" + std::to_string(static_cast<int>(o.to)) + " s)";
    return false;
  }
  return true;
}
