/*
 * Shows text in which [url=target]words[/url] marks links, draws the links in their own colour,
 * and emits meta_clicked with the target on a click. parsed_text turns the markup into plain text
 * plus link ranges, refresh lays that text out and turns the ranges into boxes, and split_glyphs
 * sorts the glyphs by those boxes. These results are cached in members that const methods update,
 * so drawing, measuring and hit testing call refresh before reading them. Boxes are relative to
 * the layout; origin moves them into the control.
 */
#include "engine/ui/rich_text_label.h"

#include "engine/render/canvas.h"

namespace engine {

namespace {

constexpr std::string_view URL_OPEN = "[url=";
constexpr std::string_view URL_CLOSE = "[/url]";

float fraction(Label::HAlign a) { return a == Label::HAlign::Left ? 0 : a == Label::HAlign::Center ? 0.5f : 1; }

}  // namespace

RichTextLabel::RichTextLabel() = default;

std::span<const std::string_view> RichTextLabel::theme_classes() const {
    static constexpr std::string_view TYPES[] = {"RichTextLabel", "Control"};
    return TYPES;
}

const std::string& RichTextLabel::parsed_text() const {
    const std::string& markup = _text.shown(*this);
    if (markup == _parsed_from) return _plain;
    _parsed_from = markup;
    _boxes_revision = -1;  // the same plain text may have its links elsewhere
    _plain.clear();
    _links.clear();
    std::string_view rest = markup;
    // Example: "See [url=a]here[/url]." gives "See here." with one link from 4 to 8 and target
    // "a". An npos passes on through the later searches, so a link missing its bracket or closing
    // tag ends the loop and stays visible as typed.
    while (!rest.empty()) {
        size_t open = rest.find(URL_OPEN);
        size_t target_end = open == std::string_view::npos ? open : rest.find(']', open);
        size_t close = target_end == std::string_view::npos ? target_end : rest.find(URL_CLOSE, target_end);
        if (close == std::string_view::npos) {  // no complete link left: the rest is plain
            _plain += rest;
            break;
        }
        _plain += rest.substr(0, open);
        std::string target(rest.substr(open + URL_OPEN.size(), target_end - open - URL_OPEN.size()));
        size_t from = _plain.size();
        _plain += rest.substr(target_end + 1, close - target_end - 1);
        _links.push_back({from, _plain.size(), std::move(target)});
        rest = rest.substr(close + URL_CLOSE.size());
    }
    return _plain;
}

int RichTextLabel::link_count() const {
    // Parses first, since _links is filled only there.
    parsed_text();
    return int(_links.size());
}

const TextLayout* RichTextLabel::refresh() const {
    std::optional<Font> font = get_theme_font();
    if (!font) return nullptr;
    // Comes before the revision test below, because new markup resets _boxes_revision.
    const std::string& plain = parsed_text();
    float size_px = float(get_theme_font_size());
    TextAlign align = _alignment == Label::HAlign::Left     ? TextAlign::Left
                      : _alignment == Label::HAlign::Center ? TextAlign::Center
                                                            : TextAlign::Right;
    const TextLayout& layout =
        _paragraph.layout(*font, size_px, plain, {.max_width = _autowrap ? size().x : 0, .align = align});
    if (_paragraph.revision() == _boxes_revision) return &layout;
    _boxes_revision = _paragraph.revision();
    _boxes.clear();
    std::string_view text = plain;
    for (int li = 0; li < int(layout.lines.size()); ++li) {
        const TextLine& line = layout.lines[size_t(li)];
        float shift = std::floor((layout.size.x - line.width) * fraction(_alignment));
        float top = float(li) * layout.line_height;
        for (int k = 0; k < int(_links.size()); ++k) {
            size_t a = std::max(line.start, _links[size_t(k)].from), b = std::min(line.end, _links[size_t(k)].to);
            if (a >= b) continue;
            float x0 = text_advance(*font, size_px, text.substr(line.start, a - line.start));
            float x1 = font->measure(size_px, text.substr(line.start, b - line.start)).x;
            _boxes.push_back({k, {{shift + x0, top}, {x1 - x0, layout.line_height}}, top + layout.ascent});
        }
    }
    split_glyphs(layout);
    return &layout;
}

// Two copies of the layout, one with the glyphs outside links and one with those inside,
// so each draws in its own colour.
void RichTextLabel::split_glyphs(const TextLayout& layout) const {
    _plain_glyphs = layout;
    _link_glyphs = layout;
    _plain_glyphs.glyphs.clear();
    _link_glyphs.glyphs.clear();
    constexpr float SLACK = 0.5f;  // units: a glyph's origin sits on the box's start
    for (const PlacedGlyph& g : layout.glyphs) {
        float y = g.pen.y + layout.ascent;  // the glyph's baseline from the top
        // Half a line height tells the lines apart. The slack shifts both ends left, so for a box
        // from 20 to 50 a glyph at 19.8 counts as inside and one at 49.8, the first after the
        // link, as outside.
        bool in_link = std::any_of(_boxes.begin(), _boxes.end(), [&](const Box& box) {
            return std::abs(box.baseline - y) < layout.line_height / 2 && g.pen.x >= box.rect.position.x - SLACK &&
                   g.pen.x < box.rect.end().x - SLACK;
        });
        (in_link ? _link_glyphs : _plain_glyphs).glyphs.push_back(g);
    }
}

Vec2 RichTextLabel::origin(const TextLayout& layout) const {
    return align_in({{}, size()}, layout.size, fraction(_alignment), 0);
}

std::vector<Rect2> RichTextLabel::link_rects(int link) const {
    std::vector<Rect2> rects;
    const TextLayout* layout = refresh();
    if (!layout) return rects;
    Vec2 at = origin(*layout);
    for (const Box& box : _boxes)
        if (box.link == link) rects.push_back({box.rect.position + at, box.rect.size});
    return rects;
}

std::string RichTextLabel::meta_at(Vec2 local_point) const {
    const TextLayout* layout = refresh();
    if (!layout) return {};
    Vec2 p = local_point - origin(*layout);
    for (const Box& box : _boxes)
        if (box.rect.has_point(p)) return _links[size_t(box.link)].target;
    return {};
}

Vec2 RichTextLabel::get_minimum_size() const {
    const TextLayout* layout = refresh();
    if (!layout) return {};
    // Wrapped text asks for no width, since the width decides the wrapping; its height is that at
    // the current width.
    return _autowrap ? Vec2{0, layout->size.y} : layout->size;
}

void RichTextLabel::handle_input(const InputEvent& event) {
    const auto* p = std::get_if<PointerEvent>(&event);
    if (!p || p->button != 1) return;
    refresh();
    auto link_at = [&](Vec2 point) {
        const TextLayout* layout = refresh();
        if (!layout) return -1;
        Vec2 q = point - origin(*layout);
        for (const Box& box : _boxes)
            if (box.rect.has_point(q)) return box.link;
        return -1;
    };
    if (p->type == PointerEvent::Type::Press) {
        _pressed_link = link_at(p->position);
    } else if (p->type == PointerEvent::Type::Release) {
        int link = link_at(p->position);
        // Links are compared by index, so pressing one and releasing on another with the same
        // target is no click.
        bool clicked = link >= 0 && link == _pressed_link;
        _pressed_link = -1;
        // The target is copied, as a handler may change the text and so rebuild _links.
        if (clicked) meta_clicked.emit(std::string(_links[size_t(link)].target));
    }
}

void RichTextLabel::draw(Canvas& canvas) {
    const TextLayout* layout = refresh();
    if (!layout) return;
    Vec2 at = origin(*layout);
    Color link_color = get_theme_color("link_color");
    canvas.draw_text_layout(_plain_glyphs, at, get_theme_color("default_color"));
    canvas.draw_text_layout(_link_glyphs, at, link_color);
    if (!_underline) return;
    const Color* own = find_theme_item<Theme::Kind::Color>("link_underline_color");
    Color underline = own ? *own : link_color;
    // One unit at font size 14, two at 28, and never below one.
    float thickness = std::max(1.f, std::round(layout->font_size / 14));
    for (const Box& box : _boxes) {
        float y = at.y + box.baseline + thickness * 1.5f;
        canvas.draw_line({at.x + box.rect.position.x, y}, {at.x + box.rect.end().x, y}, underline, thickness, false);
    }
}

}  // namespace engine
