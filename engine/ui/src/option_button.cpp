/*
 * Keeps a list of items with one selected, shows that item's text as the button's label, and opens
 * a PopupMenu of the items when pressed. A pick comes back through index_pressed to choose, which
 * selects and then emits item_selected, while a direct select changes the label without that
 * signal. The menu is added to the scene root rather than to the button, so the button keeps a
 * reference to it and frees it on destruction.
 */
#include "engine/ui/option_button.h"

#include "engine/base/log.h"
#include "engine/render/canvas.h"
#include "engine/core/scene_tree.h"

namespace engine {

namespace {
constexpr float DRAWN_ARROW = 10;  // units, the chevron drawn when the theme has no arrow icon
}  // namespace

OptionButton::OptionButton() { set_alignment(Label::HAlign::Left); }

OptionButton::~OptionButton() {
    if (PopupMenu* menu = _popup.get()) menu->queue_free();
}

std::span<const std::string_view> OptionButton::theme_classes() const {
    static constexpr std::string_view TYPES[] = {"OptionButton", "Button", "Control"};
    return TYPES;
}

void OptionButton::add_item(std::string_view text, int id) {
    // size() is read before the item goes in, so a negative id becomes the item's own index: the
    // third item gets 2.
    _items.push_back({std::string(text), id < 0 ? int(_items.size()) : id});
    if (_selected < 0) select(0);
}

void OptionButton::set_item_disabled(int index, bool disabled) {
    if (index >= 0 && index < item_count()) _items[size_t(index)].disabled = disabled;
}

void OptionButton::clear() {
    _items.clear();
    select(-1);
}

const std::string& OptionButton::item_text(int index) const {
    static const std::string NONE;
    return index >= 0 && index < item_count() ? _items[size_t(index)].text : NONE;
}

int OptionButton::item_id(int index) const {
    return index >= 0 && index < item_count() ? _items[size_t(index)].id : -1;
}

void OptionButton::select(int index) {
    if (index < -1 || index >= item_count()) {
        log_error("OptionButton.select: no item %d of %d", index, item_count());
        return;
    }
    _selected = index;
    set_text(item_text(index));
}

void OptionButton::choose(int index) {
    select(index);
    item_selected.emit(index);
}

void OptionButton::on_pressed() {
    Button::on_pressed();
    // One menu at a time: a press while _popup still refers to one opens nothing.
    if (_popup || !tree() || _items.empty()) return;
    auto& menu = tree()->root().add_child(std::make_unique<PopupMenu>());
    menu.set_theme_owner(this);
    menu.set_auto_translate(is_auto_translating());
    for (const Item& item : _items) menu.add_item(item.text, item.disabled);
    menu.set_checked(_selected);
    menu.popup_under(global_rect());
    menu.index_pressed.connect(this, &OptionButton::choose);
    _popup = &menu;
}

float OptionButton::right_reserve() const {
    const TextureRef& arrow = get_theme_icon("arrow");
    return (arrow ? arrow->size().x : DRAWN_ARROW) + float(get_theme_constant("arrow_margin"));
}

void OptionButton::draw(Canvas& canvas) {
    Button::draw(canvas);
    float right = size().x - float(get_theme_constant("arrow_margin"));  // from the button's edge
    const TextureRef& arrow = get_theme_icon("arrow");
    Vec2 arrow_size = arrow ? arrow->size() : Vec2{DRAWN_ARROW, DRAWN_ARROW / 2};
    // With width 100, height 31, a margin of 4 and no icon, the 10 by 5 chevron starts at x 86, y
    // 13.
    Vec2 at{right - arrow_size.x, std::floor((size().y - arrow_size.y) / 2)};
    if (arrow) {
        canvas.draw_texture(*arrow, {at, arrow_size});
        return;
    }
    Vec2 points[] = {at, at + Vec2{arrow_size.x / 2, arrow_size.y}, at + Vec2{arrow_size.x, 0}};
    canvas.draw_polyline(points, current_font_color(), 2);
}

}  // namespace engine
