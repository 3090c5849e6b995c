// The MainLoop's audio out on SDL's "dummy" driver: the frame loop mixes ahead into the queue.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/main_loop.h"
#include "engine/audio/audio_player.h"
#include "engine/platform/sdl_backend.h"

TEST(AudioDevice, EachFrameTopsUpTheQueueFromTheMixer) {
    engine::MainLoop app(engine::make_sdl_backend());
    ASSERT_TRUE(app.open({.window = {.offscreen = true}, .clock = engine::MainLoop::Clock::Fixed, .render = false}));
    auto stream = std::make_shared<engine::AudioStream>();
    stream->pcm.assign(size_t(engine::AudioMixer::RATE) * 10, 1000);
    auto& player = app.tree().root().add_child(std::make_unique<engine::AudioPlayer>());
    player.set_stream(stream);
    player.play();
    app.step();
    // The first frame fills the whole lead; later frames only what the device has played.
    EXPECT_NEAR(player.playback_position(), engine::MainLoop::AUDIO_LEAD, 0.001);
    double after_first = player.playback_position();
    app.run_frames(3);
    EXPECT_GE(player.playback_position(), after_first);
    EXPECT_LT(player.playback_position(), 10.0);
    EXPECT_TRUE(player.is_playing());
}
