/*
 * Keeps one process-wide source callback that fill pulls samples from; with none set, fill writes
 * silence, CHANNELS floats per frame, and returns false.
 */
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

bool AudioOut::fill(float* out, int frames) {
    if (Source& source = current_source()) return source(out, frames);
    std::fill(out, out + size_t(frames) * CHANNELS, 0.0f);
    return false;
}

}  // namespace engine
