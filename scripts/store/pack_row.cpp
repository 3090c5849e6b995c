#include "scripts/store/pack_row.h"

#include <algorithm>

PackRow::PackRow(float height) : _height(height) { set_mouse_filter(MouseFilter::Ignore); }

engine::Vec2 PackRow::get_minimum_size() const {
    const engine::Vec2 card = _card ? _card->get_combined_minimum_size() : engine::Vec2{};
    return {card.x, std::max(_height, card.y)};
}

void PackRow::sort_children() {
    if (!_card) return;
    // As wide as the row, so every card of the list shares one width and left edge.
    const engine::Vec2 card_size = {size().x, _card->get_combined_minimum_size().y};
    const engine::Vec2 card_at = {0, (size().y - card_size.y) * 0.5f};
    place_child(*_card, {card_at, card_size});
    if (_badge) {
        const engine::Vec2 badge_size = _badge->get_combined_minimum_size();
        place_child(*_badge, {card_at - badge_size * 0.5f + BADGE_NUDGE, badge_size});
    }
}
