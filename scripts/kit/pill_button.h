#pragma once
// An image pill: stretched art whose round end caps keep their shape, a cream outlined
// text in a child label named "Label" that shrinks to fit, and on primary pills a paw at
// the left end. Made by UITheme::primary_button, secondary_button and price_button.
//
//   auto pill = UITheme::primary_button("AUTH_START_SUBMIT", 70);
//   pill->get_node<engine::Label>("Label")->text();

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/label.h"

class PillButton : public engine::Button {
public:
    struct Look {
        std::string art_path;    // the pill art
        engine::Color outline;   // of the text
        int height = 80;         // px
        std::string paw_path;    // empty: no paw
        bool busy_room = false;  // the text moves clear of the busy spinner while it turns
    };

    PillButton(std::string_view text, const Look& look);

    engine::Label& label() { return *_label; }
    bool has_paw() const { return _has_paw; }
    // The least width that shows its text at the full font size.
    float width_to_show_text() const;
    // Fits the text into the pill's current width (entering the tree, every resize and,
    // for a pill with busy room, the start and end of the busy state).
    void refit();

protected:
    void enter_tree() override;

private:
    void add_art(const std::string& path);
    void add_paw(const std::string& path);

    engine::Label* _label = nullptr;  // a child: lives as long as the button
    int _height;
    bool _has_paw;
    bool _busy_room;
};
