// The program: start-up, the frame loop and shutdown.
#pragma once

#include <string>
#include <vector>

// Plays the production (or captures or benchmarks it), given the program's
// arguments without the program name. The return value is the process exit status.
int runDemo(const std::vector<std::string>& args);
