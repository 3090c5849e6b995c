#pragma once
// The frame loop's sound output: one process-wide source that fills the device's frames.
// The loop knows nothing of voices or streams; the audio module installs its mixer here.
//
//   AudioOut::set_source([](float* out, int frames) { return mixer.mix(out, frames); });

#include <functional>

namespace engine {

class AudioOut {
public:
    static constexpr int RATE = 44100;  // device frames per second
    static constexpr int CHANNELS = 2;  // interleaved left, right

    // Fills `frames` frames of out; false when they are silence because nothing plays.
    using Source = std::function<bool(float* out, int frames)>;

    static void set_source(Source source);
    // Fills `frames` frames of out: from the source, or silence without one. False when
    // nothing plays (the frame loop need not wake to keep the device fed).
    static bool fill(float* out, int frames);
};

}  // namespace engine
