#pragma once
// Screenshots of a tool's window: build/<prefix><tag>.png under the working folder, each
// announced on standard output as "saved build/<prefix><tag>.png". A file that cannot be
// written is named on standard error instead, and the tool's exit status says so.
//
//   WindowShot shots(loop, "beam_fx_");
//   loop.step();
//   shots.capture("charge");
//   return shots.exit_status();

#include <string>
#include <vector>

#include "engine/core/main_loop.h"

class WindowShot {
public:
    WindowShot(engine::MainLoop& loop, std::string prefix) : _loop(loop), _prefix(std::move(prefix)) {}

    // Saves what the window shows now (call between frames). False when it was not written.
    bool capture(const std::string& tag);
    // Asks for a capture after the frame being run; timers use it.
    void request(std::string tag) { _pending.push_back(std::move(tag)); }
    // Takes the requested captures.
    void flush();
    // 0, or 1 once a screenshot could not be written.
    int exit_status() const { return _failed ? 1 : 0; }

private:
    engine::MainLoop& _loop;
    std::string _prefix;
    std::vector<std::string> _pending;
    bool _failed = false;
};
