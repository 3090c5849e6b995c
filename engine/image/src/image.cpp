/*
 * Keeps pixels in one byte vector, four bytes per pixel at (y * width + x) * 4, and moves them
 * between files, memory and other images. PNG reading uses libpng's simplified interface in two
 * stages, begin and finish, and both loaders share the second; a path ending in .svg goes to
 * load_svg_file. Resizing turns the bytes into premultiplied floats, resamples along the rows,
 * then along the columns, and converts back.
 */
#include "engine/image/image.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/base/file_util.h"
#include "engine/base/log.h"
#include "engine/image/src/svg_file.h"

namespace engine {

namespace {

constexpr float LANCZOS_A = 3.f;

bool ends_with_ci(const std::string& s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), s.end() - static_cast<long>(suffix.size()),
                      [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); });
}

std::optional<Image> finish_png_read(png_image& png, const char* what) {
    // Choosing RGBA before the finish call makes libpng expand grey, palette and RGB files to the
    // four channels the buffer is sized for.
    png.format = PNG_FORMAT_RGBA;
    Image img(static_cast<int>(png.width), static_cast<int>(png.height));
    if (img.empty() || !png_image_finish_read(&png, nullptr, img.data(), 0, nullptr)) {
        log_error("Image.load: cannot decode %s: %s", what, png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    return img;
}

float lanczos(float x) {
    // The formula below is 0 / 0 at the centre, where its limit is 1.
    if (x == 0) return 1;
    if (x <= -LANCZOS_A || x >= LANCZOS_A) return 0;
    float px = std::numbers::pi_v<float> * x;
    return LANCZOS_A * std::sin(px) * std::sin(px / LANCZOS_A) / (px * px);
}

// Source taps and normalised weights of every destination column (or row).
struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int> index;
    std::vector<float> weight;
};

// Each destination pixel's centre is mapped into source coordinates, and the source pixels within
// the kernel's reach are weighted by distance. Going from 4 to 2 pixels, scale and stretch are 2
// and support is 6, so destination 0 has its centre at 1.0 and tries sources -5 to 7.
Taps make_taps(int src, int dst) {
    Taps taps;
    float scale = float(src) / float(dst);
    float stretch = std::max(1.f, scale);  // widen the kernel when shrinking
    float support = LANCZOS_A * stretch;
    for (int i = 0; i < dst; ++i) {
        float center = (i + 0.5f) * scale;
        int lo = int(std::floor(center - support));
        int hi = int(std::ceil(center + support));
        taps.first.push_back(int(taps.index.size()));
        float sum = 0;
        size_t start = taps.weight.size();
        for (int s = lo; s <= hi; ++s) {
            float w = lanczos((s + 0.5f - center) / stretch);
            if (w == 0) continue;
            // Taps beyond the border repeat the edge pixel. The weight keeps the unclamped
            // distance, so one source pixel may appear several times.
            taps.index.push_back(std::clamp(s, 0, src - 1));
            taps.weight.push_back(w);
            sum += w;
        }
        // Dividing by the sum makes the weights add up to 1, so a flat colour keeps its value.
        for (size_t k = start; k < taps.weight.size(); ++k) taps.weight[k] /= sum;
        taps.count.push_back(int(taps.weight.size() - start));
    }
    return taps;
}

// One resampling pass over premultiplied float pixels: `*_step` walks along the resampled
// axis, `*_line_step` from one line across it to the next.
void resample_axis(const std::vector<float>& in, std::vector<float>& out, const Taps& taps, int lines, int in_line_step,
                   int in_step, int out_line_step, int out_step) {
    int dst = int(taps.count.size());
    for (int line = 0; line < lines; ++line) {
        for (int i = 0; i < dst; ++i) {
            float acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < taps.count[i]; ++k) {
                int tap = taps.first[i] + k;
                const float* p = &in[size_t(line * in_line_step + taps.index[tap] * in_step) * 4];
                for (int c = 0; c < 4; ++c) acc[c] += p[c] * taps.weight[tap];
            }
            float* o = &out[size_t(line * out_line_step + i * out_step) * 4];
            std::copy(acc, acc + 4, o);
        }
    }
}

}  // namespace

