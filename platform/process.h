// Child processes fed through a pipe (the video encoder), thread CPU time
// and a monotonic clock for measurements. Nothing here exposes SDL.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// Seconds on a monotonic clock, for measuring.
double monotonicSeconds();
// CPU seconds the calling thread has used.
double threadCpuSeconds();

// The full path of a program found on PATH, or empty.
std::string findProgram(const std::string& name);

struct ChildProcess {
  int pid = -1;
  int input = -1;  // write end of the child's standard input
};

// Starts argv[0] (a path) with its standard input from a pipe; its output
// and errors go to errorFile when given (truncated), else to ours.
bool startChildWithPipe(const std::vector<std::string>& argv, const std::string& errorFile, ChildProcess& child);
// False when the child no longer reads (it ended or failed).
bool writeToChild(ChildProcess& child, const void* bytes, size_t size);
// Closes the pipe and waits: the child's exit status, -1 when it did not exit normally.
int finishChild(ChildProcess& child);

// Runs work in a copy of this process (fork) and collects what it writes
// to reportFd; the copy ends with _exit when work returns, so nothing of it
// reaches this process but the report. Only for a process without threads,
// window or GL context. False when no copy could be made; status is the
// copy's exit status (-1 when it did not exit normally).
bool runInCopy(void (*work)(int reportFd, void* argument), void* argument, std::string& report, int& status);
// Writes all of text to fd (a report pipe).
void writeAll(int fd, const std::string& text);
// Sends stderr to /dev/null until restoreStderr(the returned descriptor):
// for work whose complaints are not the user's (a probe of defaults).
int silenceStderr();
void restoreStderr(int saved);

}  // namespace platform
