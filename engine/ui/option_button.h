#pragma once
// A button that shows the chosen one of its items and, when pressed, opens a PopupMenu
// of them under itself; choosing an item selects it and emits item_selected. Item texts
// are translation keys while the button auto-translates. Theme type "OptionButton" (then
// "Button"): the Button's items, icon "arrow" (a drawn chevron without it) and constant
// "arrow_margin"; the menu takes the "PopupMenu" items from this button's themes.
//
//   auto& currency = row.add_child(std::make_unique<engine::OptionButton>());
//   currency.add_item("USD");  currency.add_item("EUR");
//   currency.select(0);
//   currency.item_selected.connect(this, [this](int index) { reload(index); });

#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/popup_menu.h"

namespace engine {

class OptionButton : public Button {
public:
    OptionButton();
    ~OptionButton() override;

    // Adds an item; id -1 gives it its index as id.
    void add_item(std::string_view text, int id = -1);
    void set_item_disabled(int index, bool disabled);
    void clear();
    int item_count() const { return int(_items.size()); }
    const std::string& item_text(int index) const;
    int item_id(int index) const;
    // Selects an item (-1: none) without emitting item_selected.
    void select(int index);
    int selected() const { return _selected; }
    int selected_id() const { return _selected >= 0 ? item_id(_selected) : -1; }
    // The open menu, or nullptr.
    PopupMenu* popup() const { return _popup.get(); }

    Signal<int> item_selected;  // the index chosen in the menu

    void draw(Canvas& canvas) override;

protected:
    std::span<const std::string_view> theme_classes() const override;
    void on_pressed() override;
    float right_reserve() const override;

private:
    struct Item {
        std::string text;
        int id;
        bool disabled = false;
    };
    void choose(int index);

    std::vector<Item> _items;
    int _selected = -1;
    Ref<PopupMenu> _popup;
};

}  // namespace engine
