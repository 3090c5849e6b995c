// Mixing without a device: voices pulled frame by frame and their samples checked.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_player.h"
#include "engine/core/scene_tree.h"

namespace {

// A mono stream at the mixer's rate whose frame i holds value(i) / 32768.
template <class F>
engine::AudioStreamRef ramp(int frames, F value, bool loop = false) {
    // The values must fit in 16 bits, as the cast below does not clamp them.
    auto s = std::make_shared<engine::AudioStream>();
    s->rate = engine::AudioMixer::RATE;
    s->loop = loop;
    for (int i = 0; i < frames; ++i) s->pcm.push_back(int16_t(value(i)));
    return s;
}

// Output is interleaved, left before right: frame 5 sits at indices 10 and 11.
float left(const std::vector<float>& out, int frame) { return out[size_t(frame) * 2]; }
float right(const std::vector<float>& out, int frame) { return out[size_t(frame) * 2 + 1]; }
constexpr float UNIT = 1.f / 32768;

}  // namespace

TEST(AudioMixer, VolumeInDecibelsScalesEveryFrameOnBothChannels) {
    struct Case {
        float db, gain;
    } cases[] = {{0, 1.f}, {-6, 0.50119f}, {-20, 0.1f}, {-60, 0.001f}, {6, 1.99526f}};
    // 8192 / 32768 is 0.25, the level before the gain. The gains in the table are 10^(db / 20), so
    // -6 dB gives 0.50119.
    auto stream = ramp(64, [](int) { return 8192; });
    for (const Case& c : cases) {
        // The mixer is shared by all rounds and 48 of the 64 frames stay unplayed, so the exact
        // levels of the next round also show that a destroyed player no longer sounds.
        engine::AudioPlayer player;
        player.set_stream(stream);
        player.set_volume_db(c.db);
        player.play();
        auto out = engine::AudioMixer::shared().pull(16);
        EXPECT_NEAR(left(out, 5), 0.25f * c.gain, 1e-5) << c.db;
        EXPECT_NEAR(right(out, 5), 0.25f * c.gain, 1e-5) << c.db;
        EXPECT_FLOAT_EQ(player.volume_db(), c.db);
    }
}

TEST(AudioMixer, PitchStepsThroughTheStreamAndInterpolates) {
    // Frame i holds 10 * i, so a sample tells where in the stream it was read: at pitch 0.5,
    // output frame 3 lies at stream frame 1.5 and must be 15.
    auto stream = ramp(1000, [](int i) { return i * 10; });
    struct Case {
        float pitch;
        float frame_3;  // stream frames advanced after 3 output frames
    } cases[] = {{1, 3}, {2, 6}, {0.5f, 1.5f}, {0.25f, 0.75f}};
    for (const Case& c : cases) {
        engine::AudioPlayer player;
        player.set_stream(stream);
        player.set_pitch_scale(c.pitch);
        player.play();
        auto out = engine::AudioMixer::shared().pull(4);
        EXPECT_NEAR(left(out, 3), c.frame_3 * 10 * UNIT, 1e-6) << c.pitch;
        // Four frames were pulled, so the position is already one step past the frame checked
        // above: 8 / RATE seconds at pitch 2.
        EXPECT_NEAR(player.playback_position(), 4 * c.pitch / engine::AudioMixer::RATE, 1e-9);
    }
}

