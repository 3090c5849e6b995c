#pragma once
// One goal of the round at the top centre: the goal's icon and how many are still to go.
// It swings, a moment after a goal item lands, when the progress rises.
//
//   tray.set_icon(assets.cat_textures[color]);
//   tray.set_center_offset(-64);              // beside a second goal tray
//   tray.set_goal(progress, target);          // shows max(target - progress, 0)

#include "engine/render/texture.h"
#include "scripts/play/hanging_tray.h"

class GoalTray : public HangingTray {
public:
    static constexpr float TRAY = 110;      // px, square tray image
    static constexpr float ICON_SIZE = 48;  // px
    static constexpr int NUM_FONT = 24;
    static constexpr int NUM_OUTLINE = 12;
    static constexpr engine::Vec2 ICON_NUDGE = {-5, -6};  // px, icon off the image's centre
    // The count sits on the rim at the bottom right, clear of the icon.
    static constexpr float NUM_MARGIN_X = 6;  // px, count's right edge inside the image
    static constexpr float NUM_MARGIN_Y = 4;  // px, count's bottom inside the image
    static constexpr float AMP_GOAL_DEG = 12;
    static constexpr double SWING_LAG = 0.12;   // s, from the landing to the swing
    static constexpr float GOAL_ROPE_LEN = 56;  // px
    static constexpr const char* TEXTURE_PATH = "assets/ui/goal_tray.png";

    // Places the tray dx px right of the parent's centre.
    void set_center_offset(float dx);
    float center_offset() const { return _center_dx; }
    void set_icon(engine::TextureRef texture);
    const engine::TextureRef& icon() const;
    void set_goal(int progress, int target);
    // The last progress shown, -1 before any.
    int get_progress() const { return _progress; }
    // What the count label shows.
    std::string count_text() const;

protected:
    void ready() override;

private:
    engine::Ref<engine::TextureRect> _icon;
    engine::Ref<engine::Label> _count;
    int _progress = -1;
    float _center_dx = 0;
};
