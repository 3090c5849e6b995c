/*
 * Builds the typed-confirmation form and keeps its confirm pill in step with the field. A text
 * change leads to `arm_confirm`, which compares the field with the phrase through `confirm_ok`.
 * Pressing a pill only emits a signal; the owner then calls `set_loading` around its request,
 * which locks the field and the cancel pill until the request is over.
 */
#include "scripts/shell/delete_account_popup.h"

#include "engine/base/translation_server.h"

using engine::tr;

bool DeleteAccountPopup::confirm_ok(const std::string& text) { return text == CONFIRM_PHRASE; }

std::string DeleteAccountPopup::_popup_title() const { return tr("DELETE_ACCOUNT_TITLE"); }

engine::Label& DeleteAccountPopup::add_text(const char* key, const engine::Color& color, int font_size) {
    auto& label = content_box->add_child(std::make_unique<engine::Label>(key));
    label.set_autowrap(true);
    label.set_horizontal_alignment(engine::Label::HAlign::Center);
    label.set_size_flags_horizontal(SIZE_EXPAND_FILL);
    label.add_theme_color_override("font_color", color);
    label.add_theme_font_size_override("font_size", font_size);
    return label;
}

void DeleteAccountPopup::_populate() {
    add_text("DELETE_ACCOUNT_WARN", UITheme::TEXT_BROWN, WARN_FONT).set_name("Warning");
    add_text("DELETE_ACCOUNT_PROMPT", UITheme::TEXT_SECONDARY, PROMPT_FONT).set_name("Prompt");

    auto& field = content_box->add_child(std::make_unique<engine::LineEdit>());
    field.set_name("ConfirmField");
    UITheme::style_input_field(field, FIELD_H);
    field.set_size_flags_horizontal(SIZE_EXPAND_FILL);
    field.set_alignment(engine::Label::HAlign::Center);
    field.add_theme_font_size_override("font_size", FIELD_FONT);
    field.set_placeholder("DELETE_ACCOUNT_PLACEHOLDER");
    field.text_changed.connect(this, [this](const std::string&) {
        // While a request is in flight a text change must not touch the pill; `set_loading(false)`
        // reads the field again.
        if (!_loading) arm_confirm();
    });
    confirm_field = &field;

    error_label = &add_text("DELETE_ACCOUNT_ERROR", UITheme::PINK, ERROR_FONT);
    error_label->set_name("Error");
    error_label->set_visible(false);

    confirm_button = &add_primary("DELETE_ACCOUNT_CONFIRM", false);
    confirm_button->pressed.connect(this, [this] { confirmed.emit(); });
    cancel_button = &add_secondary("DELETE_ACCOUNT_CANCEL");
    cancel_button->pressed.connect(this, [this] { closed.emit(); });
    // Comes last because it reads the field and changes the pill, so both pointers must be set.
    arm_confirm();
}

void DeleteAccountPopup::arm_confirm() {
    bool armed = confirm_ok(confirm_field->text());
    confirm_button->set_disabled(!armed);
    // Only the alpha changes; the pill's colour is kept.
    engine::Color tint = confirm_button->modulate();
    tint.a = armed ? 1.0f : DISABLED_ALPHA;
    confirm_button->set_modulate(tint);
}

void DeleteAccountPopup::set_loading(bool loading) {
    // A repeated value must not start or end the busy state twice, and before the build the
    // children are still null.
    if (loading == _loading || !is_built()) return;
    _loading = loading;
    confirm_field->set_editable(!loading);
    cancel_button->set_disabled(loading);
    if (loading) {
        UITheme::begin_busy(confirm_button);
        return;
    }
    UITheme::end_busy(confirm_button);
    // The text decides again whether the pill can be pressed, so the end of a request alone never
    // enables it.
    arm_confirm();
}

void DeleteAccountPopup::show_error() {
    if (error_label) error_label->set_visible(true);
}
