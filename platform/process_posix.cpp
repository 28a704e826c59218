/*
 * Wraps POSIX calls for clocks, a PATH lookup, child processes and stderr redirection. A child is
 * started with startChildWithPipe, fed with writeToChild and ended with finishChild, and the
 * ChildProcess fields carry its pid and pipe between those calls until finishChild sets them back
 * to -1. runInCopy forks, lets work write into a pipe, reads that pipe to its end and only then
 * reaps the copy. silenceStderr and restoreStderr are used as a pair around descriptor 2.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace platform {

double monotonicSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  // Whole seconds plus nanoseconds: tv_sec 5 and tv_nsec 250000000 give 5.25.
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return "";
  std::string list = path;
  size_t begin = 0;
  // Entries are tried in order and empty ones are skipped: for "/usr/bin::/bin" the loop tries
  // /usr/bin, skips the empty entry at 9, tries /bin, and stops when begin reaches 15, past size
  // 14.
  while (begin <= list.size()) {
    size_t end = list.find(':', begin);
    if (end == std::string::npos) end = list.size();
    std::string dir = list.substr(begin, end - begin);
    if (!dir.empty()) {
      std::string candidate = dir + "/" + name;
      struct stat info {};
      if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
    }
    begin = end + 1;
  }
  return "";
}

bool startChildWithPipe(const std::vector<std::string>& args, const std::string& errorFile, ChildProcess& child) {
  // A child that dies must make our writes fail, not end this process.
  signal(SIGPIPE, SIG_IGN);
  int fds[2];
  if (pipe(fds) != 0) return false;
  // The write end must not reach the child: a copy of it there would keep the child's own input
  // open, so it would never see end of input.
  fcntl(fds[1], F_SETFD, FD_CLOEXEC);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  if (!errorFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t pid = -1;
  // argv[0] is taken as a path as it stands, with no PATH search.
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  if (rc != 0) {
    close(fds[1]);
    return false;
  }
  child.pid = pid;
  child.input = fds[1];
  return true;
}

bool writeToChild(ChildProcess& child, const void* bytes, size_t size) {
  const char* at = static_cast<const char*>(bytes);
  while (size > 0) {
    ssize_t done = write(child.input, at, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    at += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

int finishChild(ChildProcess& child) {
  // Closing first gives the child end of input; waiting with the pipe still open could block for
  // ever on a child that is still reading.
  if (child.input >= 0) close(child.input);
  child.input = -1;
  if (child.pid < 0) return -1;
  int status = 0;
  while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
  }
  child.pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    done += static_cast<size_t>(wrote);
  }
}

int silenceStderr() {
  std::fflush(stderr);
  int saved = dup(2);
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) {
    dup2(null, 2);
    close(null);
  }
  return saved;
}

void restoreStderr(int saved) {
  std::fflush(stderr);
  if (saved < 0) return;
  dup2(saved, 2);
  close(saved);
}

bool runInCopy(void (*work)(int reportFd, void* argument), void* argument, std::string& report, int& status) {
  report.clear();
  status = -1;
  int fds[2];
  if (pipe(fds) != 0) return false;
  // Flushed before the fork so that text already buffered is not written a second time by the
  // copy.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    close(fds[0]);
    work(fds[1], argument);
    close(fds[1]);
    _exit(0);
  }
  // The parent's write end must be closed, or read would never see end of file after the copy
  // exits.
  close(fds[1]);
  char buffer[4096];
  // The report is read to its end before waitpid, so a copy that writes more than the pipe holds
  // is not left blocked while the parent waits.
  for (;;) {
    ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    report.append(buffer, static_cast<size_t>(got));
  }
  close(fds[0]);
  int raw = 0;
  while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(raw)) status = WEXITSTATUS(raw);
  return true;
}

}  // namespace platform
