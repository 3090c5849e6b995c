/*
 * Plays a video scaled to cover the view, with a skip hint in the bottom right corner. Entering
 * the tree builds the children, fits them and starts playback; later view size changes only fit
 * them again. The video's end, a press and a failed load all lead to finish, which lets the first
 * of them through.
 */
#include "scripts/play/splash_screen.h"

#include <algorithm>
#include <filesystem>

#include "engine/render/canvas.h"
#include "engine/core/scene_tree.h"
#include "scripts/kit/safe_area.h"

SplashScreen::SplashScreen() {
    set_name("SplashScreen");
    set_mouse_filter(MouseFilter::Stop);
}

void SplashScreen::enter_tree() {
    if (_player) return;  // built once, on the first entry
    tree()->size_changed.connect(this, [this] { fit(); });
    auto& player = add_child(std::make_unique<engine::VideoPlayer>());
    player.set_name("Video");
    player.set_mouse_filter(MouseFilter::Ignore);
    _player = &player;
    add_skip_hint();
    // Needs both children, since fit uses _player and _hint without checking them.
    fit();
    std::error_code missing;
    // A missing or undecodable video must not leave a black screen at the first start.
    if (!std::filesystem::exists(video_path, missing) || !player.load(video_path)) {
        // Deferred because the owner connects to finished after add_child returns; emitting from
        // inside enter_tree would come before that connection.
        call_deferred([this] { finish(); });
        return;
    }
    player.finished.connect(this, [this] { finish(); });
    player.play();
}

void SplashScreen::add_skip_hint() {
    auto& hint = add_child(std::make_unique<engine::Label>(SKIP_TEXT));
    hint.set_name("SkipHint");
    hint.add_theme_color_override("font_color", HINT_COLOR);
    hint.add_theme_font_size_override("font_size", HINT_FONT_SIZE);
    hint.set_anchors_preset(Preset::BottomRight);
    hint.set_grow_horizontal(Grow::Begin);
    hint.set_grow_vertical(Grow::Begin);
    _hint = &hint;
}

void SplashScreen::fit() {
    const engine::Vec2 view = tree()->visible_size();
    set_anchors_preset(Preset::TopLeft);
    set_position({0, 0});
    set_size(view);
    // Cover the screen: the overflow on one axis is cut off evenly.
    const float k = std::max(view.x / VIDEO_SIZE.x, view.y / VIDEO_SIZE.y);
    // A 1080 x 2400 view gives k = max(1, 1.25) = 1.25, so the video becomes 1350 x 2400 and
    // starts at x = -135.
    const engine::Vec2 shown = VIDEO_SIZE * k;
    _player->set_size(shown);
    _player->set_position((view - shown) * 0.5f);
    const float bottom = HINT_MARGIN + SafeArea::bottom(*this);
    // Left equals Right and Top equals Bottom, so the offsets mark a single point; the Begin
    // growth set in add_skip_hint extends the text left and up from it.
    _hint->set_offset(Side::Left, -HINT_MARGIN);
    _hint->set_offset(Side::Right, -HINT_MARGIN);
    _hint->set_offset(Side::Top, -bottom);
    _hint->set_offset(Side::Bottom, -bottom);
}

void SplashScreen::draw(engine::Canvas& canvas) { canvas.draw_rect({{0, 0}, size()}, {0, 0, 0, 1}); }

void SplashScreen::handle_input(const engine::InputEvent& event) {
    const auto* pointer = std::get_if<engine::PointerEvent>(&event);
    if (pointer && pointer->type == engine::PointerEvent::Type::Press) finish();
}

void SplashScreen::finish() {
    if (_done) return;
    // Set before stopping and emitting, so a call that comes back in from either returns at once.
    _done = true;
    if (_player->is_playing()) _player->stop();
    finished.emit();
}
