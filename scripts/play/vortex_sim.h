#pragma once
// The orbit of a cat drawn into a rainbow: a spring toward the centre with linear drag, the
// cat launched sideways faster than a circular orbit so that the drag spirals it in. Offsets
// are px from the centre, y down; the same seed always gives the same path.
//
//   const double cap = VortexSim::capture_time(start, seed);   // simulated s to reach the centre

#include <cstdint>

#include "engine/base/geometry.h"

class VortexSim {
public:
    static constexpr double K = 140.0;              // 1/s², spring toward the centre
    static constexpr double DRAG = 7.5;             // 1/s
    static constexpr double TANGENTIAL = 1.35;      // launch speed over circular-orbit speed
    static constexpr double JITTER = 0.3;           // relative spread of speed; angle spread, rad
    static constexpr float CAPTURE_RADIUS = 35.0f;  // px
    static constexpr double DT = 1.0 / 120;         // s, simulation step
    static constexpr int MAX_STEPS = 1024;          // cap on simulated time, in DT
    static constexpr float STRETCH_K = 0.0127f;     // per (px/s per tile px)
    static constexpr float STRETCH_MAX = 1.5f;

    struct State {
        engine::Vec2 pos;
        engine::Vec2 vel;
    };

    // One step, velocity first.
    static State step(engine::Vec2 pos, engine::Vec2 vel, double dt);
    // Two values in [-1, 1) from an integer hash of the seed.
    static engine::Vec2 jitter(int64_t seed);
    // Sideways (clockwise on screen) at TANGENTIAL times the circular speed, spread by seed.
    static engine::Vec2 initial_velocity(engine::Vec2 rel, int64_t seed);
    // Simulated seconds until the mover is within CAPTURE_RADIUS, at most MAX_STEPS × DT;
    // 0 when it starts inside.
    static double capture_time(engine::Vec2 rel, int64_t seed, double dt = DT);
    // Stretch along the path for a speed in px/s; 1 for a tile of no size.
    static float stretch(float speed, float tile_size);
    static double lean_duration(int64_t seed, double min_s, double max_s);
    // rel pushed lean_px further out along its radius.
    static engine::Vec2 lean_start(engine::Vec2 rel, float lean_px);
};
