#pragma once
// Two-dimensional simplex noise with fractal Brownian motion, seeded, for procedural
// grain. The same seed gives the same field on every machine.
//
//   SimplexNoise noise(7);
//   float n = noise.fbm(x, y, {.octaves = 2, .frequency = 0.42f});   // about -1..1

#include <array>
#include <cstdint>

namespace art {

struct FbmParams {
    int octaves = 1;
    float frequency = 1.0f;   // of the first octave, cycles per unit
    float lacunarity = 2.0f;  // frequency factor from one octave to the next
    float gain = 0.5f;        // amplitude factor from one octave to the next
};

class SimplexNoise {
public:
    explicit SimplexNoise(uint32_t seed = 0);

    // One octave, in [-1, 1].
    float noise(float x, float y) const;
    // Octaves summed and divided by the total amplitude, so the result stays in [-1, 1].
    float fbm(float x, float y, const FbmParams& params) const;

private:
    std::array<uint8_t, 512> _perm{};
};

}  // namespace art
