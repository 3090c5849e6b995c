#pragma once
// Images in memory: 8-bit RGBA pixels, rows top to bottom, straight (not premultiplied)
// alpha. Loads PNG and SVG, writes PNG, resamples, copies sub-rectangles, converts to HSV.
// Pure CPU work: textures are made from images by the renderer.
//
//   auto img = engine::Image::load("assets/cats/cat_0.png");   // std::nullopt on failure
//   engine::Image half = img->resized(img->width() / 2, img->height() / 2);
//   half.save_png("build/out.png");

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba8&) const = default;
};

// Hue in degrees [0, 360), saturation and value in [0, 1].
struct Hsv {
    float h = 0, s = 0, v = 0;
};
Hsv rgb_to_hsv(float r, float g, float b);  // components in [0, 1]
void hsv_to_rgb(const Hsv& hsv, float& r, float& g, float& b);

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class Image {
public:
    Image() = default;
    Image(int width, int height, Rgba8 fill = {});  // a negative size gives an empty image

    int width() const { return _width; }
    int height() const { return _height; }
    bool empty() const { return _width == 0 || _height == 0; }

    // Out-of-range reads give a transparent pixel; out-of-range writes are ignored.
    Rgba8 pixel(int x, int y) const;
    void set_pixel(int x, int y, Rgba8 p);
    const uint8_t* data() const { return _pixels.data(); }
    uint8_t* data() { return _pixels.data(); }

    // PNG or SVG by file extension (.svg rendered at its own size). Logs and returns
    // nullopt on failure.
    static std::optional<Image> load(const std::string& path);
    static std::optional<Image> load_png_bytes(const std::vector<uint8_t>& bytes);
    // Rasterises an SVG document held in a string at the given pixel size
    // (<= 0: the document's own size).
    static std::optional<Image> from_svg(std::string_view svg, int width = 0, int height = 0);

    // Writes whole and atomically (temporary file, then rename). False on failure.
    bool save_png(const std::string& path) const;
    std::vector<uint8_t> encode_png() const;

    Image resized(int width, int height) const;    // Lanczos (a = 3), alpha-weighted
    Image sub_image(const PixelRect& rect) const;  // clipped to the image
    void blit(const Image& src, int x, int y);     // copies pixels (no blending)
    void blend(const Image& src, int x, int y);    // source-over alpha blending

    bool has_transparency() const;  // some pixel has alpha below 255

    bool operator==(const Image&) const = default;

private:
    int _width = 0, _height = 0;
    std::vector<uint8_t> _pixels;
};

}  // namespace engine
