#pragma once
// Sound: 16-bit PCM frames, their rate and channel count, and whether a player runs it
// round and round. Ogg Vorbis comes in from a packaged file or from bytes (a download); a
// failure is logged and gives nullptr. Short sounds are decoded whole; a long track can
// stay encoded (stream_ogg) and is then decoded a little ahead as it plays, each player
// reading it through its own AudioReader.
//
//   engine::AudioStreamRef click = engine::AudioStream::load_ogg("assets/sfx/click.ogg");
//   auto track = engine::AudioStream::decode_ogg(answer.body);   // nullptr: not Ogg Vorbis
//   auto music = engine::AudioStream::stream_ogg("assets/music/track.ogg");  // kept encoded
//   auto download = engine::AudioStream::keep_ogg(answer.body);               // the same from bytes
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
    std::vector<int16_t> pcm;   // decoded: interleaved, channels per frame
    std::vector<uint8_t> ogg;   // kept encoded instead: the whole Ogg Vorbis file (pcm stays empty)
    size_t encoded_frames = 0;  // the encoded sound's length
    int rate = 44100;           // frames per second
    int channels = 1;           // 1 or 2
    bool loop = false;

    bool is_encoded() const { return !ogg.empty(); }
    size_t frame_count() const {
        return is_encoded() ? encoded_frames : channels > 0 ? pcm.size() / size_t(channels) : 0;
    }
    double length_seconds() const { return rate > 0 ? double(frame_count()) / rate : 0; }
    // One channel of one frame of a decoded stream as -1..1; a mono stream gives its one
    // channel for both.
    float sample(size_t frame, int channel) const {
        return float(pcm[frame * size_t(channels) + size_t(channel < channels ? channel : 0)]) / 32768.f;
    }

    static AudioStreamRef load_ogg(const std::string& path);
    static AudioStreamRef decode_ogg(std::string_view bytes);
    // The file's bytes, checked to be Ogg Vorbis and decoded only as they play: a long
    // track costs its file's size instead of 10 MB a minute.
    static AudioStreamRef stream_ogg(const std::string& path);
    static AudioStreamRef keep_ogg(std::string_view bytes);  // the same for bytes (a download)
};

// One player's way through a stream, frame after frame. A decoded stream is read in place;
// an encoded one through a decoder of its own that keeps only the frames decoded since the
// one before the last asked for (less than CHUNK_FRAMES more). Asking for an earlier frame
// decodes again from the start, except for frame 0, kept aside for a loop's join.
class AudioReader {
public:
    static constexpr size_t CHUNK_FRAMES = 4096;  // decoded at most at once

    explicit AudioReader(AudioStreamRef stream);
    ~AudioReader();
    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;

    const AudioStream* stream() const { return _stream.get(); }
    // As AudioStream::sample; 0 past the end or where the data is broken.
    float sample(size_t frame, int channel);
    // Decoded frames held: the reader's memory beside the stream's own.
    size_t held_frames() const;

private:
    struct Decoder;
    bool restart();
    bool decode_past(size_t frame);

    AudioStreamRef _stream;
    std::unique_ptr<Decoder> _decoder;
    std::vector<int16_t> _held;  // frames from _held_first on, interleaved
    size_t _held_first = 0;
    std::vector<int16_t> _first;  // frame 0
};

}  // namespace engine
