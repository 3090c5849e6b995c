#include "engine/core/audio_out.h"

#include <algorithm>

namespace engine {

namespace {
AudioOut::Source& current_source() {
    static AudioOut::Source source;
    return source;
}
}  // namespace

void AudioOut::set_source(Source source) { current_source() = std::move(source); }

void AudioOut::fill(float* out, int frames) {
    if (Source& source = current_source()) {
        source(out, frames);
    } else {
        std::fill(out, out + size_t(frames) * CHANNELS, 0.0f);
    }
}

}  // namespace engine
