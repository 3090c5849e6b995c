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
    // The next raw 32-bit output. Defined here with the two draws below: the rules draw for
    // every refilled cell.
    uint32_t next_u32() {
        uint64_t old = _state;
        _state = old * MULTIPLIER + _inc;
        auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
    }
    // An integer uniform over the closed range [lo, hi]; lo when hi < lo.
    int randi_range(int lo, int hi) {
        if (hi <= lo) return lo;
        // Lemire's bounded draw with rejection: unbiased, usually one output.
        uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
        uint64_t product = static_cast<uint64_t>(next_u32()) * range;
        if (static_cast<uint32_t>(product) < range) product = _redraw(product, range);
        return static_cast<int>(lo + static_cast<int64_t>(product >> 32));
    }
    // A real uniform in [0, 1).
    double randf() { return next_u32() * (1.0 / 4294967296.0); }

private:
    static constexpr uint64_t MULTIPLIER = 6364136223846793005ULL;
    static constexpr uint64_t STREAM = 1442695040888963407ULL;

    // The rare rejection step of randi_range.
    uint64_t _redraw(uint64_t product, uint64_t range);

    uint64_t _state = 0;
    uint64_t _inc = 1;
};
