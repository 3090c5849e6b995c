#include "engine/platform/src/x11_window_watch.h"

#include <dlfcn.h>
#include <poll.h>

#include <cstring>

#include "engine/base/log.h"

namespace engine {

namespace {

// Xlib and xcb as SDL and the GL driver loaded them: SDL opens libX11 at run time, so its
// functions are looked up in the libraries already in the process rather than linked.
struct Xlib {
    void* x11 = nullptr;
    void* x11_xcb = nullptr;
    void* xcb = nullptr;
    XErrorHandler (*set_error_handler)(XErrorHandler) = nullptr;
    XIOErrorHandler (*set_io_error_handler)(XIOErrorHandler) = nullptr;
    // libX11 1.7 and later; without it Xlib exits after any IO error handler.
    void (*set_io_error_exit_handler)(Display*, XIOErrorExitHandler, void*) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    int (*events_queued)(Display*, int) = nullptr;  // XEventsQueued
    int (*connection_number)(Display*) = nullptr;   // XConnectionNumber
    void* (*xcb_connection)(Display*) = nullptr;    // XGetXCBConnection
    int (*xcb_has_error)(void*) = nullptr;          // xcb_connection_has_error
};

// What the handlers need: Xlib calls them without any context of ours.
struct Watched {
    Xlib xlib;
    Display* display = nullptr;
    Window window = 0;
    bool lost = false;
    bool disconnected = false;
    XErrorHandler previous = nullptr;
    XIOErrorHandler previous_io = nullptr;
};
Watched g_watched;

void* loaded(const char* library) { return dlopen(library, RTLD_LAZY | RTLD_NOLOAD); }

template <class Function>
bool resolve(void* library, const char* name, Function& out) {
    out = library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
    return out != nullptr;
}

void unload(Xlib& xlib) {
    for (void* library : {xlib.x11, xlib.x11_xcb, xlib.xcb})
        if (library) dlclose(library);
    xlib = {};
}

bool load(Xlib& xlib) {
    xlib.x11 = loaded("libX11.so.6");
    if (!resolve(xlib.x11, "XSetErrorHandler", xlib.set_error_handler) ||
        !resolve(xlib.x11, "XSetIOErrorHandler", xlib.set_io_error_handler) || !resolve(xlib.x11, "XSync", xlib.sync) ||
        !resolve(xlib.x11, "XEventsQueued", xlib.events_queued) ||
        !resolve(xlib.x11, "XConnectionNumber", xlib.connection_number)) {
        unload(xlib);
        return false;
    }
    resolve(xlib.x11, "XSetIOErrorExitHandler", xlib.set_io_error_exit_handler);
    xlib.x11_xcb = loaded("libX11-xcb.so.1");
    xlib.xcb = loaded("libxcb.so.1");
    if (!resolve(xlib.x11_xcb, "XGetXCBConnection", xlib.xcb_connection) ||
        !resolve(xlib.xcb, "xcb_connection_has_error", xlib.xcb_has_error))
        xlib.xcb_connection = nullptr;
    return true;
}

void mark_lost(const char* why) {
    if (!g_watched.lost) log_warning("SdlBackend: the window is gone (%s); the game ends", why);
    g_watched.lost = true;
}

void mark_disconnected() {
    mark_lost("the X server is out of reach");
    g_watched.disconnected = true;
}

// Our window named as no window means another client destroyed it; once it is gone, the
// requests still naming it or its buffers fail too. Every other error is Xlib's (or SDL's)
// to judge, as before.
int on_error(Display* display, XErrorEvent* error) {
    const bool window_missing =
        (error->error_code == BadWindow || error->error_code == BadDrawable) && error->resourceid == g_watched.window;
    if (display == g_watched.display && (g_watched.lost || window_missing)) {
        mark_lost("destroyed by another X client");
        return 0;
    }
    return g_watched.previous ? g_watched.previous(display, error) : 0;
}

// The connection is gone: once the exit handler returns, Xlib turns every later request on
// the display into a no-op.
int on_io_error(Display* display) {
    if (display == g_watched.display) mark_disconnected();
    return 0;
}

void on_io_exit(Display*, void*) {}

}  // namespace

bool X11WindowWatch::start(SDL_Window* window) {
    if (_running || g_watched.display) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Xlib xlib;
    if (!load(xlib)) {
        log_warning("X11WindowWatch.start: libX11 not found; a window destroyed elsewhere ends the game abruptly");
        return false;
    }
    g_watched = {.xlib = xlib, .display = info.info.x11.display, .window = info.info.x11.window};
    g_watched.previous = xlib.set_error_handler(on_error);
    if (xlib.set_io_error_exit_handler) {
        g_watched.previous_io = xlib.set_io_error_handler(on_io_error);
        xlib.set_io_error_exit_handler(g_watched.display, on_io_exit, nullptr);
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    _running = true;
    return true;
}

void X11WindowWatch::notice(const SDL_SysWMmsg& message) {
    if (!_running || message.subsystem != SDL_SYSWM_X11) return;
    const XEvent& event = message.msg.x11.event;
    if (event.type == DestroyNotify && event.xdestroywindow.window == g_watched.window)
        mark_lost("destroyed by another X client");
}

bool X11WindowWatch::window_lost() const { return _running && g_watched.lost; }

// The GL driver draws through the same connection and may be the first to meet its end;
// Mesa's software swap then loops for ever, so the flag is read before every swap.
bool X11WindowWatch::connection_lost() const {
    if (!_running) return false;
    const Xlib& xlib = g_watched.xlib;
    if (!g_watched.disconnected && xlib.xcb_connection && xlib.xcb_has_error(xlib.xcb_connection(g_watched.display)))
        mark_disconnected();
    return g_watched.disconnected;
}

// Requests still buffered go out first, as SDL's own wait sends them; events already read
// off the socket (by Xlib, or by xcb for the GL driver) wait in a queue, not on it. A lost
// window or connection needs no wait: the next poll reports it.
bool X11WindowWatch::wait(int ms) const {
    if (!_running) return false;
    if (g_watched.lost || connection_lost()) return true;
    const Xlib& xlib = g_watched.xlib;
    if (xlib.events_queued(g_watched.display, QueuedAfterFlush) > 0 || connection_lost()) return true;
    pollfd socket{.fd = xlib.connection_number(g_watched.display), .events = POLLIN, .revents = 0};
    poll(&socket, 1, ms);  // EINTR: a signal, which SDL's next poll turns into a quit
    return true;
}

void X11WindowWatch::sync() {
    if (_running && g_watched.lost && !connection_lost()) g_watched.xlib.sync(g_watched.display, False);
}

void X11WindowWatch::stop() {
    if (!_running) return;
    _running = false;
    // A dead connection stays open to the end of the process: the handlers stay with it.
    if (g_watched.disconnected) return;
    const Xlib& xlib = g_watched.xlib;
    if (XErrorHandler current = xlib.set_error_handler(g_watched.previous); current != on_error)
        xlib.set_error_handler(current);
    if (xlib.set_io_error_exit_handler) {
        if (XIOErrorHandler current = xlib.set_io_error_handler(g_watched.previous_io); current != on_io_error)
            xlib.set_io_error_handler(current);
    }
    unload(g_watched.xlib);
    g_watched = {};
}

}  // namespace engine
