#include "platform/panel_window.h"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cstdio>

#include "platform/panel_events.h"

namespace platform {
namespace {

struct PanelState {
  ImGuiContext* imgui = nullptr;
  bool sdlBackend = false;
  bool glBackend = false;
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

void beginPanelFrame() {
  ImGui_ImplOpenGL2_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
}

void endPanelFrame() {
  ImGui::Render();
  ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
}

bool panelsWantKeyboard() { return panels.glBackend && ImGui::GetIO().WantTextInput; }

void feedPanelEvent(const SDL_Event& event) {
  if (panels.glBackend) ImGui_ImplSDL2_ProcessEvent(&event);
}

}  // namespace platform
