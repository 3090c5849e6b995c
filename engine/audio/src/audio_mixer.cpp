#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/audio_out.h"

namespace engine {

AudioMixer& AudioMixer::shared() {
    static AudioMixer mixer;
    // The frame loop plays this mixer from its first use on.
    static const bool playing = (AudioOut::set_source([](float* out, int frames) { return mixer.mix(out, frames); }), true);
    (void)playing;
    return mixer;
}

void AudioMixer::add(Voice& voice) {
    if (std::find(_voices.begin(), _voices.end(), &voice) == _voices.end()) _voices.push_back(&voice);
}

void AudioMixer::remove(Voice& voice) { std::erase(_voices, &voice); }

bool AudioMixer::mix(float* out, int frames) {
    std::fill(out, out + size_t(frames) * CHANNELS, 0.f);
    bool sounding = false;
    for (Voice* voice : _voices) {
        if (!voice->playing || !voice->stream) continue;
        sounding = true;
        mix_voice(*voice, out, frames);
    }
    for (float* s = out; s != out + size_t(frames) * CHANNELS; ++s) *s = std::clamp(*s, -1.f, 1.f);
    return sounding;
}

std::vector<float> AudioMixer::pull(int frames) {
    std::vector<float> out(size_t(frames) * CHANNELS);
    mix(out.data(), frames);
    return out;
}

// Resamples by linear interpolation; a looping stream interpolates its last frame towards
// its first, so the join has no step.
void AudioMixer::mix_voice(Voice& voice, float* out, int frames) {
    const AudioStream& s = *voice.stream;
    const size_t count = s.frame_count();
    const double step = double(voice.pitch) * s.rate / RATE;
    for (int i = 0; i < frames; ++i) {
        if (voice.position >= double(count)) {
            if (!s.loop || count == 0) {
                voice.playing = false;
                voice.finished = true;
                return;
            }
            voice.position = std::fmod(voice.position, double(count));
        }
        size_t a = size_t(voice.position);
        size_t b = a + 1 < count ? a + 1 : s.loop ? 0 : a;
        float t = float(voice.position - double(a));
        for (int c = 0; c < CHANNELS; ++c)
            out[size_t(i) * CHANNELS + size_t(c)] += voice.gain * (s.sample(a, c) * (1 - t) + s.sample(b, c) * t);
        voice.position += step;
    }
}

}  // namespace engine
