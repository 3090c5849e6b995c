/*
 * Draws a small subset of SVG, one svg root with flat path and rect elements, into an Image, using
 * FreeType for the shapes' coverage. The text is split into start tags, and all of them are
 * checked against a table of known attributes before anything is drawn, so that an unsupported one
 * yields nullopt instead of a wrong picture. Each element then becomes point lists in user units
 * and a Paint; Raster maps the points to device pixels and composites fill and stroke over what
 * earlier elements left. Colours stay premultiplied floats until the last step converts them to
 * bytes.
 */
#include "engine/image/src/svg_lite.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/log.h"
#include "engine/image/src/svg_file.h"

namespace engine {

namespace {

constexpr int ARC_SEGMENTS = 16;           // per quarter circle of a rounded corner
constexpr FT_Fixed MITER_LIMIT = 4 << 16;  // SVG's default, in 16.16

struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
};

// The attributes each element may carry; any other changes the picture in a way not drawn here.
const std::map<std::string, std::set<std::string>>& drawn_attributes() {
    // id is accepted though nothing reads it, since it does not alter the picture. An attribute
    // added here also needs code that reads it, or it would be ignored silently.
    static const std::set<std::string> paint = {"fill",           "stroke",          "stroke-width",
                                                "stroke-linecap", "stroke-linejoin", "id"};
    static const std::map<std::string, std::set<std::string>> table = [] {
        std::set<std::string> path = paint, rect = paint;
        path.insert("d");
        rect.insert({"x", "y", "width", "height", "rx", "ry"});
        return std::map<std::string, std::set<std::string>>{
            {"svg", {"xmlns", "version", "width", "height", "viewBox"}}, {"path", path}, {"rect", rect}};
    }();
    return table;
}

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The start tags of the document in order, with their attributes; end tags, comments and the
// XML declaration are skipped. Nullopt when a tag or an attribute is malformed.
std::optional<std::vector<Element>> parse_elements(std::string_view svg) {
    std::vector<Element> elements;
    size_t at = 0;
    while ((at = svg.find('<', at)) != std::string_view::npos) {
        // Comments are handled before the search for '>', because their text may contain one.
        if (svg.substr(at, 4) == "<!--") {
            at = svg.find("-->", at);
            if (at == std::string_view::npos) return std::nullopt;
            at += 3;
            continue;
        }
        const size_t end = svg.find('>', at);
        if (end == std::string_view::npos) return std::nullopt;
        std::string_view tag = svg.substr(at + 1, end - at - 1);
        at = end + 1;
        if (tag.empty() || tag[0] == '/' || tag[0] == '?' || tag[0] == '!') continue;
        // Without this the slash of a self-closing tag would be taken for an attribute with no '='
        // and fail the whole document.
        if (tag.back() == '/') tag.remove_suffix(1);
        Element element;
        size_t i = 0;
        while (i < tag.size() && !is_space(tag[i])) element.name += tag[i++];
        while (true) {
            while (i < tag.size() && is_space(tag[i])) ++i;
            if (i >= tag.size()) break;
            const size_t equals = tag.find('=', i);
            if (equals == std::string_view::npos) return std::nullopt;
            std::string_view name = tag.substr(i, equals - i);
            while (!name.empty() && is_space(name.back())) name.remove_suffix(1);
            size_t quote = equals + 1;
            while (quote < tag.size() && is_space(tag[quote])) ++quote;
            if (quote >= tag.size() || (tag[quote] != '\'' && tag[quote] != '"')) return std::nullopt;
            const size_t close = tag.find(tag[quote], quote + 1);
            if (close == std::string_view::npos) return std::nullopt;
            element.attributes[std::string(name)] = std::string(tag.substr(quote + 1, close - quote - 1));
            i = close + 1;
        }
        elements.push_back(std::move(element));
    }
    return elements;
}

// Numbers separated by blanks or commas, as path data and view boxes write them.
class NumberScanner {
public:
    explicit NumberScanner(std::string text) : _text(std::move(text)) {}
    bool at_end() {
        skip();
        return _at >= _text.size();
    }
    char peek() {
        skip();
        return _at < _text.size() ? _text[_at] : '\0';
    }
    // Neither skips blanks nor checks for the end: call it right after peek() has returned a
    // character.
    char take() { return _text[_at++]; }
    bool number(float& out) {
        skip();
        const char* begin = _text.c_str() + _at;
        char* end = nullptr;
        // strtof stops at the first character that cannot continue the number, so "10-5" reads as
        // 10 and then -5 with no separator between them.
        out = std::strtof(begin, &end);
        if (end == begin) return false;
        _at += size_t(end - begin);
        return true;
    }
    bool pair(Vec2& out) { return number(out.x) && number(out.y); }

private:
    void skip() {
        while (_at < _text.size() && (is_space(_text[_at]) || _text[_at] == ',')) ++_at;
    }
    std::string _text;
    size_t _at = 0;
};

struct Subpath {
    std::vector<Vec2> points;  // user units
    // Joins the two ends when stroked; filling treats every subpath as closed.
    bool closed = false;
};

// Path data of moves, lines and closes, absolute or relative.
std::optional<std::vector<Subpath>> parse_path(const std::string& d) {
    NumberScanner in(d);
    std::vector<Subpath> paths;
    Vec2 pen, start;
    char command = 0;
    // Drawing on after a close opens a new subpath at the pen. In "M2 2 L9 2 L9 9 Z l5 0" the
    // second subpath runs from (2, 2) to (7, 2).
    auto line_to = [&](Vec2 to) {
        if (paths.empty() || paths.back().closed) paths.push_back({{pen}});
        pen = to;
        paths.back().points.push_back(pen);
    };
    while (!in.at_end()) {
        // Without a new letter the previous command repeats for the next numbers.
        if (std::isalpha(static_cast<unsigned char>(in.peek()))) command = in.take();
        const bool relative = std::islower(static_cast<unsigned char>(command)) != 0;
        // Absolute coordinates are measured from zero, so one expression serves both forms: with
        // the pen at (10, 20), h5 leads to (15, 20) and H5 to (5, 20).
        const Vec2 origin = relative ? pen : Vec2{};
        Vec2 p;
        float v = 0;
        switch (std::tolower(static_cast<unsigned char>(command))) {
            case 'm':
                if (!in.pair(p)) return std::nullopt;
                pen = start = origin + p;
                paths.push_back({{pen}});
                command = relative ? 'l' : 'L';  // further pairs are lines
                break;
            case 'l':
                if (!in.pair(p)) return std::nullopt;
                line_to(origin + p);
                break;
            case 'h':
                if (!in.number(v)) return std::nullopt;
                line_to({origin.x + v, pen.y});
                break;
            case 'v':
                if (!in.number(v)) return std::nullopt;
                line_to({pen.x, origin.y + v});
                break;
            case 'z':
                if (paths.empty()) return std::nullopt;
                paths.back().closed = true;
                pen = start;
                // If z stayed current, a following number would reach this case again and again
                // without being consumed, and the loop would not end.
                command = 0;  // a number right after a close is an error
                break;
            default:
                log_error("SvgLite: the path command '%c' is not drawn", command ? command : '?');
                return std::nullopt;
        }
    }
    return paths;
}

// A rectangle, its corners rounded by rx and ry, as one closed path.
Subpath rounded_rect(float x, float y, float w, float h, float rx, float ry) {
    // A radius above half the side is cut to half: rx 15 on a width of 20 becomes 10, and the two
    // corners meet.
    rx = std::clamp(rx, 0.f, w / 2);
    ry = std::clamp(ry, 0.f, h / 2);
    Subpath path{.closed = true};
    const std::array<Vec2, 4> centres = {Vec2{x + w - rx, y + ry}, Vec2{x + w - rx, y + h - ry},
                                         Vec2{x + rx, y + h - ry}, Vec2{x + rx, y + ry}};
    for (int corner = 0; corner < 4; ++corner) {
        const int steps = rx > 0 && ry > 0 ? ARC_SEGMENTS : 0;
        for (int i = 0; i <= steps; ++i) {
            // y points down, so angles grow clockwise: corner 0 sweeps from -90 degrees (top) to 0
            // (right) in 17 points. With both radii 0 a corner is a single point, its centre.
            const float angle = std::numbers::pi_v<float> / 2 * (float(corner) - 1 + (steps ? float(i) / steps : 0.5f));
            path.points.push_back(centres[size_t(corner)] + Vec2{rx * std::cos(angle), ry * std::sin(angle)});
        }
    }
    return path;
}

bool parse_length(const std::map<std::string, std::string>& attributes, const std::string& name, float& out) {
    auto it = attributes.find(name);
    // An absent attribute succeeds and leaves out alone, so the caller's initial value is the
    // default.
    if (it == attributes.end()) return true;
    std::string text = it->second;
    if (text.size() > 2 && text.ends_with("px")) text.resize(text.size() - 2);
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    // The whole text must be a number: 12px has lost its unit by now and passes, while 50% stops
    // at the percent sign and is refused.
    if (end != text.c_str() && *end == '\0') return true;
    log_error("SvgLite: the length %s=\"%s\" is not drawn", name.c_str(), it->second.c_str());
    return false;
}

// "none", "#rgb" or "#rrggbb".
bool parse_paint(const std::string& text, std::optional<Rgba8>& out) {
    if (text == "none") {
        out.reset();
        return true;
    }
    const bool short_form = text.size() == 4;
    if (text.empty() || text[0] != '#' || (text.size() != 7 && !short_form) ||
        text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
        log_error("SvgLite: the paint \"%s\" is not drawn", text.c_str());
        return false;
    }
    auto channel = [&](int i) {
        // Each digit of the short form is doubled, so #f80 means ff, 88 and 00.
        if (short_form) return uint8_t(std::strtol(std::string(2, text[size_t(1 + i)]).c_str(), nullptr, 16));
        return uint8_t(std::strtol(text.substr(size_t(1 + 2 * i), 2).c_str(), nullptr, 16));
    };
    out = Rgba8{channel(0), channel(1), channel(2), 255};
    return true;
}

struct Paint {
    // The initial values hold when an element lacks the attribute: a black fill and no stroke. An
    // empty optional means not painted.
    std::optional<Rgba8> fill = Rgba8{0, 0, 0, 255};
    std::optional<Rgba8> stroke;
    float width = 1;
    FT_Stroker_LineCap cap = FT_STROKER_LINECAP_BUTT;
    FT_Stroker_LineJoin join = FT_STROKER_LINEJOIN_MITER;
};

bool parse_paint_attributes(const std::map<std::string, std::string>& a, Paint& paint) {
    static const std::map<std::string, FT_Stroker_LineCap> caps = {
        {"butt", FT_STROKER_LINECAP_BUTT}, {"round", FT_STROKER_LINECAP_ROUND}, {"square", FT_STROKER_LINECAP_SQUARE}};
    static const std::map<std::string, FT_Stroker_LineJoin> joins = {{"miter", FT_STROKER_LINEJOIN_MITER},
                                                                     {"round", FT_STROKER_LINEJOIN_ROUND},
                                                                     {"bevel", FT_STROKER_LINEJOIN_BEVEL}};
    if (auto it = a.find("fill"); it != a.end() && !parse_paint(it->second, paint.fill)) return false;
    if (auto it = a.find("stroke"); it != a.end() && !parse_paint(it->second, paint.stroke)) return false;
    if (!parse_length(a, "stroke-width", paint.width)) return false;
    if (auto it = a.find("stroke-linecap"); it != a.end()) {
        if (!caps.count(it->second)) return false;
        paint.cap = caps.at(it->second);
    }
    if (auto it = a.find("stroke-linejoin"); it != a.end()) {
        if (!joins.count(it->second)) return false;
        paint.join = joins.at(it->second);
    }
    return true;
}

FT_Library library() {
    // One FreeType instance, made at first use and shared by all renders.
    static FT_Library lib = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) log_error("SvgLite: cannot initialise FreeType");
        return made;
    }();
    return lib;
}

