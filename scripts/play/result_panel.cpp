/*
 * Lays out the end-of-round card from a Config copied before build: title, then the fish row or
 * the paid continue, then the pill to go on. _populate picks the parts, and the add_ methods keep
 * pointers to the widgets that are needed later. A press on the continue pill leaves as
 * continue_requested; charging for it is up to the listener.
 */
#include "scripts/play/result_panel.h"

#include "engine/base/translation_server.h"
#include "engine/ui/margin_container.h"
#include "scripts/store/account_banner.h"
#include "scripts/kit/ui_theme.h"

namespace {

constexpr int OFFER_OUTLINE = 6;  // px, as the pill's own text

// The offer's texts wear the pill's outlined look.
void style_offer_text(engine::Label& label) {
    label.add_theme_color_override("font_outline_color", UITheme::GREEN_DARK);
    label.add_theme_constant_override("outline_size", OFFER_OUTLINE);
}

// Shared by add_continue and retranslate, so the offer reads the same whether just built or
// translated again.
std::string continue_moves_text(int moves) { return engine::fill(engine::tr("CONTINUE_MOVES_LABEL"), {moves}); }

}  // namespace

ResultPanel::ResultPanel() { set_name("ResultPanel"); }

void ResultPanel::configure(const Config& config) {
    _config = config;
    // Cleared for a win here, so _populate and shows_continue() can test this one flag without
    // looking at won.
    _config.show_continue = config.show_continue && !config.won;
}

void ResultPanel::_populate() {
    add_title();
    if (_config.won) add_fish_row();
    if (_config.show_continue) add_continue();
    add_action(_config.won ? "RESULT_NEXT" : "RESULT_RETRY");
}

// Without a continue, or before build, the label is null and nothing happens. The price beside it
// is a bare number and needs no translation.
void ResultPanel::retranslate() {
    if (_continue_moves_label) _continue_moves_label->set_text(continue_moves_text(_config.continue_moves));
}

void ResultPanel::add_title() {
    auto& row = add_centered_row(*content_box, TITLE_SEPARATION);
    row.set_name("TitleRow");
    const bool won = _config.won;
    row.add_child(UITheme::icon(won ? UITheme::ICON_STAR : UITheme::ICON_PAW, TITLE_ICON));
    // The title is given its key, not a translated text, which is why retranslate can leave it
    // alone.
    add_text(row, won ? "RESULT_WIN" : "RESULT_LOSE", TITLE_FONT, won ? UITheme::GOLD_DARK : UITheme::CORAL)
        .set_name("Title");
}

void ResultPanel::add_fish_row() {
    auto& row = add_centered_row(*content_box, FISH_SEPARATION);
    row.set_name("FishRow");
    row.add_child(UITheme::icon(AccountBanner::FISH_PLATE_PATH, FISH_ICON));
    // Starts at the total before the round: with fish_before 1200 and fish_gained 50 the row opens
    // at 1200, and the 50 are left for the win burst to count up.
    _fish_count = &add_text(row, UITheme::group_thousands(_config.fish_before), FISH_FONT, UITheme::GOLD_DARK, true);
    _fish_count->set_name("FishCount");
}

void ResultPanel::add_continue() {
    auto& wrapper = content_box->add_child(std::make_unique<engine::MarginContainer>());
    wrapper.set_mouse_filter(MouseFilter::Ignore);
    wrapper.add_theme_constant_override("margin_top", CONTINUE_TOP);
    // The pill's own text stays empty, because the offer mixes texts with a coin icon and is built
    // as a row of children instead.
    _continue = &wrapper.add_child(UITheme::secondary_button(""));
    _continue->set_name("Continue");
    _continue->set_disabled(!_config.continue_enabled);
    if (!_config.continue_enabled) _continue->set_modulate(CONTINUE_DISABLED_TINT);
    _continue->pressed.connect(this, [this] { continue_requested.emit(); });

    // The offer is drawn over the pill, which keeps the press.
    auto& offer = _continue->add_child(std::make_unique<engine::HBoxContainer>());
    offer.set_name("Offer");
    offer.set_anchors_and_offsets_preset(Preset::FullRect);
    offer.set_alignment(engine::BoxContainer::Alignment::Center);
    offer.set_mouse_filter(MouseFilter::Ignore);
    offer.add_theme_constant_override("separation", CONTINUE_SEPARATION);
    _continue_moves_label =
        &add_text(offer, continue_moves_text(_config.continue_moves), CONTINUE_FONT, UITheme::CREAM, true);
    style_offer_text(*_continue_moves_label);
    offer.add_child(UITheme::icon(UITheme::COIN_PATH, CONTINUE_COIN));
    style_offer_text(add_text(offer, std::to_string(_config.continue_cost), CONTINUE_FONT, UITheme::CREAM, true));
}
