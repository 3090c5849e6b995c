#pragma once
// Guards the deletion of a server account: the confirm pill works only once the player has
// typed "DELETE" exactly. The popup only asks; its owner sends the deletion on `confirmed`
// and drives `set_loading` and `show_error`, and frees the popup on `closed`.
//
//   auto& popup = add_child(std::make_unique<DeleteAccountPopup>());
//   popup.confirmed.connect(this, [this] { start_deletion(); });   // set_loading(true) ...

#include <string>

#include "engine/ui/line_edit.h"
#include "scripts/kit/base_popup.h"

class DeleteAccountPopup : public BasePopup {
public:
    static constexpr const char* CONFIRM_PHRASE = "DELETE";
    static constexpr float FIELD_H = 80;           // px
    static constexpr float DISABLED_ALPHA = 0.4f;  // of a confirm pill that cannot be pressed
    static constexpr int FIELD_FONT = 26;          // px
    static constexpr int WARN_FONT = 22;           // px
    static constexpr int PROMPT_FONT = 20;         // px
    static constexpr int ERROR_FONT = 18;          // px

    // True only for exactly CONFIRM_PHRASE: case counts and nothing is trimmed.
    static bool confirm_ok(const std::string& text);

    engine::Signal<> confirmed;

    // The owner's request is in flight (true) or over (false).
    void set_loading(bool loading);
    bool is_loading() const { return _loading; }
    // Shows the deletion's failure under the field.
    void show_error();

    // Children, made by the build (nullptr before); they live as long as the popup.
    engine::LineEdit* confirm_field = nullptr;
    engine::Button* confirm_button = nullptr;
    engine::Button* cancel_button = nullptr;
    engine::Label* error_label = nullptr;

protected:
    std::string _popup_title() const override;
    void _populate() override;

private:
    engine::Label& add_text(const char* key, const engine::Color& color, int font_size);
    // Enabled exactly when the field holds the phrase; drawn faint while disabled.
    void arm_confirm();

    bool _loading = false;
};