// Premultiplied colour, painted shape by shape: each shape's coverage comes from FreeType.
class Raster {
public:
    Raster(int width, int height, float scale, Vec2 offset)
        : _width(width), _height(height), _scale(scale), _offset(offset), _pixels(size_t(width) * size_t(height) * 4) {}

    void draw(const std::vector<Subpath>& paths, const Paint& paint) {
        // The fill goes first: the stroke straddles the outline, and its inner half must cover the
        // fill.
        if (paint.fill) fill(paths, *paint.fill);
        if (paint.stroke && paint.width > 0) stroke(paths, paint, *paint.stroke);
    }

    Image image() const {
        Image img(_width, _height);
        for (size_t i = 0; i < size_t(_width) * size_t(_height); ++i) {
            const float* p = &_pixels[i * 4];
            // Dividing by alpha gives straight colour: (0.5, 0, 0, 0.5) becomes 255, 0, 0 with
            // alpha 128. The cap at 1 absorbs rounding error, and a clear pixel becomes 0 instead
            // of dividing by 0.
            auto straight = [&](float c) { return uint8_t(std::lround(p[3] > 0 ? std::min(1.f, c / p[3]) * 255 : 0)); };
            img.data()[i * 4 + 0] = straight(p[0]);
            img.data()[i * 4 + 1] = straight(p[1]);
            img.data()[i * 4 + 2] = straight(p[2]);
            img.data()[i * 4 + 3] = uint8_t(std::lround(p[3] * 255));
        }
        return img;
    }

private:
    // FreeType's outlines are in 1/64 pixel with y up.
    FT_Vector device(Vec2 user) const {
        const Vec2 px = user * _scale + _offset;
        // In a picture 100 pixels high the pixel position (10, 20) becomes (640, 5120).
        return {FT_Pos(std::lround(px.x * 64)), FT_Pos(std::lround((float(_height) - px.y) * 64))};
    }

