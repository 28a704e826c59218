#include "platform/panel_window.h"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cfloat>
#include <cstdio>

#include "platform/panel_events.h"

namespace platform {
namespace {

// The pointer as the window's own events tell it. The SDL backend asks X for
// the global pointer and only while the window has the keyboard or mouse
// focus, which a window under a bare X server (no window manager) may never
// get: it then saw the press that started a drag and nothing after it.
struct PanelMouse {
  bool inside = false;
  float x = 0.0f;
  float y = 0.0f;
  bool held[3] = {};
  bool pressed[3] = {};  // pressed since the last frame, so a click shorter than a frame counts
  // Where the first press or release since the last frame was: a frame sees
  // the button change there, and the pointer's later moves on the next frame,
  // so that a drag starts where it was pressed and ends where it was released
  // however slow the frames are.
  bool buttonAtKept = false;
  float buttonX = 0.0f;
  float buttonY = 0.0f;
};

struct PanelState {
  ImGuiContext* imgui = nullptr;
  bool sdlBackend = false;
  bool glBackend = false;
  PanelMouse mouse;
  // Keys (by scancode, as the backend keeps them) pressed since the last
  // frame: a tap shorter than a frame is still seen down for one frame
  // (Enter in a text field at a few frames a second).
  bool keyPressed[SDL_NUM_SCANCODES] = {};
};

PanelState panels;

const char* const panelFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
};

void loadPanelFont() {
  ImGuiIO& io = ImGui::GetIO();
  for (const char* path : panelFontFiles) {
    if (std::FILE* f = std::fopen(path, "rb")) {
      std::fclose(f);
      if (io.Fonts->AddFontFromFileTTF(path, 14.0f)) return;
    }
  }
  io.Fonts->AddFontDefault();
}

}  // namespace

bool startPanels() {
  if (panels.imgui) return true;
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  SDL_GLContext context = SDL_GL_GetCurrentContext();
  if (!window || !context) return false;
  panels.imgui = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini beside the production
  io.LogFilename = nullptr;
  // The demo decides whether the pointer shows (hidden in full screen).
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  ImGui::StyleColorsDark();
  ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w = 0.75f;
  loadPanelFont();
  panels.sdlBackend = ImGui_ImplSDL2_InitForOpenGL(window, context);
  panels.glBackend = panels.sdlBackend && ImGui_ImplOpenGL2_Init();
  if (!panels.glBackend) {
    stopPanels();
    return false;
  }
  return true;
}

void stopPanels() {
  if (panels.glBackend) ImGui_ImplOpenGL2_Shutdown();
  if (panels.sdlBackend) ImGui_ImplSDL2_Shutdown();
  if (panels.imgui) ImGui::DestroyContext(panels.imgui);
  panels = PanelState{};
}

namespace {

int buttonIndex(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

void trackMouse(PanelMouse& mouse, const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      mouse.inside = true;
      mouse.x = static_cast<float>(event.motion.x);
      mouse.y = static_cast<float>(event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      mouse.inside = true;
      mouse.x = static_cast<float>(event.button.x);
      mouse.y = static_cast<float>(event.button.y);
      int k = buttonIndex(event.button.button);
      if (k < 0) break;
      mouse.held[k] = event.type == SDL_MOUSEBUTTONDOWN;
      if (mouse.held[k]) mouse.pressed[k] = true;
      if (!mouse.buttonAtKept) {
        mouse.buttonAtKept = true;
        mouse.buttonX = mouse.x;
        mouse.buttonY = mouse.y;
      }
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE && !mouse.held[0]) mouse.inside = false;
      break;
    default:
      break;
  }
}

}  // namespace

void beginPanelFrame() {
  ImGui_ImplOpenGL2_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  // The events' pointer over what the backend read (see PanelMouse).
  ImGuiIO& io = ImGui::GetIO();
  PanelMouse& mouse = panels.mouse;
  io.MousePos = mouse.inside ? ImVec2(mouse.x, mouse.y) : ImVec2(-FLT_MAX, -FLT_MAX);
  if (mouse.buttonAtKept) io.MousePos = ImVec2(mouse.buttonX, mouse.buttonY);
  mouse.buttonAtKept = false;
  for (int k = 0; k < 3; ++k) {
    io.MouseDown[k] = mouse.held[k] || mouse.pressed[k];
    mouse.pressed[k] = false;
  }
  for (int k = 0; k < SDL_NUM_SCANCODES && k < IM_ARRAYSIZE(io.KeysDown); ++k) {
    if (panels.keyPressed[k]) io.KeysDown[k] = true;
    panels.keyPressed[k] = false;
  }
  ImGui::NewFrame();
}

void endPanelFrame() {
  ImGui::Render();
  ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
}

bool panelsWantKeyboard() { return panels.glBackend && ImGui::GetIO().WantTextInput; }

void feedPanelEvent(const SDL_Event& event) {
  if (!panels.glBackend) return;
  ImGui_ImplSDL2_ProcessEvent(&event);
  trackMouse(panels.mouse, event);
  if (event.type == SDL_KEYDOWN && event.key.keysym.scancode < SDL_NUM_SCANCODES) {
    panels.keyPressed[event.key.keysym.scancode] = true;
  }
}

}  // namespace platform
