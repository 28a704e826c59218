/*
 * Implements the platform services on SDL2: video start-up with an offscreen fallback when there
 * is no display, the demo window and its GL context, display modes, key state, clock and message
 * boxes. pumpEvents is the only place that reads window-system events. Each event goes to the
 * panels first, then sets the quit flag, the per-key down and pressed flags, and the typing queue.
 * All of this lives in one file-local state, which keyDown and nextKeyPress read.
 */
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/key_queue.h"
#include "platform/keymap.h"
#include "platform/message_display.h"
#include "platform/panel_events.h"
#include "platform/platform.h"
#include "platform/vkeys.h"
#include "platform/x11_errors.h"

namespace platform {
namespace {

// keyIsDown and keyPressed are indexed directly by virtual-key code, so every code below 1 or at
// vk::count or above is turned away before use.
struct PlatformState {
  bool videoStarted = false;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool quit = false;
  bool keyIsDown[vk::count] = {};
  bool keyPressed[vk::count] = {};  // went down since the last poll of that key
  KeyQueue presses;                  // for typing, in order
};

PlatformState state;

// False when the variable is unset.
bool envEquals(const char* name, const char* value) {
  const char* v = std::getenv(name);
  return v && std::strcmp(v, value) == 0;
}

bool hasDisplayServer() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wl && *wl);
}

// Pressed is set only when the key goes from up to down, so a key held across several polls is not
// reported as new presses.
void setKey(int virtualKey, bool down) {
  if (virtualKey <= 0 || virtualKey >= vk::count) return;
  if (down && !state.keyIsDown[virtualKey]) state.keyPressed[virtualKey] = true;
  state.keyIsDown[virtualKey] = down;
}

// Typing reads presses from the queue, with the Shift state of their moment.
void queuePress(int virtualKey) {
  if (virtualKey <= 0 || virtualKey >= vk::count) return;
  // Shift is read before setKey records this press, so a press of Shift itself is queued with
  // shift false.
  bool shift = state.keyIsDown[vk::shift] || state.keyIsDown[vk::leftShift] || state.keyIsDown[vk::rightShift];
  pushKeyPress(state.presses, {virtualKey, shift});
}

// Mouse buttons use the same queue and flags as keys, queued before being marked down, as in
// handleKey.
void pressButton(int virtualKey) {
  queuePress(virtualKey);
  setKey(virtualKey, true);
}

void handleKey(const SDL_KeyboardEvent& key, bool down) {
  // Auto-repeat events are dropped, so a held key queues one press and makes one down transition.
  if (key.repeat) return;
  int virtualKey = virtualKeyForScancode(key.keysym.scancode);
  if (down) queuePress(virtualKey);
  setKey(virtualKey, down);
  if (int generic = genericVirtualKey(virtualKey)) {
    // Down while either side is down: the left code is even, the right one follows it.
    int left = virtualKey & ~1;
    // This runs after setKey for the side, so releasing one side while the other is still held
    // leaves the generic code down.
    setKey(generic, state.keyIsDown[left] || state.keyIsDown[left + 1]);
  }
}

Uint32 iconFlags(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::error: return SDL_MESSAGEBOX_ERROR;
    case MessageIcon::exclamation: return SDL_MESSAGEBOX_WARNING;
    case MessageIcon::information: return SDL_MESSAGEBOX_INFORMATION;
  }
  return SDL_MESSAGEBOX_ERROR;
}

// Shown after the stderr line, where there is a display to show it on.
void showMessageBox(const std::string& caption, const std::string& text, MessageIcon icon) {
  if (isHeadless()) return;
  SDL_ShowSimpleMessageBox(iconFlags(icon), caption.c_str(), text.c_str(), nullptr);
}

// Linked in with the window layer, so every program that has windows shows boxes.
const bool messageDisplayInstalled = (setMessageDisplay(showMessageBox), true);

}  // namespace

