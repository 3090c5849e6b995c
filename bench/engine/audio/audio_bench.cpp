// Cost of mixing one frame's worth of sound (1/60 s) with the music's two voices and the
// six effect voices all sounding at odd pitches: the work the frame loop adds for audio.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/audio/audio_mixer.h"

static void BM_MixOneFrame(benchmark::State& state) {
    auto stream = std::make_shared<engine::AudioStream>();
    stream->channels = 2;
    stream->loop = true;
    for (int i = 0; i < engine::AudioMixer::RATE * 2; ++i) stream->pcm.push_back(int16_t((i * 37) % 20000 - 10000));
    engine::AudioMixer mixer;
    std::vector<engine::AudioMixer::Voice> voices(size_t(state.range(0)));
    for (size_t i = 0; i < voices.size(); ++i) {
        voices[i] = {.stream = stream, .gain = 0.3f, .pitch = 1.0f + 0.13f * float(i), .playing = true};
        mixer.add(voices[i]);
    }
    std::vector<float> out(735 * engine::AudioMixer::CHANNELS);
    for (auto _ : state) {
        mixer.mix(out.data(), 735);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixOneFrame)->Arg(1)->Arg(8);
