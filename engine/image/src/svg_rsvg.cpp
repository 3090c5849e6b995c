// SVG documents drawn by librsvg and cairo: the desktop's renderer.

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "engine/base/file_util.h"
#include "engine/base/log.h"
#include "engine/image/image.h"
#include "engine/image/src/svg_file.h"

namespace engine {

namespace {

// Cairo keeps premultiplied native-endian ARGB words; images keep straight RGBA bytes.
Image from_cairo_surface(cairo_surface_t* surface, int width, int height) {
    // Copies the pixels out, so the returned image does not depend on the surface, which the
    // caller destroys afterwards.
    Image img(width, height);
    const uint8_t* base = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // The stride counts bytes and can exceed width * 4, so the row offset is added to the byte
        // pointer before the cast to 32-bit words.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(base + y * stride);
        for (int x = 0; x < width; ++x) {
            uint32_t argb = row[x];
            uint32_t a = argb >> 24;
            // Undoes the premultiplication, with a / 2 added so the division rounds to nearest.
            // For a = 128 and c = 64 it gives (16320 + 64) / 128 = 128. A premultiplied channel is
            // at most a, so the result stays within 255; a = 0 gives 0 instead of dividing by
            // zero.
            auto straight = [a](uint32_t c) { return uint8_t(a ? (c * 255 + a / 2) / a : 0); };
            img.set_pixel(
                x, y, {straight((argb >> 16) & 0xff), straight((argb >> 8) & 0xff), straight(argb & 0xff), uint8_t(a)});
        }
    }
    return img;
}

// The pixel size of the document when the caller gives none or only one side.
bool svg_target_size(RsvgHandle* handle, int& width, int& height) {
    if (width > 0 && height > 0) return true;
    double w = 0, h = 0;
    // The size in pixels is unavailable when the document gives none or gives it in percent. The
    // viewBox then stands in for it, and without a usable one the caller gets false.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w <= 0 || h <= 0) {
        RsvgRectangle box{};
        gboolean has_box = false;
        rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &has_box, &box);
        if (!has_box || box.width <= 0 || box.height <= 0) return false;
        w = box.width;
        h = box.height;
    }
    return svg_pixel_size(w, h, width, height);
}

}  // namespace

std::optional<Image> load_svg_file(const std::string& path) {
    std::optional<std::string> text = read_text_file(path);
    if (!text) {
        log_error("Image.load: cannot open %s", path.c_str());
        return std::nullopt;
    }
    return Image::from_svg(*text);
}

// Parses, settles the size, draws into a fresh transparent surface and converts that to an image.
// The handle outlives every use of it and is released once at the end, whether or not drawing
// worked.
std::optional<Image> Image::from_svg(std::string_view svg, int width, int height) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (!handle) {
        log_error("Image.from_svg: cannot parse SVG: %s", error ? error->message : "unknown error");
        if (error) g_error_free(error);
        return std::nullopt;
    }
    std::optional<Image> result;
    if (!svg_target_size(handle, width, height)) {
        log_error("Image.from_svg: the document has no size and none was given");
    } else {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(surface);
        RsvgRectangle viewport{0, 0, double(width), double(height)};
        // The document is scaled to fit the viewport, which covers the whole surface. Here error
        // is still null, as GLib requires, because the parse succeeded.
        if (rsvg_handle_render_document(handle, cr, &viewport, &error)) {
            // Cairo may hold back drawing, so it has to be flushed before the pixel memory is read
            // directly.
            cairo_surface_flush(surface);
            result = from_cairo_surface(surface, width, height);
        } else {
            log_error("Image.from_svg: cannot render SVG: %s", error ? error->message : "unknown error");
            if (error) g_error_free(error);
        }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    g_object_unref(handle);
    return result;
}

}  // namespace engine
