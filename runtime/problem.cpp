/*
 * Joins the file, the line and column when above zero, and the message into one compiler-style
 * line.
 */
#include "runtime/problem.h"

std::string formatProblem(const Problem& problem) {
  std::string text = problem.file;
  if (problem.line > 0) {
    text += ":" + std::to_string(problem.line);
    if (problem.column > 0) text += ":" + std::to_string(problem.column);
  }
  return text + ": error: " + problem.message;
}
