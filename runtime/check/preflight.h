// The organisers' preflight (quorin --preflight): the whole production played
// headless on the fixed clock, as a capture renders it, writing nothing. It
// reports the run-time errors of the effects' scripts with their times (and
// goes on), script variables that turn NaN or infinite, and the picture's
// health scene by scene; it exits 1 when a rule breaks.
#pragma once

#include <string>

#include "runtime/run_options.h"

// Before the production loads: the script read sink (a missing variable or
// an index out of range is reported, not fatal), the fatal path (prints what
// was found, then ends), and the capture's frame watch.
void startPreflight(const RunOptions& options, const std::string& timelinePath);

// After the frames: the table of scenes and the problems. The exit status.
int finishPreflight(const RunOptions& options);
