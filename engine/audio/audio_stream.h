#pragma once
// Decoded sound: 16-bit PCM frames, their rate and channel count, and whether a player
// runs it round and round. Ogg Vorbis comes in from a packaged file or from bytes (a
// download); a failure is logged and gives nullptr.
//
//   engine::AudioStreamRef click = engine::AudioStream::load_ogg("assets/sfx/click.ogg");
//   auto track = engine::AudioStream::decode_ogg(answer.body);   // nullptr: not Ogg Vorbis
//   if (track) track->loop = true;   // the last frame joins the first with no gap

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AudioStream;
using AudioStreamRef = std::shared_ptr<AudioStream>;

struct AudioStream {
    std::vector<int16_t> pcm;  // interleaved, channels per frame
    int rate = 44100;          // frames per second
    int channels = 1;          // 1 or 2
    bool loop = false;

    size_t frame_count() const { return channels > 0 ? pcm.size() / size_t(channels) : 0; }
    double length_seconds() const { return rate > 0 ? double(frame_count()) / rate : 0; }
    // One channel of one frame as -1..1; a mono stream gives its one channel for both.
    float sample(size_t frame, int channel) const {
        return float(pcm[frame * size_t(channels) + size_t(channel < channels ? channel : 0)]) / 32768.f;
    }

    static AudioStreamRef load_ogg(const std::string& path);
    static AudioStreamRef decode_ogg(std::string_view bytes);
};

}  // namespace engine
