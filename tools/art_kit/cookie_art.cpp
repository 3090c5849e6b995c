/*
 * Paints flat cartoon cookies by stacking filled shapes on a canvas, where later shapes cover
 * earlier ones, so the order of calls sets what stays visible. Small helpers build outlines,
 * bordered boxes, bells and cat faces; each design lays down its body box first, then trim, face
 * and bells on top. Positions and sizes are mostly fractions of the body box, so parts follow when
 * that box changes, while strokes and some insets are fixed pixel amounts. No state is kept
 * between calls: everything goes straight to the canvas passed in.
 */
#include "tools/art_kit/cookie_art.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace art {

namespace {

using engine::Color;
using engine::Rect2;
using engine::Vec2;

// Several names share one value by being initialised from another, so editing BODY also changes
// HONEY. To tint one design alone, give its name a colour of its own.
const Color BODY = Color::hex(0xd9a15e), HONEY = BODY;
const Color RIM = Color::hex(0xa9743a);
const Color HIGHLIGHT = Color::hex(0xf6e3c0), CREAM_WARM = HIGHLIGHT;
const Color CAT = Color::hex(0xc8894a);
const Color BASE_STRIP = Color::hex(0xb9a8de), LAVENDER = BASE_STRIP;
const Color CREAM = Color::hex(0xfff7e8);
const Color BROWN = Color::hex(0x5c3a1f);
const Color GOLD = Color::hex(0xf5c542), GOLD_DARK = Color::hex(0xb8862a);
const Color LAVENDER_DARK = Color::hex(0x9683c0);
const Color WHEAT = Color::hex(0xe8b876), PUFF = Color::hex(0xe2ac68);
const Color WHITE{1, 1, 1, 1};

// Angles here are in degrees and y grows downwards, so 0 points right, 90 down, 180 left and 270
// up.
float rad(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// Scales r, g and b by 1 - f and leaves alpha alone: f = 0.16 keeps 84 % of each channel. Keep f
// within 0 to 1, as nothing is clamped.
Color darkened(Color c, float f) { return {c.r * (1 - f), c.g * (1 - f), c.b * (1 - f), c.a}; }

// Which corners of a box are round.
struct Corners {
    // The fields run clockwise from the top left; BOTTOM and TOP are filled by position and depend
    // on that order.
    bool top_left = true, top_right = true, bottom_right = true, bottom_left = true;
};
constexpr Corners ALL{};
constexpr Corners BOTTOM{false, false, true, true};
constexpr Corners TOP{true, true, false, false};

// Walks the box clockwise from the top left. A round corner yields segments + 1 points, a sharp
// one a single point, so a radius of 0 gives a plain four-point rectangle whatever the corner
// flags say.
std::vector<Vec2> rounded_outline(const Rect2& r, float radius, int segments, Corners corners) {
    struct Corner {
        bool round;
        Vec2 centre;
        // Angle at which the quarter turn begins. The top left corner starts at 180 (its left end)
        // and sweeps to 270 (its top end), which keeps the points in order round the box.
        float start;
    };
    Vec2 a = r.position, b = r.end();
    const Corner list[4] = {{corners.top_left, {a.x + radius, a.y + radius}, 180},
                            {corners.top_right, {b.x - radius, a.y + radius}, 270},
                            {corners.bottom_right, {b.x - radius, b.y - radius}, 0},
                            {corners.bottom_left, {a.x + radius, b.y - radius}, 90}};
    const Vec2 sharp[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
    std::vector<Vec2> points;
    for (int i = 0; i < 4; ++i) {
        if (!list[i].round || radius <= 0) {
            points.push_back(sharp[i]);
            continue;
        }
        // Both ends of the arc are included (s <= segments), so the straight sides between corners
        // come from joining one arc's last point to the next arc's first.
        for (int s = 0; s <= segments; ++s)
            points.push_back(list[i].centre + Vec2::from_angle(rad(list[i].start + 90.0f * s / segments)) * radius);
    }
    return points;
}

// Per-side border widths: left, top, right, bottom.
struct Borders {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// The border isn't stroked: the whole shape is filled with the rim colour, then a smaller shape in
// the fill colour goes over it. A see-through fill would therefore show the rim colour through it.
void rounded_box(engine::Canvas& c, const Rect2& r, float radius, int segments, Color fill, Borders border = {},
                 Color rim = RIM, Corners corners = ALL) {
    bool bordered = border.left > 0 || border.top > 0 || border.right > 0 || border.bottom > 0;
    if (!bordered) {
        c.draw_polygon(rounded_outline(r, radius, segments, corners), fill);
        return;
    }
    c.draw_polygon(rounded_outline(r, radius, segments, corners), rim);
    Rect2 inner{{r.position.x + border.left, r.position.y + border.top},
                {r.size.x - border.left - border.right, r.size.y - border.top - border.bottom}};
    // Taking the widest side off the radius keeps the inner and outer corner arcs concentric:
    // radius 38 with a border of 6 gives an inner radius of 32 about the same centre. The floor of
    // 0 turns the inner corners sharp when the border is wider than the radius.
    float inset = std::max({border.left, border.top, border.right, border.bottom});
    c.draw_polygon(rounded_outline(inner, std::max(0.0f, radius - inset), segments, corners), fill);
}

Borders even(float w) { return {w, w, w, w}; }

void triangle(engine::Canvas& c, Vec2 a, Vec2 b, Vec2 d, Color color) {
    const Vec2 points[3] = {a, b, d};
    c.draw_polygon(points, color);
}

void arc(engine::Canvas& c, Vec2 centre, float r, float from_deg, float to_deg, int segments, float width,
         Color color) {
    c.draw_arc(centre, r, rad(from_deg), rad(to_deg), color, width, segments);
}

// All details scale with r except the stroke widths, which stay the same at every size.
void bell(engine::Canvas& c, Vec2 at, float r) {
    c.draw_circle(at, r, GOLD);
    // The outline radius is pulled in by half the 1.5 stroke, so that a stroke centred on it ends
    // at the edge of the disc.
    c.draw_circle_outline(at, r - 0.75f, GOLD_DARK, 1.5f, 28);
    c.draw_circle(at + Vec2{-0.32f * r, -0.34f * r}, 0.24f * r, WHITE.with_alpha(0.85f));
    arc(c, at + Vec2{0, 0.05f * r}, 0.55f * r, 27, 153, 14, 1.3f, GOLD_DARK);
    c.draw_circle(at + Vec2{0, 0.55f * r}, 0.13f * r, BROWN);
}

// `line` colours the eyes, nose and mouth; `highlight` is used just for the arc along the top of
// the head.
struct Face {
    Color fill, highlight, line;
    bool open_eyes = false, round_ears = false;
};

void cat_face(engine::Canvas& c, Vec2 centre, float r, const Face& f) {
    // e scales the ears' widths and k their heights; s = -1 and 1 in the loops mirrors a part to
    // the left and right.
    float e = 0.95f * r, k = 0.85f * r;
    for (float s : {-1.0f, 1.0f}) {
        Vec2 base = centre + Vec2{0.6f * s * e, -0.6f * r};
        if (f.round_ears) {
            // A rounded ear is a wider, lower triangle with a disc of the same colour over its
            // tip, which hides the point.
            Vec2 tip = base + Vec2{0.06f * s * e, -0.66f * k};
            triangle(c, base + Vec2{-0.44f * e, 0.18f * k}, base + Vec2{0.44f * e, 0.18f * k}, tip, f.fill);
            c.draw_circle(tip, 0.24f * r, f.fill);
        } else {
            triangle(c, base + Vec2{-0.36f * e, 0.12f * k}, base + Vec2{0.36f * e, 0.12f * k},
                     base + Vec2{0.08f * s * e, -k}, f.fill);
        }
    }
    // The head goes on after the ears to cover the middle of their bases, and before the features,
    // which it would otherwise hide.
    c.draw_circle(centre, r, f.fill);
    arc(c, centre, 0.9f * r, 200, 340, 24, 2.2f, f.highlight);
    for (float s : {-1.0f, 1.0f}) {
        Vec2 eye = centre + Vec2{0.32f * s * r, -0.02f * r};
        float er = 0.17f * r;
        if (f.open_eyes) {
            c.draw_circle(eye, er, f.line);
            c.draw_circle(eye + Vec2{-0.3f, -0.3f} * er, 0.34f * er, WHITE.with_alpha(0.9f));
        } else {
            // 200 to 340 degrees passes through 270, the top, so a closed eye arches upwards; the
            // mouth's 20 to 160 passes through the bottom and sags.
            arc(c, eye, er, 200, 340, 12, 2.4f, f.line);
        }
    }
    float q = 0.08f * r;
    Vec2 n = centre + Vec2{0, 0.28f * r};
    triangle(c, n + Vec2{-q, -0.5f * q}, n + Vec2{q, -0.5f * q}, n + Vec2{0, 0.7f * q}, f.line);
    // Two small curves whose inner ends nearly meet under the nose: centres 0.13 r off the middle,
    // radius 0.12 r.
    for (float s : {-1.0f, 1.0f})
        arc(c, {centre.x + 0.13f * s * r, n.y + 0.6f * q}, 0.12f * r, 20, 160, 8, 1.8f, f.line);
}

// Line-only counterpart of cat_face with the same pointed ears and eye positions. With no fill to
// hide overlaps, whatever lies beneath shows through.
void cat_face_outline(engine::Canvas& c, Vec2 centre, float r, Color line) {
    float e = 0.95f * r, k = 0.85f * r;
    for (float s : {-1.0f, 1.0f}) {
        Vec2 base = centre + Vec2{0.6f * s * e, -0.6f * r};
        // The tip is the middle point and the line isn't closed, so no stroke runs along the ear's
        // base.
        const Vec2 ear[3] = {base + Vec2{-0.36f * e, 0.12f * k}, base + Vec2{0.08f * s * e, -k},
                             base + Vec2{0.36f * e, 0.12f * k}};
        c.draw_polyline(ear, line, 2.0f);
    }
    c.draw_circle_outline(centre, r, line, 2.0f, 44);
    for (float s : {-1.0f, 1.0f}) arc(c, centre + Vec2{0.32f * s * r, -0.02f * r}, 0.17f * r, 200, 340, 10, 1.8f, line);
    arc(c, centre + Vec2{0, 0.28f * r}, 0.11f * r, 0, 180, 8, 1.6f, line);
    for (float s : {-1.0f, 1.0f})
        c.draw_line(centre + Vec2{0.55f * s * r, 0.28f * r}, centre + Vec2{0.98f * s * r, 0.18f * r}, line, 1.3f);
}

// Fakes a soft edge with five stacked discs. From the first to the last the radius falls from r to
// 0.3 r while alpha rises from 0.18 peak to peak; as the discs overlap, the middle ends up
// brighter than `peak` alone.
void soft_gloss(engine::Canvas& c, Vec2 centre, float r, float peak) {
    for (int i = 0; i <= 4; ++i) {
        float t = i / 4.0f;
        c.draw_circle(centre, r * (1 - 0.7f * t), WHITE.with_alpha(peak * (0.18f + 0.82f * t)));
    }
}

// p keeps the dots away from the rounded corners. Dots step by 15 from the top left end: on a side
// from 35 to 221 with p = 20 they run from 55 to 190, since 205 is past the limit of 201.
void stitched_border(engine::Canvas& c, const Rect2& r, float p, Color color) {
    Vec2 a = r.position, b = r.end();
    for (float x = a.x + p; x < b.x - p; x += 15) {
        c.draw_circle({x, a.y}, 2, color);
        c.draw_circle({x, b.y}, 2, color);
    }
    for (float y = a.y + p; y < b.y - p; y += 15) {
        c.draw_circle({a.x, y}, 2, color);
        c.draw_circle({b.x, y}, 2, color);
    }
}

// The band of height h at the bottom of B.
Rect2 strip_of(const Rect2& b, float h) { return {{b.position.x, b.end().y - h}, {b.size.x, h}}; }

// xs and y_frac are fractions of the strip's width and height, while radius is in pixels.
void bells_along(engine::Canvas& c, const Rect2& strip, float radius, float y_frac, std::initializer_list<float> xs) {
    for (float x : xs) bell(c, {strip.position.x + x * strip.size.x, strip.position.y + y_frac * strip.size.y}, radius);
}

// 22 + 212 + 22 = 256, which centres the body in the picture.
const Rect2 VARIANT_BODY{{22, 22}, {212, 212}};
constexpr float BORDER = 6;

void variant_a(engine::Canvas& c) {
    const Rect2 b = VARIANT_BODY;
    float w = b.size.x, h = b.size.y;
    rounded_box(c, b, 38, 12, HONEY, even(BORDER));
    soft_gloss(c, b.position + Vec2{0.2f * w, 0.16f * h}, 0.15f * w, 0.22f);
    Rect2 strip = strip_of(b, 0.2f * h);
    // The strip takes the body's full width and its corner radius, so its lower corners match the
    // body's outline and it covers the rim there.
    rounded_box(c, strip, 38, 12, LAVENDER, {}, RIM, BOTTOM);
    c.draw_line({strip.position.x + 6, strip.position.y}, {strip.end().x - 6, strip.position.y}, LAVENDER_DARK, 1.4f);
    // Centres the face in the area above the strip: (212 - 42.4) / 2 = 84.8 below the body's top.
    cat_face(c, b.position + Vec2{0.5f * w, 0.5f * (h - strip.size.y)}, 0.225f * w,
             {darkened(HONEY, 0.16f), CREAM_WARM, BROWN, false, false});
    bells_along(c, strip, 0.3f * strip.size.y, 0.56f, {0.24f, 0.5f, 0.76f});
}

void variant_b(engine::Canvas& c) {
    const Rect2 b = VARIANT_BODY;
    float w = b.size.x, h = b.size.y;
    rounded_box(c, b, 16, 10, WHEAT, even(BORDER));
    float inset = 0.13f * w;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            // Leaves out the two middle columns below the first row, because the face is only an
            // outline and dots would show inside it. 10 of the 16 dots remain.
            bool under_face = row >= 1 && row <= 3 && (col == 1 || col == 2);
            if (under_face) continue;
            // Columns divide by 3 and reach the right inset; rows divide by 4, so the last row
            // stops one step short and leaves room for the bells.
            Vec2 at{b.position.x + inset + col * (w - 2 * inset) / 3, b.position.y + inset + row * (h - 2 * inset) / 4};
            c.draw_circle(at, 0.026f * w, darkened(WHEAT, 0.24f));
        }
    cat_face_outline(c, b.position + Vec2{0.5f * w, 0.42f * h}, 0.2f * w, darkened(RIM, 0.12f));
    bell(c, b.position + Vec2{0.3f * w, 0.87f * h}, 0.058f * w);
    bell(c, b.position + Vec2{0.7f * w, 0.87f * h}, 0.058f * w);
}

void variant_c(engine::Canvas& c) {
    const Rect2 b = VARIANT_BODY;
    float w = b.size.x, h = b.size.y;
    // `bottom` is what the other two leave, so the three parts always add up to h.
    float top = 0.44f * h, band = 0.15f * h, bottom = h - top - band;
    rounded_box(c, b, 34, 12, BODY, even(BORDER));
    // A bottom border of 0 avoids a rim line where the top part meets the band; the band likewise
    // has borders only at its sides.
    rounded_box(c, {b.position, {w, top}}, 34, 12, WHEAT, {BORDER, BORDER, BORDER, 0}, RIM, TOP);
    Rect2 band_rect{{b.position.x, b.position.y + top}, {w, band}};
    rounded_box(c, band_rect, 0, 1, CREAM_WARM, {BORDER, 0, BORDER, 0});
    // Drips: discs centred on the band's lower edge in its own colour, so their upper halves merge
    // with it. They must follow the band and body to be seen.
    for (int i = 0; i < 5; ++i)
        c.draw_circle({b.position.x + (i + 0.5f) * w / 5, band_rect.end().y}, 0.34f * band, CREAM_WARM);
    cat_face(c, {b.center().x, b.position.y + 0.54f * top}, 0.195f * w,
             {darkened(WHEAT, 0.16f), CREAM, BROWN, false, false});
    float y = b.position.y + top + band + 0.6f * bottom;
    for (float x : {0.25f, 0.5f, 0.75f}) bell(c, {b.position.x + x * w, y}, 0.22f * bottom);
}

void variant_d(engine::Canvas& c) {
    const Rect2 b = VARIANT_BODY;
    float w = b.size.x, h = b.size.y;
    rounded_box(c, b, 56, 14, PUFF, even(BORDER));
    stitched_border(c, b.grow(-13), 20, darkened(RIM, 0.05f));
    soft_gloss(c, b.position + Vec2{0.18f * w, 0.14f * h}, 0.2f * w, 0.2f);
    Rect2 strip = strip_of(b, 0.2f * h);
    rounded_box(c, strip, 56, 14, LAVENDER, {}, RIM, BOTTOM);
    float quarter = strip.size.x / 4;
    // Scallops of radius 0.42 quarter, just under half the spacing, so neighbours stay apart;
    // their lower halves vanish into the strip of the same colour.
    for (int i = 0; i < 4; ++i)
        c.draw_circle({strip.position.x + (i + 0.5f) * quarter, strip.position.y}, 0.42f * quarter, LAVENDER);
    cat_face(c, b.position + Vec2{0.5f * w, 0.52f * (h - strip.size.y)}, 0.24f * w,
             {darkened(PUFF, 0.14f), WHITE.with_alpha(0.55f), BROWN, true, true});
    bells_along(c, strip, 0.34f * strip.size.y, 0.58f, {0.24f, 0.5f, 0.76f});
}

}  // namespace

void CookieArt::draw_cookie(engine::Canvas& c) {
    float m = 0.047f * SIZE;
    Rect2 b{{m, m}, {SIZE - 2 * m, SIZE - 2 * m}};
    float w = b.size.x, h = b.size.y;
    // Whole pixels: 0.14 * 256 = 35.84 becomes 35 and 0.03 * 256 = 7.68 becomes 7, so the inner
    // corner radius is 28.
    float radius = std::trunc(0.14f * SIZE), border = std::trunc(0.03f * SIZE);
    rounded_box(c, b, radius, 12, BODY, even(border));
    c.draw_circle(b.position + Vec2{0.2f * w, 0.16f * h}, 0.16f * w, HIGHLIGHT.with_alpha(0.3f));
    Rect2 strip = strip_of(b, 0.22f * h);
    rounded_box(c, strip, radius, 12, BASE_STRIP, {}, RIM, BOTTOM);
    float r = 0.225f * w;
    Vec2 head = b.position + Vec2{0.5f * w, 0.52f * (h - strip.size.y)};
    c.draw_circle(head, r, CAT);
    // This face has its own proportions and simpler features, so changes to cat_face don't reach
    // it.
    float e = 0.95f * r, k = 0.85f * r;
    for (float s : {-1.0f, 1.0f}) {
        Vec2 base = head + Vec2{0.62f * s * e, -0.62f * r};
        triangle(c, base + Vec2{-0.34f * e, 0.1f * k}, base + Vec2{0.34f * e, 0.1f * k}, base + Vec2{0.1f * s * e, -k},
                 CAT);
    }
    c.draw_circle(head + Vec2{-0.3f * r, -0.35f * r}, 0.42f * r, HIGHLIGHT.with_alpha(0.3f));
    for (float s : {-1.0f, 1.0f}) c.draw_circle(head + Vec2{0.34f * s * r, 0.05f * r}, 0.11f * r, RIM);
    float q = 0.09f * r;
    Vec2 n = head + Vec2{0, 0.35f * r};
    triangle(c, n + Vec2{-q, -0.6f * q}, n + Vec2{q, -0.6f * q}, n + Vec2{0, 0.7f * q}, RIM);
}

void CookieArt::draw_variant(engine::Canvas& c, char design) {
    // The match is exact: a lower-case 'a' draws nothing.
    switch (design) {
        case 'A': variant_a(c); break;
        case 'B': variant_b(c); break;
        case 'C': variant_c(c); break;
        case 'D': variant_d(c); break;
        default: break;
    }
}

}  // namespace art