    void fill(const std::vector<Subpath>& paths, Rgba8 color) {
        size_t points = 0, contours = 0;
        for (const Subpath& path : paths) {
            // Fewer than three points enclose no area. The loop that copies the points must skip
            // by the same test, as these counts size the outline.
            if (path.points.size() < 3) continue;
            points += path.points.size();
            ++contours;
        }
        if (!contours) return;
        FT_Outline outline{};
        if (FT_Outline_New(library(), FT_UInt(points), FT_Int(contours), &outline) != 0) return;
        // FT_Outline_New sets both counts to the allocated size; they restart at 0 to serve as
        // write positions.
        outline.n_points = 0;
        outline.n_contours = 0;
        // All subpaths go into one outline, so an inner one wound the other way cuts a hole under
        // FreeType's default non-zero rule.
        for (const Subpath& path : paths) {
            if (path.points.size() < 3) continue;
            for (Vec2 p : path.points) {
                outline.points[outline.n_points] = device(p);
                outline.tags[outline.n_points++] = FT_CURVE_TAG_ON;
            }
            outline.contours[outline.n_contours++] = short(outline.n_points - 1);
        }
        paint(outline, color);
        FT_Outline_Done(library(), &outline);
    }

    void stroke(const std::vector<Subpath>& paths, const Paint& style, Rgba8 color) {
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(library(), &stroker) != 0) return;
        // The stroker wants the radius, half the width, in 1/64 pixel, hence 64 / 2 = 32. Width 3
        // at scale 2 gives 192, which is 3 pixels to each side.
        FT_Stroker_Set(stroker, FT_Fixed(std::lround(style.width * _scale * 32)), style.cap, style.join, MITER_LIMIT);
        for (const Subpath& path : paths) {
            if (path.points.size() < 2) continue;
            FT_Vector from = device(path.points.front());
            // The last argument says open: an open path gets caps at its ends, a closed one a join
            // where it meets its start.
            FT_Stroker_BeginSubPath(stroker, &from, !path.closed);
            for (size_t i = 1; i < path.points.size(); ++i) {
                FT_Vector to = device(path.points[i]);
                // Points that round to the same device position form no segment and have no
                // direction to offset along.
                if (to.x != from.x || to.y != from.y) FT_Stroker_LineTo(stroker, &to);
                from = to;
            }
            FT_Stroker_EndSubPath(stroker);
        }
        FT_UInt points = 0, contours = 0;
        FT_Outline outline{};
        // The counts are complete only after all subpaths have ended. Export appends after the
        // points the outline already claims to have, so both of its counts have to be 0 first.
        if (FT_Stroker_GetCounts(stroker, &points, &contours) == 0 && points > 0 &&
            FT_Outline_New(library(), points, FT_Int(contours), &outline) == 0) {
            outline.n_points = 0;
            outline.n_contours = 0;
            FT_Stroker_Export(stroker, &outline);
            paint(outline, color);
            FT_Outline_Done(library(), &outline);
        }
        FT_Stroker_Done(stroker);
    }

    void paint(FT_Outline& outline, Rgba8 color) {
        std::vector<unsigned char> coverage(size_t(_width) * size_t(_height));
        FT_Bitmap bitmap{};
        bitmap.rows = unsigned(_height);
        bitmap.width = unsigned(_width);
        // A positive pitch puts the top row first, matching the order of _pixels.
        bitmap.pitch = _width;
        bitmap.buffer = coverage.data();
        bitmap.num_grays = 256;
        bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
        outline.flags |= FT_OUTLINE_HIGH_PRECISION;
        if (FT_Outline_Get_Bitmap(library(), &outline, &bitmap) != 0) return;
        const float r = color.r / 255.f, g = color.g / 255.f, b = color.b / 255.f;
        for (size_t i = 0; i < coverage.size(); ++i) {
            const float a = coverage[i] / 255.f * (color.a / 255.f);
            if (a <= 0) continue;
            float* p = &_pixels[i * 4];
            // Source-over on premultiplied values, the same formula for colour and alpha:
            // half-covered red over opaque blue gives (0.5, 0, 0.5, 1).
            p[0] = r * a + p[0] * (1 - a);
            p[1] = g * a + p[1] * (1 - a);
            p[2] = b * a + p[2] * (1 - a);
            p[3] = a + p[3] * (1 - a);
        }
    }

    int _width, _height;
    float _scale;
    Vec2 _offset;
    std::vector<float> _pixels;
};

