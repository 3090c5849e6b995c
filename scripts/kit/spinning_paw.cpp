#include "scripts/kit/spinning_paw.h"

#include <numbers>

#include "scripts/kit/ui_theme.h"

namespace {
constexpr int PAW_TEXTURE_PX = 128;  // px; sharp at the largest spinner on a 2x window
}

SpinningPaw::SpinningPaw() : engine::TextureRect(UITheme::icon_tex(UITheme::BTN_BUSY_PAW_PATH, PAW_TEXTURE_PX)) {
    set_ignore_texture_size(true);
    set_stretch_mode(Stretch::KeepAspectCentered);
    set_mouse_filter(MouseFilter::Ignore);
    resized.connect(this, [this] { set_pivot_offset(size() * 0.5f); });
}

void SpinningPaw::enter_tree() {
    set_pivot_offset(size() * 0.5f);
    if (_spin) return;  // already turning (it pauses while out of the tree)
    _spin = engine::Ref<engine::Tween>{&create_tween()
                                            .tween_method([this](float a) { set_rotation(a); }, 0.0f,
                                                          float(2 * std::numbers::pi), UITheme::BUSY_SPIN_SECS)
                                            .set_loops()};
}