TEST(AudioMixer, ALoopWrapsSeamlesslyAndAOneShotEndsWithFinished) {
    engine::SceneTree tree;
    auto& looping = tree.root().add_child(std::make_unique<engine::AudioPlayer>());
    looping.set_stream(ramp(
        4, [](int i) { return 1000 * (i + 1); }, true));
    // At half pitch every second output frame falls between two stream frames, and the 4 frames
    // last for 8, so 12 output frames cross the join once.
    looping.set_pitch_scale(0.5f);
    looping.play();
    auto out = engine::AudioMixer::shared().pull(12);
    // 1000, 1500, 2000, ..., 4000, then halfway from the last frame back to the first: 2500.
    const float expected[] = {1000, 1500, 2000, 2500, 3000, 3500, 4000, 2500, 1000, 1500, 2000, 2500};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(left(out, i), expected[i] * UNIT, 1e-6) << i;
    EXPECT_TRUE(looping.is_playing());
    // The one-shot below plays on the same mixer, and its samples are checked exactly, so the loop
    // must be silent first.
    looping.stop();

    auto& once = tree.root().add_child(std::make_unique<engine::AudioPlayer>());
    int finished = 0;
    once.finished.connect([&] { ++finished; });
    once.set_stream(ramp(5, [](int) { return 3000; }));
    once.play();
    out = engine::AudioMixer::shared().pull(8);
    // The five stream frames fill output frames 0 to 4; frame 5 is the first one past the end and
    // must be silence.
    EXPECT_NEAR(left(out, 4), 3000 * UNIT, 1e-6);
    EXPECT_EQ(left(out, 5), 0.f);
    EXPECT_FALSE(once.is_playing());
    EXPECT_EQ(finished, 0);  // told on the frame loop, not from inside the mix
    tree.update(1.0 / 60);
    EXPECT_EQ(finished, 1);
    // A further update must not emit the signal again for the same ending.
    tree.update(1.0 / 60);
    EXPECT_EQ(finished, 1);
}

TEST(AudioMixer, PlayRestartsStopSilencesAndLeavingTheTreeStops) {
    engine::SceneTree tree;
    auto& player = tree.root().add_child(std::make_unique<engine::AudioPlayer>());
    player.set_stream(ramp(100, [](int i) { return i * 100; }));
    player.play();
    // Moves the voice to frame 50, where the stream holds 5000. If play() only carried on, frame 0
    // below would be 5000 instead of 0.
    engine::AudioMixer::shared().pull(50);
    player.play();
    auto out = engine::AudioMixer::shared().pull(2);
    EXPECT_EQ(left(out, 0), 0.f);
    EXPECT_NEAR(left(out, 1), 100 * UNIT, 1e-6);

    player.stop();
    out = engine::AudioMixer::shared().pull(4);
    EXPECT_EQ(left(out, 3), 0.f);
    EXPECT_FALSE(player.is_playing());

    player.play();
    // No stop() is called here, so the player can only have stopped by leaving the tree.
    auto detached = tree.root().remove_child(player);
    EXPECT_FALSE(player.is_playing());

    engine::AudioPlayer no_stream;
    no_stream.play();
    EXPECT_FALSE(no_stream.is_playing());
}

TEST(AudioMixer, VoicesAddUpStereoStaysApartAndTheSumClips) {
    auto stereo = std::make_shared<engine::AudioStream>();
    stereo->channels = 2;
    stereo->rate = engine::AudioMixer::RATE;
    // Three stereo frames, left and right in turn. The mono voice adds its 2000 to both channels,
    // which gives 6000 on the left and -2000 on the right.
    stereo->pcm = {4000, -4000, 4000, -4000, 4000, -4000};
    engine::AudioPlayer a, b, loud;
    a.set_stream(stereo);
    b.set_stream(ramp(3, [](int) { return 2000; }));
    a.play();
    b.play();
    auto out = engine::AudioMixer::shared().pull(2);
    EXPECT_NEAR(left(out, 1), 6000 * UNIT, 1e-6);
    EXPECT_NEAR(right(out, 1), -2000 * UNIT, 1e-6);

    loud.set_stream(ramp(3, [](int) { return 30000; }));
    // 12 dB is a gain of about 3.98, which takes 30000 to about 119000. Even with the -4000 of `a`
    // on the right, both channels are far above full scale and must be held at it, not wrap round
    // to negative.
    loud.set_volume_db(12);
    loud.play();
    a.play();
    out = engine::AudioMixer::shared().pull(1);
    EXPECT_EQ(left(out, 0), 1.f);
    EXPECT_GT(right(out, 0), 0.9f);
}

TEST(AudioMixer, APitchBelowTheFloorIsRaisedToIt) {
    engine::AudioPlayer player;
    // The voice advances by its pitch on each output frame, so 0 would never reach the end of a
    // stream.
    player.set_pitch_scale(0);
    EXPECT_FLOAT_EQ(player.pitch_scale(), engine::AudioPlayer::MIN_PITCH);
    player.set_pitch_scale(-2);
    EXPECT_FLOAT_EQ(player.pitch_scale(), engine::AudioPlayer::MIN_PITCH);
}
