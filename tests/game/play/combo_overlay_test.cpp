// The combo pop-up on the fixed clock: when it shows, what it says, its fade and its reset.

#include <cmath>
#include <numbers>

#include "tests/support/kit_fixture.h"
#include "engine/base/translation_server.h"
#include "engine/ui/label.h"
#include "scripts/play/combo_overlay.h"
#include "scripts/locale/locale.h"

namespace {

// The overlay's rotation is in radians, its resting tilt in degrees.
float degrees(float radians) { return radians * 180 / std::numbers::pi_v<float>; }

// Searches depth first by the untranslated `text()`, so it finds the word whatever language is
// shown.
const engine::Label* find_word(const engine::Node& node) {
    if (auto* label = dynamic_cast<const engine::Label*>(&node); label && label->text() == "COMBO") return label;
    for (const auto& child : node.children())
        if (const engine::Label* found = find_word(*child)) return found;
    return nullptr;
}

class ComboOverlayTest : public kit_test::KitTest {
protected:
    ComboOverlay& show() { return add(std::make_unique<ComboOverlay>()); }
};

// One overlay takes all the waves in turn. Waves 1 and 2 leave it hidden with an empty text, the
// number appears from 3, and the exclamation mark from 6.
TEST_F(ComboOverlayTest, CountsTheWavesFromTheThirdOn) {
    ComboOverlay& combo = show();
    struct Case {
        int wave;
        bool visible;
        const char* text;
    } cases[] = {{1, false, ""}, {2, false, ""}, {3, true, "3"}, {5, true, "5"}, {6, true, "6!"}, {9, true, "9!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wave);
        combo.advance(c.wave);
        frame();
        EXPECT_EQ(combo.is_visible(), c.visible);
        EXPECT_EQ(combo.is_active(), c.visible);
        EXPECT_EQ(combo.current_text(), c.text);
    }
    EXPECT_FALSE(ComboOverlay::should_show(2));
    EXPECT_TRUE(ComboOverlay::should_show(3));
    EXPECT_FALSE(ComboOverlay::has_bang(5));
    EXPECT_TRUE(ComboOverlay::has_bang(6));
}

TEST_F(ComboOverlayTest, HangsAtTheTopRightAndSettlesAtItsRestingTilt) {
    ComboOverlay& combo = show();
    combo.advance(3);
    frame();
    // The tolerance takes any alpha from 0.15 up, so this only asks that the fade has begun to
    // show after one frame.
    EXPECT_NEAR(combo.modulate().a, 0.6f, 0.45f) << "fading in";
    // One second, enough for the entrance to finish; the values after it are the resting ones.
    frame(60);
    EXPECT_NEAR(degrees(combo.rotation()), ComboOverlay::REST_DEG, 1e-3f);
    EXPECT_NEAR(combo.scale().x, 1, 1e-3f);
    EXPECT_NEAR(combo.modulate().a, 1, 1e-3f);
    EXPECT_NEAR(combo.position().y, ComboOverlay::TOP_Y, 1e-3f);
    EXPECT_NEAR(combo.pivot_offset().x, ComboOverlay::SIZE.x, 1e-3f) << "turns about its top-right corner";
    // The canvas is 540 wide. The position is that of the unturned box, so the tilt doesn't shift
    // this edge.
    EXPECT_NEAR(combo.position().x + ComboOverlay::SIZE.x, 540 - ComboOverlay::RIGHT_MARGIN, 1);
    combo.advance(4);
    // The scale had settled at 1, so a larger one after three frames can only come from the new
    // wave.
    frame(3);
    EXPECT_GT(combo.scale().x, 1.05f) << "bumps at the next wave";
    frame(60);
    EXPECT_NEAR(degrees(combo.rotation()), ComboOverlay::REST_DEG, 1e-3f);
    EXPECT_NEAR(combo.scale().x, 1, 1e-3f);
}

// `end` makes the overlay inactive at once, but it stays visible until the fade has run out. The
// two states therefore differ during the fade.
TEST_F(ComboOverlayTest, EndFadesItOutAndANewChainShowsItAgain) {
    ComboOverlay& combo = show();
    combo.end();
    EXPECT_FALSE(combo.is_visible()) << "end while hidden does nothing";
    combo.advance(3);
    frame(30);
    combo.end();
    EXPECT_FALSE(combo.is_active());
    // Stops about three frames short of the fade's end, where it is nearly transparent but still
    // visible; the five frames after that carry it past the end.
    frame(int(ComboOverlay::FADE_TIME * 60) - 3);
    EXPECT_TRUE(combo.is_visible());
    EXPECT_LT(combo.modulate().a, 0.2f);
    frame(5);
    EXPECT_FALSE(combo.is_visible()) << "gone within the fade";
    // The finished fade must not linger: a new chain has to bring the alpha back to 1.
    combo.advance(4);
    frame(60);
    EXPECT_TRUE(combo.is_visible());
    EXPECT_NEAR(combo.modulate().a, 1, 1e-3f);
    EXPECT_EQ(combo.current_text(), "4");
}

// Unlike `end`, `reset` hides without a fade. It is called four frames into the entrance, while
// scale, tilt and alpha are still moving, and must both stop that and put them at rest.
TEST_F(ComboOverlayTest, ResetHidesItAtRestWhateverItWasDoing) {
    ComboOverlay& combo = show();
    combo.advance(7);
    frame(4);
    combo.reset();
    EXPECT_FALSE(combo.is_active());
    EXPECT_FALSE(combo.is_visible());
    // An animation left running would show itself within this second, by making the overlay
    // visible or moving its values.
    frame(60);
    EXPECT_FALSE(combo.is_visible()) << "no animation brings it back";
    EXPECT_NEAR(combo.scale().x, 1, 1e-6f);
    EXPECT_NEAR(degrees(combo.rotation()), ComboOverlay::REST_DEG, 1e-4f);
    EXPECT_NEAR(combo.modulate().a, 1, 1e-6f);
}

// Without a tree no clock drives the animations, so `end` has to hide the overlay directly instead
// of waiting for a fade.
TEST(ComboOverlayOutside, OutsideTheTreeItShowsAndHidesAtOnce) {
    ComboOverlay combo;
    combo.advance(3);
    EXPECT_TRUE(combo.is_visible());
    EXPECT_EQ(combo.current_text(), "3");
    combo.end();
    EXPECT_FALSE(combo.is_visible());
}

TEST_F(ComboOverlayTest, TheWordIsShownInThePlayersLanguage) {
    Locale::install();
    engine::TranslationServer::set_language("ja");
    ComboOverlay& combo = show();
    combo.advance(3);
    frame(30);
    const engine::Label* word = find_word(combo);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->shown_text(), "\u30b3\u30f3\u30dc");
    shoot_as("flyers_combo_ja", {540, 300});
    // Switching back restores the process-wide language for later tests, and also shows that the
    // label translates when it is read: the word changes with no new `advance`.
    engine::TranslationServer::set_language("en");
    EXPECT_EQ(word->shown_text(), "COMBO");
}

}  // namespace
