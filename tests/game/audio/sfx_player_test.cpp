// The sound player on a bare tree driven by hand: pitches, pop pacing, gates, the voice
// pool, and the click every new button gets.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/ui/button.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/texture_button.h"
#include "scripts/audio/sfx_player.h"
#include "scripts/rules/specials.h"

namespace {

// Exercises SfxPlayer's pool of voices, its queue of clear pops and its automatic button clicks.
// Most play calls take a voice at once, while clear_cat only queues a pop that a later tree update
// releases. combo_step(1) marks a new move and resets the pop and score counters that set the
// pitches. The fixture counts voices by the stream they play, and its button helpers send real
// pointer events through the tree.
class SfxTest : public ::testing::Test {
protected:
    engine::SceneTree tree;
    SfxPlayer& sfx = tree.root().add_child(std::make_unique<SfxPlayer>());

    // How many voices are playing `key`.
    int sounding(const std::string& key) const {
        // A stopped voice may still hold its last stream, so both the playing state and the stream
        // must match.
        int n = 0;
        for (int i = 0; i < SfxPlayer::VOICES; ++i)
            if (sfx.voice(i).is_playing() && sfx.voice(i).stream() == sfx.sound(key)) ++n;
        return n;
    }
    int voices_playing() const {
        int n = 0;
        for (int i = 0; i < SfxPlayer::VOICES; ++i) n += sfx.voice(i).is_playing();
        return n;
    }
    // Presses and releases at the control's centre, so the control needs its position and size
    // before this is called.
    void click_on(engine::Control& c) {
        engine::Vec2 at = c.global_rect().center();
        tree.input(engine::PointerEvent{.type = engine::PointerEvent::Type::Press, .position = at});
        tree.input(engine::PointerEvent{.type = engine::PointerEvent::Type::Release, .position = at});
    }
    // The parent owns the button and the returned reference is only borrowed. The explicit size
    // gives click_on a centre to hit, at (160, 130) when the parent sits at the origin.
    engine::Button& add_button(engine::Node& parent) {
        auto& b = parent.add_child(std::make_unique<engine::Button>("OK"));
        b.set_position({100, 100});
        b.set_size({120, 60});
        tree.update(1.0 / 60);
        return b;
    }
};

}  // namespace

TEST(SfxPitch, ClearAndScorePitchesClimbToTheirCaps) {
    EXPECT_DOUBLE_EQ(SfxPlayer::clear_pitch(0), 1.0);
    EXPECT_DOUBLE_EQ(SfxPlayer::clear_pitch(-3), 1.0);
    // Each clear index raises the pitch by one semitone, a factor of about 1.059, up to index 14,
    // where the factor is about 2.245.
    EXPECT_NEAR(SfxPlayer::clear_pitch(1), std::pow(2.0, 1.0 / 12), 1e-12);
    EXPECT_NEAR(SfxPlayer::clear_pitch(14), std::pow(2.0, 14.0 / 12), 1e-12);
    EXPECT_DOUBLE_EQ(SfxPlayer::clear_pitch(64), SfxPlayer::clear_pitch(14));
    for (int i = 1; i <= 14; ++i) EXPECT_GT(SfxPlayer::clear_pitch(i), SfxPlayer::clear_pitch(i - 1)) << i;

    EXPECT_DOUBLE_EQ(SfxPlayer::score_pitch(0), 1.0);
    EXPECT_DOUBLE_EQ(SfxPlayer::score_pitch(-1), 1.0);
    // Score notes climb two semitones at a time, so the cap at index 8 is 16 semitones, a factor
    // of about 2.52.
    EXPECT_NEAR(SfxPlayer::score_pitch(1), std::pow(2.0, 2.0 / 12), 1e-12);
    EXPECT_NEAR(SfxPlayer::score_pitch(8), std::pow(2.0, 16.0 / 12), 1e-12);
    EXPECT_DOUBLE_EQ(SfxPlayer::score_pitch(13), SfxPlayer::score_pitch(8));
    for (int i = 1; i <= 8; ++i) EXPECT_GT(SfxPlayer::score_pitch(i), SfxPlayer::score_pitch(i - 1)) << i;
}

TEST_F(SfxTest, EveryKeyLoaded) {
    for (const auto& [key, path] : SfxPlayer::PATHS) EXPECT_TRUE(sfx.sound(key)) << key;
}

