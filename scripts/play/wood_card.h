#pragma once
// The wood-framed card the play screen centres over the board (the level intro, the round's
// result): the frame, the width rule, a content column and one action pill. Subclasses only
// fill the column. The owner adds the card to its parent first, then builds it, since the
// width follows the viewport.
//
//   auto& card = overlay.add_child(std::make_unique<IntroCard>());
//   card.configure(...);                 // the subclass's texts, before build
//   card.build();
//   card.dismissed.connect(this, [this] { start_round(); });
//
// A card draws no backdrop: it takes presses over its own rectangle only. A popup opened
// over it hides it until the popup closes.

#include <string_view>

#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/core/signal.h"

class WoodCard : public engine::PanelContainer {
public:
    static constexpr float MIN_W = 420.0f;         // px, the narrowest card
    static constexpr float MAX_W = 500.0f;         // px, the widest card
    static constexpr float WIDTH_FRAC = 0.92f;     // of the viewport width, between those bounds
    static constexpr int CONTENT_SEPARATION = 16;  // px between the column's rows
    static constexpr int ACTION_TOP = 16;          // px above the action pill
    static constexpr float MIN_FONT_FRAC = 0.6f;   // of a text's size, the least it shrinks to

    WoodCard();

    // The action button was pressed.
    engine::Signal<> dismissed;

    // The card's content column, made by build; nullptr before.
    engine::VBoxContainer* content_box = nullptr;

    // Centres the card in its parent, puts on the frame, sizes it for the viewport, makes the
    // column and fills it. Once only; logs and does nothing outside the tree.
    void build();
    bool is_built() const { return content_box != nullptr; }
    // A primary pill with the paw showing text, appended to the column below a top margin;
    // its press emits `dismissed`.
    engine::Button& add_action(std::string_view text);

    // The card's width for a viewport that wide.
    static float width_for(float viewport_w);

protected:
    // Fills content_box; run once at the end of build.
    virtual void _populate() {}

    // A bold label of the given size and colour appended to parent. A translation key shows
    // in the current language; translated is false for texts that come translated already.
    static engine::Label& add_text(engine::Container& parent, std::string_view text, int size,
                                   const engine::Color& color, bool translated = false);
    // A row appended to parent, centred in it, with the given separation.
    static engine::HBoxContainer& add_centered_row(engine::Container& parent, int separation);
    // The width a line of the column asks for: a row's shown items with their separations.
    static float line_width(const engine::Control& line);
    // The width inside the frame that every line must fit; from build on.
    float content_room() const;

private:
    // Shrinks each line of the column (a label, or a row's labels together) until it fits
    // `room`, so the card keeps its width, and its margin to the screen, in every language.
    void fit_content(float room);
};
