#pragma once
// The small seedable random generator of the rules (PCG32): the board and the round each
// own one, so the same seeds and the same moves replay the same game.
// Usage: Rng rng(seed); rng.randi_range(0, 4); rng.randf();

#include <cstdint>

class Rng {
public:
    explicit Rng(uint64_t seed_value = 0) { seed(seed_value); }

    // Restarts the sequence from `seed_value`.
    void seed(uint64_t seed_value);
    // Restarts the sequence from a seed taken from the system's entropy source.
    void randomize();
    // The next raw 32-bit output.
    uint32_t next_u32();
    // An integer uniform over the closed range [lo, hi]; lo when hi < lo.
    int randi_range(int lo, int hi);
    // A real uniform in [0, 1).
    double randf();

private:
    uint64_t _state = 0;
    uint64_t _inc = 1;
};
