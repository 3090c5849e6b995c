#pragma once
// The desktop backend: an SDL2 window with a GL ES 2 context (EGL), SDL's events, clock,
// clipboard and audio device. SDL_VIDEODRIVER=offscreen runs it without a display.
//
//   engine::MainLoop loop(engine::make_sdl_backend());

#include <memory>

#include "engine/core/backend.h"

namespace engine {

std::unique_ptr<Backend> make_sdl_backend();

}  // namespace engine
