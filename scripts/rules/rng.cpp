#include "scripts/rules/rng.h"

#include <random>

namespace {
constexpr uint64_t MULTIPLIER = 6364136223846793005ULL;
constexpr uint64_t STREAM = 1442695040888963407ULL;
}  // namespace

void Rng::seed(uint64_t seed_value) {
    _state = 0;
    _inc = STREAM | 1u;
    next_u32();
    _state += seed_value;
    next_u32();
}

void Rng::randomize() {
    std::random_device device;
    seed((static_cast<uint64_t>(device()) << 32) | device());
}

uint32_t Rng::next_u32() {
    uint64_t old = _state;
    _state = old * MULTIPLIER + _inc;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

int Rng::randi_range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Lemire's bounded draw with rejection: unbiased, usually one output.
    uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    uint64_t product = static_cast<uint64_t>(next_u32()) * range;
    auto low = static_cast<uint32_t>(product);
    if (low < range) {
        auto threshold = static_cast<uint32_t>((0x100000000ULL - range) % range);
        while (low < threshold) {
            product = static_cast<uint64_t>(next_u32()) * range;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<int>(lo + static_cast<int64_t>(product >> 32));
}

double Rng::randf() { return next_u32() * (1.0 / 4294967296.0); }
