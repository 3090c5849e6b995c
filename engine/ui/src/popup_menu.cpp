/*
 * Shows a list of rows in a panel beside an anchor rectangle, reports the row picked through
 * index_pressed, and then closes and frees itself. The control itself covers the whole viewport,
 * so a press outside the panel still reaches it and dismisses the menu. Row geometry is computed
 * afresh from the theme: panel_rect places the panel around the anchor stored by popup_under, and
 * item_rect divides its content into rows. Drawing and hit testing both go through item_rect, so
 * they agree.
 */
#include "engine/ui/popup_menu.h"

#include "engine/render/canvas.h"
#include "engine/ui/label.h"
#include "engine/core/scene_tree.h"

namespace engine {

PopupMenu::PopupMenu() { set_mouse_filter(MouseFilter::Stop); }

std::span<const std::string_view> PopupMenu::theme_classes() const {
    static constexpr std::string_view TYPES[] = {"PopupMenu", "Control"};
    return TYPES;
}

void PopupMenu::add_item(std::string_view text, bool disabled) {
    auto item = std::make_unique<Item>();
    item->text.set(text);
    item->disabled = disabled;
    _items.push_back(std::move(item));
    queue_redraw();
}

void PopupMenu::popup_under(const Rect2& anchor) {
    _anchor = anchor;
    show();
}

void PopupMenu::close() {
    // Guards against a second run, for instance when a handler of closed calls close again; closed
    // is emitted once.
    if (_closing) return;
    _closing = true;
    hide();
    closed.emit();
    queue_free();
}

float PopupMenu::item_height() const {
    std::optional<Font> font = get_theme_font();
    float text = font ? _em.layout(*font, float(get_theme_font_size()), "M").line_height : 0;
    const TextureRef& mark = get_theme_icon("radio_checked");
    return std::max(text, mark ? mark->size().y : 0.f);
}

// Both marks get the radio_checked width, so row text lines up whichever mark a row draws.
float PopupMenu::mark_width() const {
    const TextureRef& mark = get_theme_icon("radio_checked");
    return mark ? mark->size().x + float(get_theme_constant("item_start_padding")) : 0;
}

Vec2 PopupMenu::content_size() const {
    float widest = 0;
    for (const auto& item : _items)
        if (const TextLayout* text = item_layout(*item)) widest = std::max(widest, text->size.x);
    float pads = float(get_theme_constant("item_start_padding") + get_theme_constant("item_end_padding"));
    float sep = float(get_theme_constant("v_separation"));
    float count = float(_items.size());
    // Three rows of 20 with a separation of 4 need 68; the max keeps an empty list from
    // subtracting a separation.
    return {widest + pads + mark_width(), count * item_height() + std::max(0.f, count - 1) * sep};
}

const TextLayout* PopupMenu::item_layout(const Item& item) const {
    std::optional<Font> font = get_theme_font();
    if (!font) return nullptr;
    return &item.paragraph.layout(*font, float(get_theme_font_size()), item.text.shown(*this));
}

Rect2 PopupMenu::panel_rect() const {
    const StyleBox& panel = get_theme_stylebox("panel");
    Vec2 need = content_size() + panel.minimum_size();
    need.x = std::max(need.x, _anchor.size.x);
    Vec2 view = size();
    float below = _anchor.end().y, above = _anchor.position.y - need.y;
    // Below the anchor if it fits, above if not, and below again if above would cross the top: in
    // a view 600 high, an anchor from 500 to 530 and a need of 120 put the panel at 380.
    float y = below + need.y <= view.y || above < 0 ? below : above;
    // The inner max keeps the clamp's upper bound from falling under 0 when the panel is wider
    // than the view.
    float x = std::clamp(_anchor.position.x, 0.f, std::max(0.f, view.x - need.x));
    return {to_local(Vec2{x, y}), need};
}

Rect2 PopupMenu::item_rect(int index) const {
    Rect2 content = get_theme_stylebox("panel").content_rect(panel_rect());
    float h = item_height(), sep = float(get_theme_constant("v_separation"));
    return {{content.position.x, content.position.y + float(index) * (h + sep)}, {content.size.x, h}};
}

int PopupMenu::index_at(Vec2 point) const {
    // A point in the separation between two rows belongs to neither and gives -1.
    for (int i = 0; i < item_count(); ++i)
        if (item_rect(i).has_point(point)) return i;
    return -1;
}

void PopupMenu::update_layout() {
    if (SceneTree* t = tree()) place({{}, t->visible_size()});  // over the whole viewport, from the root
}

void PopupMenu::handle_input(const InputEvent& event) {
    const auto* p = std::get_if<PointerEvent>(&event);
    if (!p) return;
    accept_event();
    int at = index_at(p->position);
    bool enabled = at >= 0 && !_items[size_t(at)]->disabled;
    switch (p->type) {
        case PointerEvent::Type::Press:
            // The event is already accepted, so buttons above 3 are swallowed without closing the
            // menu.
            if (p->button > 3) return;
            if (!panel_rect().has_point(p->position)) close();
            else _held = enabled ? at : -1;
            break;
        case PointerEvent::Type::Drag: _hovered = enabled ? at : -1; break;
        case PointerEvent::Type::Release:
            // A pick needs press and release on the same enabled row; releasing elsewhere cancels
            // it.
            if (_held >= 0 && _held == at) {
                Ref<PopupMenu> self{this};
                index_pressed.emit(at);
                if (self) close();
            }
            _held = -1;
            break;
    }
}

void PopupMenu::draw(Canvas& canvas) {
    const StyleBox& panel = get_theme_stylebox("panel");
    panel.draw(canvas, panel_rect());
    float start = float(get_theme_constant("item_start_padding"));
    for (int i = 0; i < item_count(); ++i) {
        Item& item = *_items[size_t(i)];
        Rect2 r = item_rect(i);
        if (i == _hovered) get_theme_stylebox("hover").draw(canvas, r);
        float x = r.position.x + start;
        const TextureRef& mark = get_theme_icon(i == _checked ? "radio_checked" : "radio_unchecked");
        if (mark) canvas.draw_texture(*mark, {{x, r.position.y + (r.size.y - mark->size().y) / 2}, mark->size()});
        x += mark_width();
        const TextLayout* text = item_layout(item);
        if (!text) continue;
        std::string_view color = item.disabled   ? "font_disabled_color"
                                 : i == _hovered ? "font_hover_color"
                                                 : "font_color";
        Vec2 at = align_in({{x, r.position.y}, {r.size.x, r.size.y}}, text->size, 0, 0.5f);
        canvas.draw_text_layout(*text, at, get_theme_color(color));
    }
}

}  // namespace engine
