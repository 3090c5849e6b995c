// Lanczos resampling, paid when screens build their frame styles and icons.

#include <benchmark/benchmark.h>

#include "engine/image/image.h"

namespace {

void BM_LanczosDownscale(benchmark::State& state) {
    int side = int(state.range(0));
    engine::Image src(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) src.set_pixel(x, y, {uint8_t(x), uint8_t(y), uint8_t(x ^ y), uint8_t(x + y)});
    for (auto _ : state) benchmark::DoNotOptimize(src.resized(side / 4, side / 4));
}
BENCHMARK(BM_LanczosDownscale)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
