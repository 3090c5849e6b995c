// The music player with the packaged track on a bare tree stepped by a fixed clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/audio/audio_mixer.h"
#include "engine/core/scene_tree.h"
#include "scripts/audio/music_player.h"

namespace {

// Drives MusicPlayer through menu, level and on/off requests and checks which of its two inner
// players runs, how loud, and from what position. Requests start or redirect volume fades, and the
// tests step the tree with seconds() to carry them forward. Where the playback position matters,
// they first pull audio from the shared AudioMixer.
class MusicTest : public ::testing::Test {
protected:
    engine::SceneTree tree;
    // The tree must be declared before this reference, as members are initialized in order and the
    // tree owns the node.
    MusicPlayer& music = tree.root().add_child(std::make_unique<MusicPlayer>());

    void seconds(double s) {
        // Adding a half rounds to the nearest frame, so 1.3 s is 78 steps even if the product
        // falls just short of 78.
        for (int i = 0; i < int(s * 60 + 0.5); ++i) tree.update(1.0 / 60);
    }
    // Two players count only while a crossfade overlaps them.
    int playing_count() const { return music.player(0)->is_playing() + music.player(1)->is_playing(); }
    // Looked up anew on each call, so it follows the switch to the other player.
    engine::AudioPlayer& active() const { return *music.player(music.active()); }
};

}  // namespace

TEST_F(MusicTest, ThePackagedTrackIsInstalledLoopingAndNothingPlaysUntilAsked) {
    EXPECT_TRUE(music.track_in_pack);
    ASSERT_TRUE(music.track());
    EXPECT_TRUE(music.track()->loop);
    EXPECT_EQ(music.remote_track(), nullptr);
    EXPECT_EQ(playing_count(), 0);
    EXPECT_FLOAT_EQ(music.player(0)->volume_db(), MusicPlayer::SILENT_DB);
    EXPECT_FLOAT_EQ(music.player(1)->volume_db(), MusicPlayer::SILENT_DB);
}

// Decoded whole, the track would hold 10 MB for the whole run; kept encoded it costs its file.
TEST_F(MusicTest, ThePackagedTrackIsKeptEncoded) {
    ASSERT_TRUE(music.track());
    EXPECT_TRUE(music.track()->pcm.empty());
    EXPECT_EQ(music.track()->ogg.size(), std::filesystem::file_size(MusicPlayer::TRACK_PATH));
    EXPECT_GT(music.track()->length_seconds(), 40.0);
}

TEST_F(MusicTest, MenuStartsTheTrackAndLevelsOnlyChangeItsLoudness) {
    music.play_menu();
    EXPECT_TRUE(music.is_playing());
    EXPECT_EQ(playing_count(), 1);
    int first = music.active();
    EXPECT_EQ(active().stream(), music.track());
    // After 36 frames the fade is still under way; 42 more make 1.3 s, by which it must have
    // arrived.
    seconds(0.6);
    EXPECT_GT(active().volume_db(), MusicPlayer::SILENT_DB);
    EXPECT_LT(active().volume_db(), MusicPlayer::MENU_VOLUME_DB);
    seconds(0.7);
    EXPECT_FLOAT_EQ(active().volume_db(), MusicPlayer::MENU_VOLUME_DB);

    engine::AudioMixer::shared().pull(4410);
    double position = active().playback_position();
    // Measured against a position of 0, a restarted track would pass the check in the loop as
    // well.
    EXPECT_GT(position, 0.0);
    for (int level = 0; level < 3; ++level) {
        music.play_for_level(level);
        seconds(0.5);
        EXPECT_EQ(music.active(), first);
        EXPECT_EQ(playing_count(), 1);
        EXPECT_GE(active().playback_position(), position);  // never restarted
    }
    seconds(1.3);
    EXPECT_FLOAT_EQ(active().volume_db(), MusicPlayer::GAME_VOLUME_DB);
    music.play_menu();
    seconds(1.3);
    EXPECT_EQ(music.active(), first);
    EXPECT_FLOAT_EQ(active().volume_db(), MusicPlayer::MENU_VOLUME_DB);
}

TEST_F(MusicTest, OffOnOffWithinAFadeLeavesNothingPlaying) {
    music.play_for_level(1);
    seconds(1.5);
    music.set_enabled(false);
    seconds(0.3);
    music.set_enabled(true);
    seconds(0.3);
    music.set_enabled(false);
    EXPECT_LE(playing_count(), 1);
    // Both earlier fades were cut short after 18 frames, and neither may leave a player running
    // once the last fade-out is over.
    seconds(1.3);
    EXPECT_EQ(playing_count(), 0);
}

TEST_F(MusicTest, ALevelStartedDuringTheFadeInLeavesOnePlayerPlaying) {
    music.play_menu();
    seconds(1.5);
    music.set_enabled(false);
    seconds(1.5);
    EXPECT_EQ(playing_count(), 0);
    music.set_enabled(true);
    seconds(0.5);
    // The fade-in is half a second old here, and the request must redirect it instead of starting
    // the second player.
    music.play_for_level(3);
    EXPECT_EQ(playing_count(), 1);
    seconds(1.3);
    EXPECT_EQ(playing_count(), 1);
    EXPECT_FLOAT_EQ(active().volume_db(), MusicPlayer::GAME_VOLUME_DB);
}

TEST_F(MusicTest, TurningMusicBackOnRestartsTheTrackWithACrossfade) {
    music.play_menu();
    seconds(1.5);
    engine::AudioMixer::shared().pull(44100);
    int before = music.active();
    // Music was not switched off before this: enabling it again while it plays starts the track
    // from 0 on the other player, and the old one stops when the fade ends.
    music.set_enabled(true);
    EXPECT_NE(music.active(), before);
    EXPECT_EQ(playing_count(), 2);
    EXPECT_DOUBLE_EQ(active().playback_position(), 0.0);
    EXPECT_FLOAT_EQ(active().volume_db(), MusicPlayer::SILENT_DB);
    seconds(1.3);
    EXPECT_EQ(playing_count(), 1);
    EXPECT_FLOAT_EQ(active().volume_db(), MusicPlayer::MENU_VOLUME_DB);
}

TEST_F(MusicTest, WhileDisabledRequestsAreKeptForLater) {
    music.set_enabled(false);
    music.play_menu();
    music.play_for_level(2);
    music.play_menu();
    seconds(0.5);
    EXPECT_EQ(playing_count(), 0);
    EXPECT_FALSE(music.is_playing());
    // Of the three requests made while disabled, the last one decides the volume.
    EXPECT_FLOAT_EQ(music.wanted_db(), MusicPlayer::MENU_VOLUME_DB);
    music.set_enabled(true);
    seconds(1.3);
    EXPECT_EQ(playing_count(), 1);
    EXPECT_FLOAT_EQ(active().volume_db(), MusicPlayer::MENU_VOLUME_DB);
}
