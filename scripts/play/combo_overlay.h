#pragma once
// The pop-up at the top right that counts the waves of a long cascade: it swings in at the
// third wave of a move, bumps at every further one, shows a "!" from the sixth and fades
// when the move's replay ends.
//
//   view.combo_advanced.connect(&combo, &ComboOverlay::advance);
//   view.combo_ended.connect(&combo, &ComboOverlay::end);   // combo.reset() at a level start

#include <string>

#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/core/ref.h"
#include "engine/core/tween.h"

class ComboOverlay : public engine::Control {
public:
    static constexpr int SHOW_AT = 3;
    static constexpr int BANG_AT = 6;
    static constexpr float REST_DEG = 5.0f;
    static constexpr float ENTRANCE_FROM_DEG = -38.0f;
    static constexpr engine::Vec2 SIZE{160, 90};
    static constexpr float TOP_Y = 152.0f;
    static constexpr float RIGHT_MARGIN = 20.0f;
    static constexpr double FADE_TIME = 0.3;

    ComboOverlay();

    void advance(int combo);
    void end();
    void reset();
    std::string current_text() const;
    bool is_active() const { return _active; }
    static bool should_show(int n) { return n >= SHOW_AT; }
    static bool has_bang(int n) { return n >= BANG_AT; }

protected:
    void enter_tree() override;

private:
    engine::Tween& restart_animation();
    void play_entrance();
    void play_bump();
    void play_fade();
    void set_degrees(float degrees);
    void set_uniform_scale(float s) { set_scale({s, s}); }
    void set_opacity(float a) { set_modulate({1, 1, 1, a}); }

    engine::Ref<engine::Label> _number;
    engine::Ref<engine::Label> _bang;
    bool _active = false;
    engine::Ref<engine::Tween> _anim;
};
