/*
 * Turns the classic command-line switches into settings, and checks the configured start time
 * against the play's end: a start with nothing left to play ends the run, and a negative start is
 * moved to 0, each case reported on stderr.
 */
#include "runtime/settings.h"

#include <cmath>
#include <cstdio>

void applyCommandLine(const std::string& commandLine, RuntimeSettings& s) {
  if (commandLine.find("-window") != std::string::npos) s.fullscreen = false;
  if (commandLine.find("-fps") != std::string::npos) s.showFps = true;
}


bool startTimeEndsRun(RuntimeSettings& s) {
  const char* file = s.configFile.empty() ? "configuration" : s.configFile.c_str();
  const double start = s.demoStartTime;
  const double end = s.playEnd;
  // The NaN test is needed because every comparison with NaN is false, so a NaN start would pass
  // both checks and be played.
  if (std::isnan(start) || start >= end) {
    std::fprintf(stderr, "%s: demoStartTime %g is at or past the end of the production (%g s); nothing to play\n",
                 file, start, end);
    return true;
  }
  if (start < 0.0) {
    std::fprintf(stderr, "%s: demoStartTime %g is before the start of the production; playing from 0 s\n", file,
                 start);
    s.demoStartTime = 0.0f;
  }
  return false;
}
