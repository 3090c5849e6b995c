#pragma once
// The desktop backend: an SDL2 window with a GL ES 2 context (EGL), SDL's events, clock,
// clipboard and audio device. SDL_VIDEODRIVER=offscreen runs it without a display.
// However the window goes (its close button, SIGINT or SIGTERM, on X11 also another client
// destroying it or the X server going away), poll() reports a quit and the program ends
// as after the close button.
//
//   engine::MainLoop loop(engine::make_sdl_backend());

#include <memory>

#include "engine/core/backend.h"

namespace engine {

std::unique_ptr<Backend> make_sdl_backend();

}  // namespace engine
