// Inside platform/: the window's events handed to the panels.
#pragma once

#include <SDL2/SDL.h>

namespace platform {

// Feeds one event to ImGui while the panels run.
void feedPanelEvent(const SDL_Event& event);

}  // namespace platform
