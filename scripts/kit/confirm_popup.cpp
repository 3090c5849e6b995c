/*
 * Fills the popup's content box with one message and two pills, and turns their presses into the
 * signals the owner listens to.
 */
#include "scripts/kit/confirm_popup.h"

// Just stores the texts. _populate copies the message and pill texts into the controls it builds,
// so they must be set before that runs.
void ConfirmPopup::configure(std::string title, std::string message, std::string confirm_text,
                             std::string cancel_text) {
    _title = std::move(title);
    _message = std::move(message);
    _confirm_text = std::move(confirm_text);
    _cancel_text = std::move(cancel_text);
}

void ConfirmPopup::_populate() {
    auto& message = content_box->add_child(std::make_unique<engine::Label>(_message));
    message.set_name("Message");
    message.set_auto_translate(false);
    message.set_autowrap(true);
    message.set_horizontal_alignment(engine::Label::HAlign::Center);
    message.set_size_flags_horizontal(SIZE_EXPAND_FILL);
    message.add_theme_font_size_override("font_size", MESSAGE_FONT);

    _confirm = &add_primary(_confirm_text, false);
    // Once only: a second click queued in the same frame, before the owner frees the
    // popup, must not spend twice.
    _confirm->pressed.connect(this, [this] {
        if (_answered) return;
        _answered = true;
        confirmed.emit();
    });
    _cancel = &add_secondary(_cancel_text);
    // Not guarded by _answered: cancelling only reports, and the owner decides when to free the
    // popup.
    _cancel->pressed.connect(this, [this] { closed.emit(); });
}
