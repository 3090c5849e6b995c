/*
 * Seeds the generator and redraws the few outputs that would bias randi_range.
 */
#include "scripts/rules/rng.h"

#include <random>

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

uint64_t Rng::_redraw(uint64_t product, uint64_t range) {
    auto low = static_cast<uint32_t>(product);
    // This is 2^32 mod range: for range 5 it is 1, so only a low half of 0 is redrawn.
    auto threshold = static_cast<uint32_t>((0x100000000ULL - range) % range);
    while (low < threshold) {
        product = static_cast<uint64_t>(next_u32()) * range;
        low = static_cast<uint32_t>(product);
    }
    return product;
}
