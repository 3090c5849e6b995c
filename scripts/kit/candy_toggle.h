#pragma once
// The on/off switch of the settings popup and the test panel: a rounded track, coral when
// on, with a white thumb that slides to its end. A left-button press or a finger toggles
// it (once per frame, so a tap reported twice counts once) and emits `toggled`; set_on
// changes the state silently (for showing a stored setting).
//
//   auto& music = row.add_child(std::make_unique<CandyToggle>());
//   music.set_on(settings.music_on);
//   music.toggled.connect(this, [this](bool on) { ... });

#include <cstdint>

#include "engine/ui/control.h"
#include "engine/ui/panel.h"
#include "engine/core/tween.h"

class CandyToggle : public engine::Control {
public:
    static constexpr float TRACK_W = 56.0f;  // px
    static constexpr float TRACK_H = 32.0f;  // px
    static constexpr float PAD = 3.0f;       // px between thumb and track edge
    static constexpr double ANIM = 0.16;     // seconds of the thumb's slide

    CandyToggle();

    // Sets the state and puts the thumb in place at once; emits nothing.
    void set_on(bool on);
    // Flips the state, slides the thumb and emits `toggled` with the new state.
    void toggle();
    bool is_on() const { return _on; }
    engine::Signal<bool> toggled;

    // The parts, made when the toggle enters the tree; nullptr before.
    engine::Panel* track() const { return _track; }
    engine::Panel* thumb() const { return _thumb; }
    // The thumb's x for the current state.
    float thumb_x() const;

    engine::Vec2 get_minimum_size() const override { return {TRACK_W, TRACK_H}; }

protected:
    void enter_tree() override;
    void handle_input(const engine::InputEvent& event) override;

private:
    void restyle_track();

    bool _on = false;
    engine::Panel* _track = nullptr;  // children: live as long as the toggle
    engine::Panel* _thumb = nullptr;
    engine::Ref<engine::Tween> _slide;
    int64_t _toggled_frame = -2;  // the frame whose press toggled last
};
