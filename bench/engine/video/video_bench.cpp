// The cost of one frame of the packaged intro video: decoding it, and turning it into RGBA.
// At 24 fps both together must stay well under 41 ms a frame.
#include <benchmark/benchmark.h>

#include "engine/video/theora_decoder.h"

namespace {

const char* const VIDEO = PROJECT_DATA_DIR "/assets/splash.ogv";

std::unique_ptr<engine::TheoraDecoder> open_intro(benchmark::State& state) {
    auto decoder = engine::TheoraDecoder::open(VIDEO);
    if (!decoder) state.SkipWithError("assets/splash.ogv is missing: build the assets first");
    return decoder;
}

void BM_DecodeFrame(benchmark::State& state) {
    auto decoder = open_intro(state);
    if (!decoder) return;
    for (auto _ : state)
        if (!decoder->advance()) decoder->rewind();
}
BENCHMARK(BM_DecodeFrame)->Unit(benchmark::kMillisecond);

void BM_ConvertFrame(benchmark::State& state) {
    auto decoder = open_intro(state);
    if (!decoder) return;
    for (int i = 0; i < 48; ++i) decoder->advance();  // a busy frame, not the black first one
    engine::Image frame;
    for (auto _ : state) {
        decoder->convert(frame);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_ConvertFrame)->Unit(benchmark::kMillisecond);

}  // namespace
