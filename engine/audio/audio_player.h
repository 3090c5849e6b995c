#pragma once
// A node that plays one AudioStream through the shared mixer: from the start, at a volume
// in dB and a pitch scale, until stopped or, for a stream that does not loop, until its
// end (then `finished`). Leaving the tree stops it.
//
//   auto& voice = add_child(std::make_unique<engine::AudioPlayer>());
//   voice.set_stream(click);  voice.set_volume_db(-6);  voice.set_pitch_scale(1.5f);
//   voice.play();                          // again: restarts from the beginning
//   voice.finished.connect(this, [this] { ... });

#include "engine/audio/audio_mixer.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace engine {

class AudioPlayer : public Node {
public:
    static constexpr float MIN_PITCH = 0.01f;

    AudioPlayer();
    ~AudioPlayer() override;

    // Stops what was playing.
    void set_stream(AudioStreamRef stream);
    const AudioStreamRef& stream() const { return _voice.stream; }
    // From the first frame; nothing without a stream.
    void play();
    void stop();
    bool is_playing() const { return _voice.playing; }
    // Seconds into the stream.
    double playback_position() const;

    void set_volume_db(float db);
    float volume_db() const { return _volume_db; }
    // Speed and pitch together; values below MIN_PITCH count as MIN_PITCH.
    void set_pitch_scale(float pitch);
    float pitch_scale() const { return _voice.pitch; }

    Signal<> finished;  // the end of a stream that does not loop was reached

protected:
    void process(double delta) override;
    void exit_tree() override { stop(); }

private:
    AudioMixer::Voice _voice;
    float _volume_db = 0;
};

}  // namespace engine
