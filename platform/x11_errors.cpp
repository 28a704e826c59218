/*
 * Installs an X error handler that drops BadWindow from SendEvent and passes every other error on
 * to the handler it replaced.
 */
#include "platform/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace platform {

namespace {

XErrorHandler xlibHandler = nullptr;

int onXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return xlibHandler ? xlibHandler(display, error) : 0;
}

}  // namespace

void dropLateWakeupErrors() {
  XErrorHandler previous = XSetErrorHandler(onXError);
  // A repeat call gets onXError itself back, which is not stored, so errors never loop back into
  // this handler.
  if (previous != onXError) xlibHandler = previous;
}

}  // namespace platform
