/*
 * Turns a button busy and back, with the spinner child itself as the state: its presence means
 * busy, and it carries the tints to restore. attach saves each tint before dimming it, and detach
 * undoes that from the spinner's own record before freeing it.
 */
#include "scripts/kit/busy_spinner.h"

#include <algorithm>

#include "scripts/kit/pill_button.h"
#include "scripts/kit/ui_theme.h"

namespace {
constexpr float SPINNER_FRAC = 0.55f;  // of the button's height
constexpr float FALLBACK_H = 40;       // px, for a button without any height yet
constexpr float TEXT_GAP = 2;          // px between the spinner and a text beside it
}  // namespace

BusySpinner* BusySpinner::of(const engine::BaseButton& button) { return button.get_node<BusySpinner>(NAME); }

// The spinner, its margin to the right edge and the text gap: a height of 60 gives 33 + 13.5 + 2 =
// 48.5 px.
float BusySpinner::room(float height) {
    const float s = SPINNER_FRAC * height;
    return s + (height - s) / 2 + TEXT_GAP;
}

bool BusySpinner::attach(engine::BaseButton& button) {
    if (of(button)) return false;
    button.set_disabled(true);
    auto spinner = std::make_unique<BusySpinner>();
    spinner->set_name(NAME);
    spinner->_button_tint = button.self_modulate();
    button.set_self_modulate(button.self_modulate() * UITheme::BUSY_DIM);
    // Runs before the spinner is added, so the spinner is not dimmed. Hidden children are left out
    // and keep their tint.
    for (const auto& child : button.children()) {
        auto* item = dynamic_cast<engine::Control*>(child.get());
        if (!item || !item->is_visible()) continue;
        spinner->_dimmed.emplace_back(engine::Ref<engine::CanvasItem>{item}, item->self_modulate());
        item->set_self_modulate(item->self_modulate() * UITheme::BUSY_DIM);
    }
    auto& added = button.add_child(std::move(spinner));
    added.place(button);
    if (auto* pill = dynamic_cast<PillButton*>(&button)) pill->refit();  // its text moves clear
    button.resized.connect(&added, [&added, ref = engine::Ref<engine::BaseButton>{&button}] {
        if (auto* b = ref.get()) added.place(*b);
    });
    return true;
}

bool BusySpinner::detach(engine::BaseButton& button) {
    BusySpinner* spinner = of(button);
    if (!spinner) return false;
    // Freed now, with its turning and its placement step, so no spinner remains.
    std::unique_ptr<engine::Node> owned = button.remove_child(*spinner);
    // The spinner has left the button but is still held by owned, so its saved tints stay readable
    // until the reset below. A child freed meanwhile has an empty reference and is skipped.
    for (auto& [item, tint] : spinner->_dimmed)
        if (item) item->set_self_modulate(tint);
    button.set_self_modulate(spinner->_button_tint);
    owned.reset();
    if (auto* pill = dynamic_cast<PillButton*>(&button)) pill->refit();
    button.set_disabled(false);
    return true;
}

void BusySpinner::place(const engine::BaseButton& button) {
    float h = button.size().y;
    if (h <= 0) h = button.get_combined_minimum_size().y;
    if (h <= 0) h = FALLBACK_H;
    float s = SPINNER_FRAC * h;
    float pad = (h - s) / 2;
    float w = button.size().x;
    // On a 200 by 60 button x is max(83.5, 153.5) = 153.5, at the right end; at 40 by 60 it is
    // max(3.5, -6.5) = 3.5, centred.
    set_position({std::max((w - s) / 2, w - s - pad), (button.size().y - s) / 2});
    set_size({s, s});
}
