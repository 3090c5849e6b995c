#pragma once
// The bound of a wait that frames pass: it ends only once both `frames` frames ran and
// `seconds` of real time went by. What the game does comes by frames and gets all of them
// on a slow machine; what another process does (a server answering) comes by real time and
// gets all of it however fast the frames run.
//
//   for (WaitBound bound; !done() && bound.more();) tree.update(1.0 / 60);

#include <chrono>

class WaitBound {
public:
    static constexpr int FRAMES = 3000;  // 50 s of game time
    static constexpr double SECONDS = 30;

    explicit WaitBound(int frames = FRAMES, double seconds = SECONDS)
        : _frames_left(frames),
          _end(std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                      std::chrono::duration<double>(seconds))) {}

    // Whether another frame may run; counts it.
    bool more() {
        if (_frames_left > 0) return --_frames_left, true;
        return std::chrono::steady_clock::now() < _end;
    }

private:
    int _frames_left;
    std::chrono::steady_clock::time_point _end;
};
