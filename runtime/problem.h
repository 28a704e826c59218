// A problem of a production, told to its author the way compilers do:
// "fx/bigspectrum.txt:15:13: error: variable 'tme' not found".
#pragma once

#include <string>

struct Problem {
  std::string file;  // as the timeline or the script names it
  int line = 0;      // 1-based; 0 when the problem has no place in the file
  int column = 0;    // 1-based; 0 when unknown
  std::string message;
};

// "file:line:column: error: message", leaving out a line or column of 0.
std::string formatProblem(const Problem& problem);
