/*
 * Builds a seeded permutation table once, then hashes lattice corners through it to pick
 * gradients; fbm layers scaled calls of noise.
 */
#include "tools/art_kit/simplex_noise.h"

#include <cmath>
#include <numeric>
#include <random>

namespace art {

namespace {

constexpr float GRADIENTS[8][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
// F2 skews the plane so its triangles become halves of unit squares; G2 undoes the skew.
const float F2 = 0.5f * (std::sqrt(3.0f) - 1.0f);
const float G2 = (3.0f - std::sqrt(3.0f)) / 6.0f;

float corner(int gradient, float x, float y) {
    float t = 0.5f - x * x - y * y;
    // A corner has no effect beyond a distance of sqrt(0.5), about 0.71.
    if (t < 0) return 0;
    const float* g = GRADIENTS[gradient & 7];
    t *= t;
    return t * t * (g[0] * x + g[1] * y);
}

}  // namespace

SimplexNoise::SimplexNoise(uint32_t seed) {
    std::array<uint8_t, 256> p{};
    std::iota(p.begin(), p.end(), 0);
    // Fisher-Yates over mt19937's raw output: std::shuffle's order is not portable.
    std::mt19937 rng(seed);
    for (int i = 255; i > 0; --i) std::swap(p[i], p[rng() % static_cast<uint32_t>(i + 1)]);
    // Stored twice so that sums need no wrapping: the largest index is 255 + 1 + 255 = 511.
    for (int i = 0; i < 512; ++i) _perm[i] = p[i & 255];
}

float SimplexNoise::noise(float x, float y) const {
    float s = (x + y) * F2;
    int i = static_cast<int>(std::floor(x + s));
    int j = static_cast<int>(std::floor(y + s));
    float t = (i + j) * G2;
    float x0 = x - (i - t), y0 = y - (j - t);
    // Picks which of the cell's two triangles holds the point, and so its middle corner.
    int i1 = x0 > y0 ? 1 : 0, j1 = 1 - i1;
    float x1 = x0 - i1 + G2, y1 = y0 - j1 + G2;
    float x2 = x0 - 1 + 2 * G2, y2 = y0 - 1 + 2 * G2;
    // The mask also wraps negative cells into 0 to 255.
    int ii = i & 255, jj = j & 255;
    float n = corner(_perm[ii + _perm[jj]], x0, y0) + corner(_perm[ii + i1 + _perm[jj + j1]], x1, y1) +
              corner(_perm[ii + 1 + _perm[jj + 1]], x2, y2);
    return 70.0f * n;
}

float SimplexNoise::fbm(float x, float y, const FbmParams& params) const {
    float sum = 0, total = 0, amplitude = 1, frequency = params.frequency;
    for (int o = 0; o < params.octaves; ++o) {
        sum += amplitude * noise(x * frequency, y * frequency);
        total += amplitude;
        amplitude *= params.gain;
        frequency *= params.lacunarity;
    }
    // Two octaves with gain 0.5 divide by 1.5; zero octaves give 0.
    return total > 0 ? sum / total : 0.0f;
}

}  // namespace art
