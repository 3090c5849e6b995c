#pragma once
// A tray image hung on a rope from the top of its parent that swings when tapped or when
// its counter changes. The base of the HUD's score, step and goal trays: a subclass calls
// setup() when it enters the tree, then shows its figures through _set_counter.
//
//   tray.setup(path, 104, 104, HangingTray::Placement::TOP_LEFT, 20);   // in ready()
//   tray.swing(HangingTray::deg(9));                                    // ignored mid-swing
//   engine::Vec2 target = tray.tray_center();                           // where flyers land

#include <numbers>
#include <string>
#include <string_view>

#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/core/ref.h"
#include "engine/ui/texture_rect.h"
#include "scripts/kit/ui_theme.h"

class HangingTray : public engine::Control {
public:
    enum class Placement { TOP_RIGHT = 0, TOP_CENTER = 1, TOP_LEFT = 2 };

    static constexpr float ROPE_LEN = 40.0f;      // px, default rope length
    static constexpr float ROPE_WIDTH = 3.0f;     // px
    static constexpr float ROPE_OVERLAP = 16.0f;  // px the rope runs on into the tray image
    static constexpr double SWING_TIME = 0.9;     // s, one swing
    static constexpr float SWING_OMEGA = 2 * std::numbers::pi_v<float> * 2.5f;  // rad/s
    static constexpr float SWING_DECAY = 5.0f;                                  // 1/s
    static constexpr float AMP_CLICK_DEG = 18.0f;
    static constexpr float AMP_AUTO_DEG = 9.0f;
    static constexpr float BOUNCE_PX = 6.0f;
    static constexpr float BOUNCE_OMEGA = 2 * std::numbers::pi_v<float> * 4.0f;  // rad/s
    static constexpr float BOUNCE_DECAY = 9.0f;                                  // 1/s

    HangingTray();
    ~HangingTray() override;

    static constexpr float deg(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }
    // The swing's rotation (radians) t seconds into a swing of amplitude amp (radians).
    static float swing_angle(float amp, float t);
    // How far (px) the tray is lifted above its rest t seconds into a swing.
    static float bounce_lift(float t);

    // Places the tray and its image; the rope is rope_len plus the safe-area top inset.
    void setup(const std::string& texture_path, float tray_w, float tray_h, Placement placement, float margin,
               float rope_len = ROPE_LEN, engine::Color rope_color = UITheme::TEXT_BROWN);
    // A damped swing of amp radians after delay seconds; ignored while one runs or waits.
    void swing(float amp, double delay = 0.0);
    // The global centre of the tray image.
    engine::Vec2 tray_center() const;
    bool is_swinging() const { return _swinging; }
    // The last counter value shown, -1 before any.
    int get_value() const { return _value; }
    // The rope as hung: the given length plus the safe-area top inset, px.
    float rope_len() const { return _rope_len; }
    // The tray image, null before setup.
    engine::TextureRect* tray_image() const { return _image.get(); }

    void draw(engine::Canvas& canvas) override;

protected:
    // A title over a value, centred on the tray image; returns the value label.
    engine::Label& _build_value_column(std::string_view title);
    // Shows n in the value label; swings when n passes the last shown value in the given
    // direction (rising, or falling when swing_when_rising is false).
    void _set_counter(int n, bool swing_when_rising);

private:
    class TrayImage;

    void _place(Placement placement, float margin, engine::Vec2 extent);
    void _swing_step(float amp, float t);
    void _settle();

    engine::Ref<engine::TextureRect> _image;
    engine::Ref<engine::Label> _counter;
    float _tray_w = 0;
    float _rope_len = ROPE_LEN;
    engine::Color _rope_color = UITheme::TEXT_BROWN;
    bool _swinging = false;
    float _rest_y = 0;
    int _value = -1;
};
