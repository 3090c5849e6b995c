// The browser has no X11: the watch does nothing there, and a page's window is never lost.

#include "engine/platform/src/x11_window_watch.h"

namespace engine {

bool X11WindowWatch::start(SDL_Window*) { return false; }
void X11WindowWatch::notice(const SDL_SysWMmsg&) {}
bool X11WindowWatch::window_lost() const { return false; }
bool X11WindowWatch::connection_lost() const { return false; }
bool X11WindowWatch::wait(int) const { return false; }
void X11WindowWatch::sync() {}
void X11WindowWatch::stop() {}

}  // namespace engine
