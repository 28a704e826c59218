/*
 * Runs work in a forked child process and collects the text that child writes back through a pipe.
 * In runInCopy the child sends stderr to /dev/null, runs work and exits through endCopy. The
 * parent reads the pipe to its end, waits for the child, and reports success only on a normal exit
 * with status zero. reportFromCopy writes to the pipe end kept in copy, so it sends nothing
 * outside the child.
 */
#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/process.h"

namespace platform {
namespace {

struct CopyState {
  int reportPipe = -1;  // the write end, in the copy
};

CopyState copy;

}  // namespace

bool runInCopy(void (*work)(void* context), void* context, std::string* report) {
  report->clear();
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    close(fds[0]);
    copy.reportPipe = fds[1];
    int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, 2);
    work(context);
    // endCopy calls _exit, so the child never returns into the caller's code and skips the
    // process's atexit handlers.
    endCopy(0);
  }
  close(fds[1]);
  // Read to the end before waiting, so that a long report cannot block the copy.
  char buffer[4096];
  ssize_t got;
  while ((got = read(fds[0], buffer, sizeof buffer)) != 0) {
    if (got > 0) report->append(buffer, static_cast<size_t>(got));
    if (got < 0 && errno != EINTR) break;
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void reportFromCopy(const std::string& text) {
  size_t done = 0;
  while (copy.reportPipe >= 0 && done < text.size()) {
    ssize_t wrote = write(copy.reportPipe, text.data() + done, text.size() - done);
    if (wrote <= 0) break;
    done += static_cast<size_t>(wrote);
  }
}

void endCopy(int status) { _exit(status); }

}  // namespace platform
