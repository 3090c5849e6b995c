#pragma once
// The full-screen page shown when the player tries to buy coins in a market without a
// payment channel: the start background, a wood panel with a title, a short explanation
// and a Back button. It covers the viewport and stops every tap beneath it.
//
//   OrderFailedScreen::present(*this);   // one page per parent; frees itself on Back

#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/core/signal.h"
#include "engine/render/texture.h"

class OrderFailedScreen : public engine::Control {
public:
    static constexpr float PANEL_W = 480;
    static constexpr int TITLE_FONT = 34;
    static constexpr int BODY_FONT = 18;
    static constexpr const char* BG_PATH = "assets/start_bg.png";

    engine::Label* title_label = nullptr;
    engine::Label* body_label = nullptr;
    engine::Button* back_button = nullptr;

    engine::Signal<> closed;  // Back was pressed

    // The page among the parent's direct children, or a new one added to it that frees
    // itself when closed. A parent never shows two.
    static OrderFailedScreen& present(engine::Node& parent);

    OrderFailedScreen();
    void draw(engine::Canvas& canvas) override;

protected:
    void enter_tree() override;

private:
    void fit_viewport();
    void build_content();

    engine::TextureRef _background;
};