Hsv rgb_to_hsv(float r, float g, float b) {
    float mx = std::max({r, g, b});
    float mn = std::min({r, g, b});
    float d = mx - mn;
    // Black has no maximum to divide by, so its saturation is 0. Greys leave on the next line with
    // hue 0, before d serves as a divisor for the hue.
    Hsv out{0, mx > 0 ? d / mx : 0, mx};
    if (d <= 0) return out;
    float h;
    // The largest component picks a third of the colour circle, and the other two shift the hue
    // within it. For (1, 0, 0.5) the first case gives -0.5, which becomes -30 and then 330
    // degrees.
    if (mx == r) h = std::fmod((g - b) / d, 6.f);
    else if (mx == g) h = (b - r) / d + 2;
    else h = (r - g) / d + 4;
    h *= 60;
    if (h < 0) h += 360;
    // A tiny negative hue plus 360 can round to exactly 360, which must wrap to 0 to stay in the
    // half-open range.
    out.h = h >= 360 ? h - 360 : h;
    return out;
}

void hsv_to_rgb(const Hsv& hsv, float& r, float& g, float& b) {
    float h = std::fmod(hsv.h, 360.f);
    if (h < 0) h += 360;
    float c = hsv.v * hsv.s;
    float x = c * (1 - std::fabs(std::fmod(h / 60, 2.f) - 1));
    float m = hsv.v - c;
    int sector = std::min(5, int(h / 60));
    const float table[6][3] = {{c, x, 0}, {x, c, 0}, {0, c, x}, {0, x, c}, {x, 0, c}, {c, 0, x}};
    r = table[sector][0] + m;
    g = table[sector][1] + m;
    b = table[sector][2] + m;
}

Image::Image(int width, int height, Rgba8 fill) {
    if (width <= 0 || height <= 0) return;
    _width = width;
    _height = height;
    _pixels.resize(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < _pixels.size(); i += 4) {
        _pixels[i] = fill.r;
        _pixels[i + 1] = fill.g;
        _pixels[i + 2] = fill.b;
        _pixels[i + 3] = fill.a;
    }
}