bool check_attributes(const Element& element) {
    auto drawn = drawn_attributes().find(element.name);
    if (drawn == drawn_attributes().end()) {
        log_error("SvgLite: the element <%s> is not drawn", element.name.c_str());
        return false;
    }
    for (const auto& [name, value] : element.attributes) {
        if (drawn->second.count(name) || name.starts_with("xmlns:")) continue;
        log_error("SvgLite: the attribute %s of <%s> is not drawn", name.c_str(), element.name.c_str());
        return false;
    }
    return true;
}

// The shapes of a path or rect element, in user units.
std::optional<std::vector<Subpath>> shape_of(const Element& element) {
    if (element.name == "path") {
        auto d = element.attributes.find("d");
        // A missing d reads as empty path data, giving a shape without subpaths rather than an
        // error.
        return parse_path(d == element.attributes.end() ? "" : d->second);
    }
    float x = 0, y = 0, w = 0, h = 0, rx = -1, ry = -1;
    const auto& a = element.attributes;
    if (!parse_length(a, "x", x) || !parse_length(a, "y", y) || !parse_length(a, "width", w) ||
        !parse_length(a, "height", h) || !parse_length(a, "rx", rx) || !parse_length(a, "ry", ry))
        return std::nullopt;
    // -1 marks a radius not given; it takes the other's value, and two missing ones become 0. ry =
    // 6 alone gives 6 and 6. rx must be settled first, as ry copies it.
    if (rx < 0) rx = std::max(ry, 0.f);
    if (ry < 0) ry = rx;
    // Such a rect paints nothing but does not fail the document.
    if (w <= 0 || h <= 0) return std::vector<Subpath>{};
    return std::vector<Subpath>{rounded_rect(x, y, w, h, rx, ry)};
}

}  // namespace

