#pragma once
// Keeps the loss of the window from ending the process on X11. Xlib's own handlers end the
// program with status 1 at the first error about a window another client destroyed
// (`xdotool windowclose`, XDestroyWindow) and when the connection to the X server is lost
// (XKillClient, the server going away). These handlers turn both into "the window is gone",
// which the backend reports as a quit, so the game ends the way a close from the window
// manager ends it. Outside X11 the watch does nothing.
//
//   X11WindowWatch watch;
//   watch.start(window);                  // once the window is open
//   watch.notice(message);                // each raw X event (SDL_SYSWMEVENT)
//   if (watch.window_lost()) ...quit...
//   if (!watch.connection_lost()) ...swap...
//   if (!watch.wait(ms)) SDL_WaitEventTimeout(nullptr, ms);   // the frame loop's rest
//   watch.sync();                         // after SDL destroyed the window
//   watch.stop();                         // after SDL closed its display
//
// Xlib keeps one error handler per process: one watch runs at a time.

#include <SDL.h>
#include <SDL_syswm.h>

namespace engine {

class X11WindowWatch {
public:
    X11WindowWatch() = default;
    X11WindowWatch(const X11WindowWatch&) = delete;
    X11WindowWatch& operator=(const X11WindowWatch&) = delete;
    ~X11WindowWatch() { stop(); }

    // Installs the handlers for this window's display; false outside X11 or when another
    // watch runs (Xlib then keeps its own handlers).
    bool start(SDL_Window* window);
    // A raw X event: the window's own DestroyNotify counts as its loss.
    void notice(const SDL_SysWMmsg& message);
    // The window was destroyed or the X server is out of reach.
    bool window_lost() const;
    // The X server is out of reach: nothing may be asked of the display any more, not even
    // a swap or the window's destruction.
    bool connection_lost() const;
    // Waits up to `ms` milliseconds (negative: for ever) until the X server sends something
    // or a signal arrives, and reads nothing: the next poll of SDL's events takes it up.
    // SDL's own wait pumps its events again as it wakes, and once the connection is lost
    // any request Xlib is asked to queue then crashes it. False outside X11.
    bool wait(int ms) const;
    // Waits for the answers to every request made so far: once the window is lost, the
    // errors about it still on their way reach these handlers and not the ones SDL puts
    // back as it closes the display.
    void sync();
    // Puts back the handlers found at start, unless someone replaced them since.
    void stop();

private:
    bool _running = false;
};

}  // namespace engine