Rgba8 Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return {};
    const uint8_t* p = &_pixels[(size_t(y) * size_t(_width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::set_pixel(int x, int y, Rgba8 p) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* d = &_pixels[(size_t(y) * size_t(_width) + size_t(x)) * 4];
    d[0] = p.r;
    d[1] = p.g;
    d[2] = p.b;
    d[3] = p.a;
}

// Fills in the missing sides in place. A 200 by 100 document asked for at width 50 gets height 25;
// with neither side given, fractional sizes round up so that no part is cut off.
bool svg_pixel_size(double intrinsic_width, double intrinsic_height, int& width, int& height) {
    if (width > 0 && height > 0) return true;
    const double w = intrinsic_width, h = intrinsic_height;
    if (w <= 0 || h <= 0) return false;
    if (width > 0) height = std::max(1, int(std::lround(width * h / w)));
    else if (height > 0) width = std::max(1, int(std::lround(height * w / h)));
    else {
        width = std::max(1, int(std::ceil(w)));
        height = std::max(1, int(std::ceil(h)));
    }
    return true;
}

std::optional<Image> Image::load(const std::string& path) {
    if (ends_with_ci(path, ".svg")) return load_svg_file(path);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        log_error("Image.load: cannot read %s: %s", path.c_str(), png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    return finish_png_read(png, path.c_str());
}

std::optional<Image> Image::load_png_bytes(const std::vector<uint8_t>& bytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (bytes.empty() || !png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        log_error("Image.load_png_bytes: not a PNG: %s", bytes.empty() ? "no data" : png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    return finish_png_read(png, "PNG bytes");
}

std::vector<uint8_t> Image::encode_png() const {
    if (empty()) return {};
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(_width);
    png.height = png_uint_32(_height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Without a destination buffer libpng only computes the size. The second call writes, and
    // stores the number of bytes used back into size.
    if (!png_image_write_get_memory_size(png, size, 0, _pixels.data(), 0, nullptr)) {
        log_error("Image.encode_png: %s", png.message);
        return {};
    }
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, _pixels.data(), 0, nullptr)) {
        log_error("Image.encode_png: %s", png.message);
        return {};
    }
    bytes.resize(size);
    return bytes;
}

bool Image::save_png(const std::string& path) const {
    if (empty()) {
        log_error("Image.save_png: refusing to write an empty image to %s", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes = encode_png();
    if (bytes.empty()) return false;
    if (write_file_atomic(path, bytes)) return true;
    log_error("Image.save_png: cannot write %s", path.c_str());
    return false;
}

Image Image::resized(int width, int height) const {
    if (width <= 0 || height <= 0 || empty()) return {};
    if (width == _width && height == _height) return *this;
    // Premultiplied floats, so transparent pixels lend no colour to their neighbours.
    std::vector<float> src(_pixels.size());
    for (size_t i = 0; i < _pixels.size(); i += 4) {
        float a = _pixels[i + 3] / 255.f;
        for (int c = 0; c < 3; ++c) src[i + c] = _pixels[i + c] / 255.f * a;
        src[i + 3] = a;
    }
    std::vector<float> mid(size_t(width) * size_t(_height) * 4);
    resample_axis(src, mid, make_taps(_width, width), _height, _width, 1, width, 1);
    std::vector<float> dst(size_t(width) * size_t(height) * 4);
    // For the columns the steps swap: neighbouring lines are 1 pixel apart, and the next pixel
    // along a line is a whole row, width pixels, away.
    resample_axis(mid, dst, make_taps(_height, height), width, 1, width, 1, width);

    Image out(width, height);
    // Lanczos weights can be negative, so results can fall outside 0 to 1 and have to be clamped
    // before they fit a byte.
    auto to_byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    for (size_t i = 0; i < dst.size(); i += 4) {
        float a = dst[i + 3];
        if (a <= 0) continue;  // stays transparent black
        for (int c = 0; c < 3; ++c) out._pixels[i + c] = to_byte(dst[i + c] / a);
        out._pixels[i + 3] = to_byte(a);
    }
    return out;
}

Image Image::sub_image(const PixelRect& rect) const {
    // A rect from x = -2 with width 5 on an image 10 wide covers columns 0 to 2, giving an image 3
    // wide. A rect wholly outside yields a size of 0 or less, hence an empty image that blit
    // leaves alone.
    int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
    int x1 = std::min<long>(long(rect.x) + rect.width, _width);
    int y1 = std::min<long>(long(rect.y) + rect.height, _height);
    Image out(x1 - x0, y1 - y0);
    out.blit(*this, -x0, -y0);
    return out;
}

void Image::blit(const Image& src, int x, int y) {
    int x0 = std::max(x, 0), x1 = std::min(x + src._width, _width);
    if (x0 >= x1) return;
    for (int row = std::max(y, 0); row < std::min(y + src._height, _height); ++row) {
        // A negative x or y starts inside the source: at x = -2 the first column copied is source
        // column 2.
        const uint8_t* from = &src._pixels[(size_t(row - y) * size_t(src._width) + size_t(x0 - x)) * 4];
        std::memcpy(&_pixels[(size_t(row) * size_t(_width) + size_t(x0)) * 4], from, size_t(x1 - x0) * 4);
    }
}

void Image::blend(const Image& src, int x, int y) {
    for (int row = std::max(y, 0); row < std::min(y + src._height, _height); ++row) {
        for (int col = std::max(x, 0); col < std::min(x + src._width, _width); ++col) {
            Rgba8 s = src.pixel(col - x, row - y);
            // Skipping clear source pixels also keeps oa above 0 for the division in mix.
            if (s.a == 0) continue;
            Rgba8 d = pixel(col, row);
            // The destination counts only as far as the source lets it through. A source alpha of
            // 128 over an opaque pixel gives sa and da of about 0.5 each and oa of 1.
            float sa = s.a / 255.f, da = d.a / 255.f * (1 - sa);
            float oa = sa + da;
            auto mix = [&](uint8_t sc, uint8_t dc) { return uint8_t(std::lround((sc * sa + dc * da) / oa)); };
            set_pixel(col, row, {mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), uint8_t(std::lround(oa * 255))});
        }
    }
}

bool Image::has_transparency() const {
    // Starts at the first alpha byte and steps from pixel to pixel; an empty image has none and
    // returns false.
    for (size_t i = 3; i < _pixels.size(); i += 4)
        if (_pixels[i] < 255) return true;
    return false;
}

}  // namespace engine
