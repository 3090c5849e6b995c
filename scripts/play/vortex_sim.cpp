/*
 * Integrates a damped spring orbit with stateless functions, so equal arguments give equal
 * results. initial_velocity launches the mover, step advances it, and capture_time runs the two
 * together to learn how long the fall takes. The spread comes from jitter, a hash of the seed.
 */
#include "scripts/play/vortex_sim.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float MIN_RADIUS = 0.001f;  // px; below it an offset has no direction
constexpr int64_t HASH_RANGE = 65536;

// (seed × mul + add) mod 65536, never negative, as a fraction of 65536. The product wraps on
// 64 bits (done unsigned, where wrapping is defined) before it is read back as signed.
float hash_unit(int64_t seed, uint64_t mul, uint64_t add) {
    const auto v = int64_t(uint64_t(seed) * mul + add);
    // % keeps the sign of v, so -3 stays -3; adding 65536 and reducing again gives 65533.
    const int64_t r = (v % HASH_RANGE + HASH_RANGE) % HASH_RANGE;
    return float(r) / float(HASH_RANGE);
}

}  // namespace

VortexSim::State VortexSim::step(engine::Vec2 pos, engine::Vec2 vel, double dt) {
    const float pull = float(K * dt), keep = float(1 - DRAG * dt);
    const engine::Vec2 v = (vel - pos * pull) * keep;
    // The position moves by the new velocity, not the old one; using the old one would feed energy
    // into the orbit.
    return {pos + v * float(dt), v};
}

engine::Vec2 VortexSim::jitter(int64_t seed) {
    const float a = hash_unit(seed, 1103515245, 12345);
    const float b = hash_unit(seed, 22695477, 1013904223);
    return {2 * a - 1, 2 * b - 1};
}

engine::Vec2 VortexSim::initial_velocity(engine::Vec2 rel, int64_t seed) {
    const float r = rel.length();
    if (r < MIN_RADIUS) return {};
    const engine::Vec2 j = jitter(seed);
    // A circular orbit needs v²/r = K·r, hence v = sqrt(K)·r: about 1183 px/s at r = 100, 1597
    // after TANGENTIAL.
    const float speed = float(std::sqrt(K) * r * TANGENTIAL * (1 + JITTER * j.x));
    const engine::Vec2 side = engine::Vec2{-rel.y, rel.x} / r;
    return side.rotated(float(JITTER) * j.y) * speed;
}

double VortexSim::capture_time(engine::Vec2 rel, int64_t seed, double dt) {
    State s{rel, initial_velocity(rel, seed)};
    const double limit = MAX_STEPS * DT;
    double t = 0;
    while (s.pos.length() > CAPTURE_RADIUS && t < limit) {
        s = step(s.pos, s.vel, dt);
        t += dt;
    }
    return t;
}

float VortexSim::stretch(float speed, float tile_size) {
    if (tile_size <= 0) return 1;
    return std::clamp(1 + speed / tile_size * STRETCH_K, 1.0f, STRETCH_MAX);
}

double VortexSim::lean_duration(int64_t seed, double min_s, double max_s) {
    // The absolute value folds [-1, 1) onto [0, 1], so both ends can occur.
    return min_s + std::abs(jitter(seed).x) * (max_s - min_s);
}

engine::Vec2 VortexSim::lean_start(engine::Vec2 rel, float lean_px) {
    const float r = rel.length();
    if (r < MIN_RADIUS) return {};
    return rel * ((r + lean_px) / r);
}
