/*
 * Hands the arguments after the program name to runDemo, whose result becomes the exit status.
 */
#include <string>
#include <vector>

#include "runtime/demo.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return runDemo(args);
}
