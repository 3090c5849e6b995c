#pragma once
// The frame loop's sound output: one process-wide source that fills the device's frames.
// The loop knows nothing of voices or streams; the audio module installs its mixer here.
//
//   AudioOut::set_source([](float* out, int frames) { mixer.mix(out, frames); });

#include <functional>

namespace engine {

class AudioOut {
public:
    static constexpr int RATE = 44100;  // device frames per second
    static constexpr int CHANNELS = 2;  // interleaved left, right

    using Source = std::function<void(float* out, int frames)>;

    static void set_source(Source source);
    // Fills `frames` frames of out: from the source, or silence without one.
    static void fill(float* out, int frames);
};

}  // namespace engine