TEST_F(SfxTest, PopsAreReleasedOneAFramePopGapApartAtRisingPitch) {
    sfx.combo_step(1);
    for (int i = 0; i < 3; ++i) sfx.clear_cat();
    EXPECT_EQ(sfx.pending(), 3);
    // Queued pops make no sound until the tree is updated.
    EXPECT_EQ(sounding("clear"), 0);
    struct Step {
        double frame;
        int released;  // clear index after the frame
    } steps[] = {{0.045, 1}, {0.018, 1}, {0.045, 2}, {0.045, 3}, {0.045, 3}};
    // The first frame releases a pop at once. The next adds only 0.018 s, too little for the gap,
    // so the count stays at 1. The following two frames release one pop each, and the fifth finds
    // the queue empty.
    for (const Step& s : steps) {
        tree.update(s.frame);
        EXPECT_EQ(sfx.clear_index(), s.released);
        EXPECT_EQ(sfx.pending(), 3 - s.released);
    }
    EXPECT_EQ(sounding("clear"), 3);
    // Voices are taken in order from 0, so voice i holds the pop with clear index i.
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(sfx.voice(i).pitch_scale(), float(SfxPlayer::clear_pitch(i))) << i;
}

TEST_F(SfxTest, AMoveReleasesAtMostSixteenPopsAndANewMoveDropsTheQueue) {
    sfx.combo_step(1);
    for (int i = 0; i < 30; ++i) sfx.clear_cat();
    // Released and queued pops share one limit of 16, so 14 of the 30 requests are dropped.
    EXPECT_EQ(sfx.clear_index() + sfx.pending(), SfxPlayer::MAX_POPS_PER_MOVE);
    for (int i = 0; i < 10; ++i) tree.update(0.05);
    for (int i = 0; i < 30; ++i) sfx.clear_cat();
    // Ten frames released ten pops and left six waiting. That still makes 16, so the 30 new
    // requests add nothing.
    EXPECT_EQ(sfx.clear_index(), 10);
    EXPECT_EQ(sfx.clear_index() + sfx.pending(), SfxPlayer::MAX_POPS_PER_MOVE);
    for (int i = 0; i < 40; ++i) tree.update(0.05);
    EXPECT_EQ(sfx.clear_index(), 16);
    // The sixteenth pop has index 15 and lands on voice 15 % 6 = 3. Its pitch is that of index 14,
    // where the climb stops.
    EXPECT_FLOAT_EQ(sfx.voice((16 - 1) % SfxPlayer::VOICES).pitch_scale(), float(SfxPlayer::clear_pitch(14)));

    sfx.combo_step(2);  // a later step of the same move keeps counting
    EXPECT_EQ(sfx.clear_index(), 16);
    sfx.clear_cat();
    sfx.combo_step(1);
    EXPECT_EQ(sfx.clear_index(), 0);
    EXPECT_EQ(sfx.pending(), 0);
}

TEST_F(SfxTest, DisabledQueuesNothingAndScoreIndexCountsOnlyEnabledNotes) {
    sfx.set_enabled(false);
    sfx.combo_step(1);
    sfx.clear_cat();
    sfx.play_score();
    sfx.play_win();
    tree.update(0.05);
    EXPECT_EQ(sfx.pending(), 0);
    EXPECT_EQ(sfx.score_index(), 0);
    EXPECT_EQ(voices_playing(), 0);

    sfx.set_enabled(true);
    sfx.play_score();
    sfx.play_score();
    EXPECT_EQ(sfx.score_index(), 2);
    // The first note after enabling gets voice 0 at normal pitch, so the calls made while disabled
    // used up neither a voice nor a pitch step.
    EXPECT_FLOAT_EQ(sfx.voice(0).pitch_scale(), 1.f);
    EXPECT_FLOAT_EQ(sfx.voice(1).pitch_scale(), float(SfxPlayer::score_pitch(1)));
    sfx.combo_step(1);
    EXPECT_EQ(sfx.score_index(), 0);
}

TEST_F(SfxTest, EachCallPlaysItsSound) {
    struct Case {
        // The lambdas capture nothing and so convert to plain function pointers; the player is
        // handed in as an argument.
        void (*play)(SfxPlayer&);
        const char* key;
    } cases[] = {
        {[](SfxPlayer& s) { s.play_click(); }, "click"},
        {[](SfxPlayer& s) { s.play_special(Special::LINE); }, "line_cat"},
        {[](SfxPlayer& s) { s.play_special(Special::RAINBOW); }, "rainbow_cat"},
        {[](SfxPlayer& s) { s.play_ice(); }, "ice"},
        {[](SfxPlayer& s) { s.play_cube(); }, "cube"},
        {[](SfxPlayer& s) { s.play_goal(); }, "goal"},
        {[](SfxPlayer& s) { s.play_win(); }, "win"},
        {[](SfxPlayer& s) { s.play_lose(); }, "lose"},
        {[](SfxPlayer& s) { s.play_score(); }, "score"},
        {[](SfxPlayer& s) { s.combo_step(4); }, "combo_reward"},
    };
    for (const Case& c : cases) {
        // Voices left over from the previous case would spoil the count of exactly one.
        for (int i = 0; i < SfxPlayer::VOICES; ++i) sfx.voice(i).stop();
        c.play(sfx);
        EXPECT_EQ(sounding(c.key), 1) << c.key;
        EXPECT_EQ(voices_playing(), 1) << c.key;
    }
}