// The driver variable is checked first, so a forced offscreen or dummy driver makes this true even
// when a display exists.
bool isHeadless() {
  return envEquals("SDL_VIDEODRIVER", "offscreen") || envEquals("SDL_VIDEODRIVER", "dummy") ||
         !hasDisplayServer();
}

void forceHeadless() {
  // Only takes effect before video has started. Once the variable is written, isHeadless also
  // reports true.
  if (!state.videoStarted) setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

bool initVideo() {
  // Every function that needs video calls this, so a second call returns at once.
  if (state.videoStarted) return true;
  // Without a display the window becomes an offscreen GL surface.
  if (!hasDisplayServer() && !std::getenv("SDL_VIDEODRIVER")) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "video start-up failed: %s\n", SDL_GetError());
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0) dropLateWakeupErrors();
  state.videoStarted = true;
  return true;
}

void desktopSize(int* width, int* height) {
  SDL_DisplayMode mode;
  // When video cannot start or the query fails, the size reported is 1024 by 768.
  if (initVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    *width = mode.w;
    *height = mode.h;
  } else {
    *width = 1024;
    *height = 768;
  }
}

std::vector<DisplayMode> displayModes() {
  std::vector<DisplayMode> modes;
  if (!initVideo()) return modes;
  int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
    // SDL counts the padding byte of XRGB formats out; Windows counts it in.
    int bits = SDL_BYTESPERPIXEL(mode.format) * 8;
    modes.push_back({mode.w, mode.h, bits, mode.refresh_rate});
  }
  return modes;
}

WindowResult openWindow(const WindowRequest& request) {
  if (!initVideo()) return WindowResult::noWindow;
  // The attributes must be set before the window is created; the chain stops at the first call
  // that fails.
  bool attributesSet = SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8) == 0 &&
                       SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8) == 0 &&
                       SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8) == 0 &&
                       SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1) == 0 &&
                       SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16) == 0 &&
                       SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0) == 0;
  if (!attributesSet) return WindowResult::pixelFormatNotSet;

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
  if (request.fullscreen) {
    // Without changeMode the window fills the desktop at its current mode; with it, a mode is
    // chosen below.
    flags |= request.changeMode ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  state.window = SDL_CreateWindow(request.title.c_str(), 0, 0, request.width, request.height, flags);
  if (!state.window) {
    std::fprintf(stderr, "window creation failed: %s\n", SDL_GetError());
    return WindowResult::noWindow;
  }
  if (request.fullscreen && request.changeMode) {
    // A refresh rate of 0 leaves the rate open. The closest mode is taken only when its size
    // matches exactly; otherwise the window is destroyed and modeChangeFailed is returned.
    SDL_DisplayMode wanted = {SDL_PIXELFORMAT_RGB888, request.width, request.height, 0, nullptr};
    SDL_DisplayMode closest;
    if (!SDL_GetClosestDisplayMode(0, &wanted, &closest) || closest.w != request.width ||
        closest.h != request.height || SDL_SetWindowDisplayMode(state.window, &closest) != 0) {
      SDL_DestroyWindow(state.window);
      state.window = nullptr;
      return WindowResult::modeChangeFailed;
    }
  }

  state.context = SDL_GL_CreateContext(state.window);
  if (!state.context) {
    std::fprintf(stderr, "GL context creation failed: %s\n", SDL_GetError());
    return WindowResult::noContext;
  }
  if (SDL_GL_MakeCurrent(state.window, state.context) != 0) return WindowResult::contextNotCurrent;
  int doubleBuffered = 0, depthBits = 0;
  SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffered);
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits);
  // Offscreen surfaces are single pbuffers; only real windows must be double-buffered.
  if ((!doubleBuffered && !isHeadless()) || depthBits < 16) {
    std::fprintf(stderr, "GL surface has double buffering %d, depth bits %d\n", doubleBuffered, depthBits);
    return WindowResult::noPixelFormat;
  }
  return WindowResult::ok;
}

