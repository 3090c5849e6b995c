/*
 * Builds a switch from two child panels and turns presses into state changes. enter_tree makes
 * both panels once; before that, set_on and toggle change _on and their null checks skip the
 * drawing. handle_input narrows pointer events down to one press per frame and calls toggle, which
 * flips _on, recolours the track, moves the thumb and emits last. set_on and toggle share _slide:
 * each kills the running tween before placing the thumb, or the old slide would go on moving it.
 */
#include "scripts/kit/candy_toggle.h"

#include "engine/core/scene_tree.h"
#include "scripts/kit/ui_theme.h"

namespace {
constexpr float THUMB = CandyToggle::TRACK_H - 2 * CandyToggle::PAD;  // px, the thumb's side
}

CandyToggle::CandyToggle() { set_mouse_filter(MouseFilter::Stop); }

// With a 56 px track, a 3 px pad and a 26 px thumb, on gives 56 - 3 - 26 = 27 and off gives 3.
float CandyToggle::thumb_x() const { return _on ? TRACK_W - PAD - THUMB : PAD; }

void CandyToggle::enter_tree() {
    if (_track) return;
    auto& track = add_child(std::make_unique<engine::Panel>());
    track.set_name("Track");
    track.set_anchors_preset(Preset::FullRect);
    track.set_mouse_filter(MouseFilter::Ignore);
    // Set before restyle_track, which returns early while _track is null.
    _track = &track;
    restyle_track();

    auto& thumb = add_child(std::make_unique<engine::Panel>());
    thumb.set_name("Thumb");
    thumb.set_mouse_filter(MouseFilter::Ignore);
    thumb.add_theme_stylebox_override("panel", engine::StyleBoxFlat{.bg_color = {1, 1, 1, 1},
                                                                    .corner_radius = engine::Corners::all(THUMB / 2),
                                                                    .shadow_color = {0, 0, 0, 0.28f},
                                                                    .shadow_size = 3,
                                                                    .shadow_offset = {0, 2}});
    thumb.set_position({thumb_x(), PAD});
    thumb.set_size({THUMB, THUMB});
    _thumb = &thumb;
}

void CandyToggle::restyle_track() {
    if (!_track) return;
    _track->add_theme_stylebox_override("panel",
                                        engine::StyleBoxFlat{.bg_color = _on ? UITheme::CORAL : UITheme::TRACK_OFF,
                                                             .corner_radius = engine::Corners::all(TRACK_H / 2)});
}

void CandyToggle::set_on(bool on) {
    _on = on;
    restyle_track();
    if (_slide) _slide->kill();
    if (_thumb) _thumb->set_position({thumb_x(), PAD});
}

void CandyToggle::toggle() {
    _on = !_on;
    restyle_track();
    if (_slide) _slide->kill();
    if (_thumb && is_inside_tree()) {
        // Starts from where the thumb is now, so a press in the middle of a slide turns it round
        // without a jump.
        _slide = engine::Ref<engine::Tween>{
            &create_tween().tween_property(*_thumb, &engine::CanvasItem::set_position, _thumb->position(),
                                           engine::Vec2{thumb_x(), PAD}, ANIM, engine::Ease::OutCubic)};
    } else if (_thumb) {
        _thumb->set_position({thumb_x(), PAD});
    }
    toggled.emit(_on);
}

void CandyToggle::handle_input(const engine::InputEvent& event) {
    auto* pointer = std::get_if<engine::PointerEvent>(&event);
    if (!pointer || pointer->type != engine::PointerEvent::Type::Press) return;
    bool left_mouse = pointer->pointer == 0 && pointer->button == 1;
    bool finger = pointer->pointer > 0;
    if (!left_mouse && !finger) return;
    // One tap that a platform reports both as a touch and as a mouse press toggles once.
    int64_t frame = tree() ? tree()->frame_count() : -1;
    // Without a tree the frame is -1, which differs from the initial -2, so a first press still
    // counts there.
    if (frame == _toggled_frame) return;
    _toggled_frame = frame;
    toggle();
}
