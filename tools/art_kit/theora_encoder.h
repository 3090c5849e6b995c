#pragma once
// Encodes RGBA pictures into an Ogg Theora video held in memory (4:2:0, studio-range
// BT.601), for the intro video tool and for tests that need a real video to decode.
//
//   art::TheoraEncoder video;
//   if (!video.begin({.width = 1080, .height = 1920, .fps = 24})) ...;
//   video.add_frame(picture);                       // every frame, in order
//   engine::write_file_atomic(path, video.finish());

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/image/image.h"

namespace art {

struct TheoraEncoderConfig {
    int width = 0, height = 0;   // picture size, pixels
    int fps = 24;                // frames per second
    int quality = 40;            // 0 (smallest) .. 63 (best)
    int keyframe_interval = 64;  // frames between key frames at most
};

class TheoraEncoder {
public:
    TheoraEncoder();
    ~TheoraEncoder();
    TheoraEncoder(const TheoraEncoder&) = delete;
    TheoraEncoder& operator=(const TheoraEncoder&) = delete;

    // Starts a new video; false (logged) for an empty size or a refused configuration.
    bool begin(const TheoraEncoderConfig& config);
    // One frame of the configured size; false (logged) otherwise or when encoding fails.
    bool add_frame(const engine::Image& picture);
    int frame_count() const { return _frames; }
    // Ends the stream; the whole file. Empty when nothing was begun.
    std::vector<uint8_t> finish();

private:
    struct Codec;
    bool submit(bool last);

    std::unique_ptr<Codec> _codec;
    std::vector<uint8_t> _out;
    int _frames = 0;
};

}  // namespace art
