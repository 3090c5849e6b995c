#pragma once
// One row of the coin store's list: a card as wide as the row, centred vertically at its
// minimum height, and for the popular pack a medallion over the card's top-left corner.
// The row is at least as wide as its card and `height` high.
//
//   auto& row = list.add_child(std::make_unique<PackRow>(StorePopup::CARD_H));
//   row.set_card(row.add_child(std::move(card)));
//   row.set_badge(row.add_child(std::move(medallion)));

#include "engine/ui/container.h"

class PackRow : public engine::Container {
public:
    static constexpr engine::Vec2 BADGE_NUDGE = {4, 12};  // units, from the card's corner

    explicit PackRow(float height);

    // Children of this row, laid out by it; the badge is drawn at its own size.
    void set_card(engine::Control& card) { _card = &card; }
    void set_badge(engine::Control& badge) { _badge = &badge; }
    engine::Control* card() const { return _card; }
    engine::Control* badge() const { return _badge; }

    engine::Vec2 get_minimum_size() const override;

protected:
    void sort_children() override;

private:
    float _height;
    engine::Control* _card = nullptr;  // children: live as long as the row
    engine::Control* _badge = nullptr;
};
