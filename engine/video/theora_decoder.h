#pragma once
// Reads the frames of an Ogg Theora video one after another, from a file read whole into
// memory. Other logical streams of the file (sound) are skipped. Frames come out as RGBA
// images of the picture size; rewind() starts again at the first frame.
//
//   auto video = engine::TheoraDecoder::open("assets/splash.ogv");   // nullptr (logged)
//   engine::Image frame(video->width(), video->height());
//   while (video->advance()) video->convert(frame);

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/image/image.h"

namespace engine {

class TheoraDecoder {
public:
    // nullptr (logged) when the file is missing or holds no readable Theora stream.
    static std::unique_ptr<TheoraDecoder> open(const std::string& path);
    static std::unique_ptr<TheoraDecoder> from_bytes(std::vector<uint8_t> bytes);
    ~TheoraDecoder();
    TheoraDecoder(const TheoraDecoder&) = delete;
    TheoraDecoder& operator=(const TheoraDecoder&) = delete;

    int width() const { return _width; }  // picture size, pixels
    int height() const { return _height; }
    double frame_duration() const { return _frame_duration; }  // seconds

    // Decodes the next frame; false at the end of the stream or at a broken packet (logged).
    bool advance();
    // The last decoded frame into `out` (resized to the picture when it differs), opaque.
    void convert(Image& out) const;
    // Back to before the first frame.
    bool rewind();

private:
    struct Codec;
    explicit TheoraDecoder(std::vector<uint8_t> bytes);
    bool start();

    std::vector<uint8_t> _bytes;
    std::unique_ptr<Codec> _codec;
    int _width = 0, _height = 0;
    double _frame_duration = 0;
    bool _has_frame = false;
};

}  // namespace engine