TEST_F(SfxTest, SpecialsOutsideTheKindsAndEarlyCascadeStepsAreSilent) {
    for (int kind : {Special::NONE, 2, 7}) sfx.play_special(kind);
    for (int step : {1, 2, 3}) sfx.combo_step(step);
    EXPECT_EQ(voices_playing(), 0);
    sfx.combo_step(4);
    sfx.combo_step(9);
    // Steps 4 and 9 both play the reward, so it is tied to late steps in general and not to step 4
    // alone.
    EXPECT_EQ(sounding("combo_reward"), 2);
}

TEST_F(SfxTest, VoicesAreTakenRoundRobinAndTheSeventhCutsTheFirst) {
    for (int i = 0; i < SfxPlayer::VOICES; ++i) sfx.play_ice();
    EXPECT_EQ(sounding("ice"), 6);
    // All six voices are busy with ice, so the seventh sound takes voice 0 although it is still
    // playing, and the eighth takes voice 1.
    sfx.play_goal();
    EXPECT_EQ(sfx.voice(0).stream(), sfx.sound("goal"));
    EXPECT_EQ(sounding("ice"), 5);
    sfx.play_lose();
    EXPECT_EQ(sfx.voice(1).stream(), sfx.sound("lose"));
}

TEST_F(SfxTest, ButtonsAddedLaterClickOnceUnlessSilent) {
    auto& screen = tree.root().add_child(std::make_unique<engine::Control>());
    auto& loud = add_button(screen);
    click_on(loud);
    EXPECT_EQ(sounding("click"), 1);

    // Re-entering the tree does not wire the press a second time.
    auto taken = screen.remove_child(loud);
    // remove_child hands back ownership under the base type. The cast down is valid because the
    // object was created as a Button, and release() keeps it from being deleted in between.
    auto& back = screen.add_child(std::unique_ptr<engine::Button>(static_cast<engine::Button*>(taken.release())));
    tree.update(1.0 / 60);
    for (int i = 0; i < SfxPlayer::VOICES; ++i) sfx.voice(i).stop();
    click_on(back);
    EXPECT_EQ(sounding("click"), 1);
    // The old button must be gone before the silent one takes the same spot, or the two would
    // overlap under the click.
    back.queue_free();
    tree.update(1.0 / 60);

    auto quiet = std::make_unique<engine::Button>("OK");
    // The group is set before the button enters the tree, so the player can already see it when
    // the button arrives.
    quiet->add_to_group(SfxPlayer::SILENT_GROUP);
    auto& silent = screen.add_child(std::move(quiet));
    silent.set_position({100, 100});
    silent.set_size({120, 60});
    tree.update(1.0 / 60);
    for (int i = 0; i < SfxPlayer::VOICES; ++i) sfx.voice(i).stop();
    int presses = 0;
    silent.pressed.connect([&] { ++presses; });
    click_on(silent);
    // The counted press proves that the click landed, so the missing sound is due to the group.
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(sounding("click"), 0);
}

TEST(SfxClicks, ButtonsOfAnyKindGetTheClickButThoseBeforeThePlayerStaySilent) {
    engine::SceneTree tree;
    // The order of these additions is the test: this button enters the tree before the player
    // does, the texture button after it.
    auto& early = tree.root().add_child(std::make_unique<engine::Button>("OK"));
    auto& sfx = tree.root().add_child(std::make_unique<SfxPlayer>());
    auto& texture = tree.root().add_child(std::make_unique<engine::TextureButton>());
    tree.update(1.0 / 60);
    // Emitting the signal directly needs no position or size, unlike click_on.
    early.pressed.emit();
    EXPECT_FALSE(sfx.voice(0).is_playing());
    texture.pressed.emit();
    EXPECT_TRUE(sfx.voice(0).is_playing());
    EXPECT_EQ(sfx.voice(0).stream(), sfx.sound("click"));

    // Outside the tree the player watches nothing.
    auto away = tree.root().remove_child(sfx);
    auto& later = tree.root().add_child(std::make_unique<engine::Button>("OK"));
    sfx.voice(0).stop();
    later.pressed.emit();
    EXPECT_FALSE(sfx.voice(0).is_playing());
}
