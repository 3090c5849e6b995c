#pragma once
// A private X server (Xvfb) as a child process on a display number no one uses, and an X
// client of the test's own on it, for tests of what a program does when its window is
// closed, destroyed or cut off from outside. Display numbers from FIRST_DISPLAY up are
// tried, so the low numbers desktops and other test runs take stay free.
//
//   XServerProcess x;
//   if (!x.start()) GTEST_SKIP() << x.why_not();
//   ... a program with DISPLAY=x.display() ...
//   Window w = x.find_window("Cats", 30);
//   x.destroy(w);   // or x.close(w), x.kill_client(w), x.stop()

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/wait_bound.h"

class XServerProcess {
public:
    static constexpr double START_SECONDS = 60;

    static constexpr int FIRST_DISPLAY = 300;
    static constexpr int DISPLAYS_TRIED = 100;

    XServerProcess() = default;
    XServerProcess(const XServerProcess&) = delete;
    XServerProcess& operator=(const XServerProcess&) = delete;
    ~XServerProcess() { stop(); }

    // Starts Xvfb on the first free display and connects to it; false (why_not() says why)
    // when Xvfb is not installed or no display could be had.
    bool start() {
        const std::string xvfb = find_xvfb();
        if (xvfb.empty()) {
            _why_not = "Xvfb is not installed (Debian: xvfb)";
            return false;
        }
        for (int number = FIRST_DISPLAY; number < FIRST_DISPLAY + DISPLAYS_TRIED; ++number) {
            if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
            if (start_on(xvfb, number)) return true;
        }
        _why_not = "no free X display from :" + std::to_string(FIRST_DISPLAY);
        return false;
    }
    const std::string& why_not() const { return _why_not; }
    // ":N", for DISPLAY.
    std::string display() const { return ":" + std::to_string(_number); }

    // The top-level window named `title`, waiting up to `seconds` for it to be mapped; 0 if none.
    Window find_window(const std::string& title, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (Window w = mapped_top_level(title)) return w;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    }

    // What a window manager does for the close button: WM_DELETE_WINDOW.
    void close(Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(_client, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(_client, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(_client, w, False, NoEventMask, &e);
        XSync(_client, False);
    }
    // Another client destroys the window (xdotool windowclose).
    void destroy(Window w) {
        XDestroyWindow(_client, w);
        XSync(_client, False);
    }
    // The server cuts off the window's client (xdotool windowkill, xkill).
    void kill_client(Window w) {
        XKillClient(_client, w);
        XSync(_client, False);
    }

    // Ends the server, as when the X session ends.
    void stop() {
        if (_client) XCloseDisplay(_client);
        _client = nullptr;
        if (_pid <= 0) return;
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
        _pid = -1;
    }

private:
    static std::string find_xvfb() {
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "/usr/bin:/bin";
        for (size_t start = 0; start <= dirs.size();) {
            size_t end = dirs.find(':', start);
            if (end == std::string::npos) end = dirs.size();
            const std::string candidate = dirs.substr(start, end - start) + "/Xvfb";
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
            start = end + 1;
        }
        return "";
    }

    // True once the server answers on `number`; a server that exits (the number was taken
    // after all) leaves it false.
    bool start_on(const std::string& xvfb, int number) {
        std::string name = ":" + std::to_string(number);
        std::string args[] = {xvfb, name, "-screen", "0", "1080x1920x24", "-nolisten", "tcp", "-noreset"};
        char* argv[std::size(args) + 1] = {};
        for (size_t i = 0; i < std::size(args); ++i) argv[i] = args[i].data();
        const pid_t pid = fork();
        if (pid == 0) {
            freopen("/dev/null", "w", stderr);
            execv(argv[0], argv);
            _exit(127);
        }
        // A loaded machine may take long over the server's start.
        for (WaitBound bound(0, START_SECONDS); bound.more();) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
            // The lock names the server that holds the number: ours, not one that was there before.
            Display* client = locked_by(number) == pid ? XOpenDisplay(name.c_str()) : nullptr;
            if (client) {
                XSetErrorHandler(ignore_error);  // the windows looked at may go at any moment
                _client = client;
                _pid = pid;
                _number = number;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return false;
    }

    static pid_t locked_by(int number) {
        std::ifstream lock("/tmp/.X" + std::to_string(number) + "-lock");
        pid_t pid = -1;
        return lock >> pid ? pid : -1;
    }
    static int ignore_error(Display*, XErrorEvent*) { return 0; }

    Window mapped_top_level(const std::string& title) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (!XQueryTree(_client, DefaultRootWindow(_client), &root, &parent, &children, &count)) return 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            XWindowAttributes attributes{};
            if (XFetchName(_client, children[i], &name) && name && title == name &&
                XGetWindowAttributes(_client, children[i], &attributes) && attributes.map_state == IsViewable)
                found = children[i];
            if (name) XFree(name);
        }
        if (children) XFree(children);
        return found;
    }

    std::string _why_not;
    pid_t _pid = -1;
    int _number = 0;
    Display* _client = nullptr;
};