std::optional<Image> SvgLite::render(std::string_view svg, int width, int height) {
    std::optional<std::vector<Element>> elements = parse_elements(svg);
    if (!elements || elements->empty() || elements->front().name != "svg") {
        log_error("SvgLite: cannot parse SVG");
        return std::nullopt;
    }
    for (const Element& element : *elements)
        if (!check_attributes(element)) return std::nullopt;
    const auto& root = elements->front().attributes;
    Vec2 size;
    if (!parse_length(root, "width", size.x) || !parse_length(root, "height", size.y)) return std::nullopt;
    // Without a viewBox, user units are the document's own pixels.
    std::array<float, 4> box = {0, 0, size.x, size.y};
    if (auto it = root.find("viewBox"); it != root.end()) {
        NumberScanner in(it->second);
        for (float& v : box)
            if (!in.number(v)) return std::nullopt;
    }
    if (size.x <= 0 || size.y <= 0) size = {box[2], box[3]};
    // This call also settles width and height in place, so it has to run before the scale is
    // computed. The view box sides are divisors there and must be above 0.
    if (!svg_pixel_size(size.x, size.y, width, height) || box[2] <= 0 || box[3] <= 0) {
        log_error("SvgLite: the document has no size and none was given");
        return std::nullopt;
    }
    // The view box fits the picture whole and centred (preserveAspectRatio's default).
    const float scale = std::min(width / box[2], height / box[3]);
    // A view box of 0 0 100 50 in a 200 by 200 picture gives scale 2 and offset (0, 50), so the
    // 100 pixels left over are split above and below. Subtracting the scaled box origin moves that
    // corner to the edge of the margin.
    const Vec2 offset =
        Vec2{(width - box[2] * scale) / 2, (height - box[3] * scale) / 2} - Vec2{box[0], box[1]} * scale;
    Raster raster(width, height, scale, offset);
    // Starts after the root. Document order is paint order, so later elements cover earlier ones.
    for (size_t i = 1; i < elements->size(); ++i) {
        const Element& element = (*elements)[i];
        if (element.name == "svg") {
            log_error("SvgLite: a nested <svg> is not drawn");
            return std::nullopt;
        }
        // A fresh Paint per element: nothing carries over from the one before.
        Paint paint;
        std::optional<std::vector<Subpath>> shape = shape_of(element);
        if (!shape || !parse_paint_attributes(element.attributes, paint)) return std::nullopt;
        raster.draw(*shape, paint);
    }
    return raster.image();
}

}  // namespace engine
