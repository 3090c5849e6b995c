#pragma once
// A text carved into the wood behind it: brown letters over a light lip, with a carved
// underline; held down, the carving sinks a pixel and the lip goes. No body is drawn.
// Made by UITheme::wood_text_button; the text is translated once, when it is made.

#include <string_view>

#include "engine/ui/button.h"
#include "engine/ui/label.h"

class WoodTextButton : public engine::Button {
public:
    WoodTextButton(std::string_view text_key, int height);

    // The layer that holds the carving; it sinks while the button is held.
    engine::Control& carving() { return *_carving; }

private:
    class Rule;
    engine::Label& add_text(const std::string& text, const engine::Color& color, int size, float dy);
    void set_sunk(bool sunk);

    engine::Control* _carving = nullptr;  // children: live as long as the button
    engine::Label* _lip = nullptr;
};
