/*
 * Sums the registered voices into one interleaved buffer, resampling each to the output rate.
 * mix() zeroes the buffer, lets mix_voice() add each playing voice, then clips the sum. Position
 * and end of play are written back into the Voice, which its owner reads.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/audio_out.h"

namespace engine {

AudioMixer& AudioMixer::shared() {
    static AudioMixer mixer;
    // The frame loop plays this mixer from its first use on.
    static const bool playing =
        (AudioOut::set_source([](float* out, int frames) { return mixer.mix(out, frames); }), true);
    (void)playing;
    return mixer;
}

void AudioMixer::add(Voice& voice) {
    // A voice listed twice would sound twice and advance at double speed. The list holds plain
    // pointers, so the owner must call remove() before the voice dies.
    if (std::find(_voices.begin(), _voices.end(), &voice) == _voices.end()) _voices.push_back(&voice);
}

void AudioMixer::remove(Voice& voice) { std::erase(_voices, &voice); }

bool AudioMixer::mix(float* out, int frames) {
    std::fill(out, out + size_t(frames) * CHANNELS, 0.f);
    bool sounding = false;
    for (Voice* voice : _voices) {
        if (voice->playing && voice->stream) {
            sounding = true;
            mix_voice(*voice, out, frames);
        }
        // Tested after mixing, because mix_voice() may just have ended the voice.
        if (!voice->playing) voice->reader.reset();  // a silent voice keeps no decoder
    }
    // Clipping waits for the full sum: 0.8 + 0.7 - 0.6 stays 0.9, where clipping on the way would
    // give 0.4.
    for (float* s = out; s != out + size_t(frames) * CHANNELS; ++s) *s = std::clamp(*s, -1.f, 1.f);
    return sounding;
}

std::vector<float> AudioMixer::pull(int frames) {
    std::vector<float> out(size_t(frames) * CHANNELS);
    mix(out.data(), frames);
    return out;
}

namespace {

// Resamples by linear interpolation; a looping stream interpolates its last frame towards
// its first, so the join has no step. `sample(frame, channel)` reads the stream.
template <class Sample>
void mix_frames(AudioMixer::Voice& voice, float* out, int frames, Sample sample) {
    const AudioStream& s = *voice.stream;
    const size_t count = s.frame_count();
    // Stream frames per output frame: a stream at half of RATE and pitch 1 advances by 0.5.
    const double step = double(voice.pitch) * s.rate / AudioMixer::RATE;
    for (int i = 0; i < frames; ++i) {
        if (voice.position >= double(count)) {
            if (!s.loop || count == 0) {
                voice.playing = false;
                voice.finished = true;
                return;
            }
            // Keeps the overshoot: position 100.5 in a 100-frame loop becomes 0.5.
            voice.position = std::fmod(voice.position, double(count));
        }
        size_t a = size_t(voice.position);
        // The last frame of a stream that does not loop is its own neighbour, so nothing past the
        // end is read.
        size_t b = a + 1 < count ? a + 1 : s.loop ? 0 : a;
        float t = float(voice.position - double(a));
        for (int c = 0; c < AudioMixer::CHANNELS; ++c)
            out[size_t(i) * AudioMixer::CHANNELS + size_t(c)] +=
                voice.gain * (sample(a, c) * (1 - t) + sample(b, c) * t);
        voice.position += step;
    }
}

}  // namespace

void AudioMixer::mix_voice(Voice& voice, float* out, int frames) {
    const AudioStream& s = *voice.stream;
    if (!s.is_encoded()) return mix_frames(voice, out, frames, [&s](size_t f, int c) { return s.sample(f, c); });
    // The reader shares ownership of its stream, so a matching address cannot belong to a newer
    // stream.
    if (!voice.reader || voice.reader->stream() != &s) voice.reader = std::make_unique<AudioReader>(voice.stream);
    AudioReader& reader = *voice.reader;
    mix_frames(voice, out, frames, [&reader](size_t f, int c) { return reader.sample(f, c); });
}

}  // namespace engine
