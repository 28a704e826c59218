/*
 * Ends the process on an error it cannot go on from. fatalError prints the message to stderr when
 * a handler is set, and otherwise shows an error message box. It then runs the registered cleanup
 * once and calls the handler or exits. Both hooks live in one file-local state filled by the two
 * setters.
 */
#include "runtime/files/fatal.h"

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace {

struct FatalState {
  FatalHandler handler = nullptr;
  FatalCleanup cleanup = nullptr;
};

FatalState fatal;

// Once only: a cleanup that itself fails must not run again on its way out.
void runCleanup() {
  FatalCleanup cleanup = fatal.cleanup;
  fatal.cleanup = nullptr;
  if (cleanup) cleanup();
}

}  // namespace

void setFatalHandler(FatalHandler handler) { fatal.handler = handler; }

void setFatalCleanup(FatalCleanup cleanup) { fatal.cleanup = cleanup; }

void fatalError(const std::string& caption, const std::string& text, int exitStatus) {
  if (fatal.handler) {
    std::fprintf(stderr, "%s\n", platform::messageLine(caption, text).c_str());
    runCleanup();
    fatal.handler(caption.c_str(), text.c_str(), exitStatus);
  } else {
    platform::messageBox(caption, text, platform::MessageIcon::error);
    runCleanup();
  }
  std::fflush(stderr);
  std::exit(exitStatus);
}