void windowSize(int* width, int* height) {
  *width = 0;
  *height = 0;
  // Drawable size in pixels; both values stay 0 when no window is open.
  if (state.window) SDL_GL_GetDrawableSize(state.window, width, height);
}

void setWindowTitle(const std::string& title) {
  if (state.window) SDL_SetWindowTitle(state.window, title.c_str());
}

void hideCursor() {
  if (state.videoStarted) SDL_ShowCursor(SDL_DISABLE);
}

void swapBuffers() {
  if (state.window) SDL_GL_SwapWindow(state.window);
}

void closeWindow() {
  if (state.context) SDL_GL_DeleteContext(state.context);
  if (state.window) SDL_DestroyWindow(state.window);  // also restores the desktop mode
  // Both handles are cleared, so a second call does nothing.
  state.context = nullptr;
  state.window = nullptr;
}

void shutdownVideo() {
  closeWindow();
  if (state.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  state.videoStarted = false;
}

void* glProcAddress(const char* name) {
  return state.videoStarted ? SDL_GL_GetProcAddress(name) : nullptr;
}

void pumpEvents() {
  if (!state.videoStarted) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // Every event reaches the panels first, even the ones also handled below; feedPanelEvent
    // ignores them while the panels are not started.
    feedPanelEvent(event);
    switch (event.type) {
      case SDL_QUIT: state.quit = true; break;
      case SDL_WINDOWEVENT:
        // Closing the window counts as a quit request, just like SDL_QUIT; the flag is never
        // cleared.
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) state.quit = true;
        break;
      case SDL_KEYDOWN: handleKey(event.key, true); break;
      case SDL_KEYUP: handleKey(event.key, false); break;
      // GetAsyncKeyState polls the mouse buttons by code too.
      case SDL_MOUSEBUTTONDOWN: pressButton(virtualKeyForMouseButton(event.button.button)); break;
      // A release only clears the down state; nothing is queued for it.
      case SDL_MOUSEBUTTONUP: setKey(virtualKeyForMouseButton(event.button.button), false); break;
      default: break;
    }
  }
}

bool quitRequested() { return state.quit; }

bool hasFocus() {
  return state.window && SDL_GetKeyboardFocus() == state.window;
}

bool keyDown(int virtualKey) {
  if (virtualKey <= 0 || virtualKey >= vk::count) return false;
  // A press that pumpEvents saw is reported once even when the key was up again before this poll.
  // The flag is cleared for this key only, so polling one key does not use up another key's press.
  bool result = state.keyIsDown[virtualKey] || state.keyPressed[virtualKey];
  state.keyPressed[virtualKey] = false;
  return result;
}

bool nextKeyPress(KeyPress* press) { return popKeyPress(state.presses, press); }

// SDL_GetTicks counts in 32 bits, which is why the value wraps.
uint32_t clockMs() { return SDL_GetTicks(); }

void sleepMs(uint32_t ms) { SDL_Delay(ms); }

void beginTimerPeriod() {}
void endTimerPeriod() {}

bool askYesNo(const std::string& caption, const std::string& text, MessageIcon icon, bool safeAnswer) {
  std::fprintf(stderr, "%s\n", messageLine(caption, text).c_str());
  if (isHeadless()) {
    std::fprintf(stderr, "%s: no display to ask on, answering %s\n", caption.c_str(),
                 safeAnswer ? "Yes" : "No");
    return safeAnswer;
  }
  // Enter picks Yes (id 1) and Escape picks No (id 0). When the box cannot be shown, safeAnswer is
  // returned.
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
  };
  SDL_MessageBoxData data = {iconFlags(icon), nullptr, caption.c_str(), text.c_str(), 2, buttons, nullptr};
  int pressed = safeAnswer ? 1 : 0;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) return safeAnswer;
  return pressed == 1;
}


}  // namespace platform
