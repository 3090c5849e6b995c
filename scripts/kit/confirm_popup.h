#pragma once
// A question with two answers: a title, one message, a confirm pill and a cancel pill.
// Configure it before adding it; it never closes itself: the owner frees it on `closed`
// (cancel, close button) and in its handler of `confirmed`, which is emitted once at most.
//
//   auto popup = std::make_unique<ConfirmPopup>();
//   popup->configure(tr("REROLL_TITLE"), tr("REROLL_CONFIRM"), tr("REROLL_CONFIRM_YES"), tr("COMMON_LATER"));
//   auto& shown = add_child(std::move(popup));
//   shown.confirmed.connect(this, [this] { ...; });

#include "scripts/kit/base_popup.h"

class ConfirmPopup : public BasePopup {
public:
    static constexpr int MESSAGE_FONT = 26;  // px

    // The four texts, already translated.
    void configure(std::string title, std::string message, std::string confirm_text, std::string cancel_text);

    engine::Signal<> confirmed;

    // The two pills; nullptr before the popup is built.
    engine::Button* confirm_button() const { return _confirm; }
    engine::Button* cancel_button() const { return _cancel; }

protected:
    std::string _popup_title() const override { return _title; }
    void _populate() override;

private:
    std::string _title, _message, _confirm_text, _cancel_text;
    engine::Button* _confirm = nullptr;  // children: live as long as the popup
    engine::Button* _cancel = nullptr;
    bool _answered = false;  // `confirmed` was emitted
};
