#pragma once
// Software mixing of every sounding voice into stereo float frames. The frame loop pulls
// from the shared mixer and queues the result on the audio device (MainLoop); a test pulls
// frames itself and checks the samples. Single-threaded: nothing here runs on the
// device's thread.
//
//   engine::AudioMixer::Voice voice{.stream = click, .gain = 0.5f, .playing = true};
//   mixer.add(voice);
//   std::vector<float> out = mixer.pull(512);   // 512 frames, left/right interleaved
//   mixer.remove(voice);

#include <memory>
#include <vector>

#include "engine/audio/audio_stream.h"
#include "engine/core/audio_out.h"

namespace engine {

class AudioMixer {
public:
    static constexpr int RATE = AudioOut::RATE;  // output frames per second
    static constexpr int CHANNELS = AudioOut::CHANNELS;

    struct Voice {
        AudioStreamRef stream;
        double position = 0;  // in frames of the stream
        float gain = 1;       // linear
        float pitch = 1;      // playback speed; 2 is an octave up
        bool playing = false;
        bool finished = false;                // ran off the end of a stream that does not loop; the owner clears it
        std::unique_ptr<AudioReader> reader;  // the mixer's decoder of an encoded stream, while it plays
    };

    // The mixer the frame loop's device plays (installed as the AudioOut source on first use).
    static AudioMixer& shared();

    void add(Voice& voice);
    void remove(Voice& voice);
    // Overwrites `frames` stereo frames of out with the sum of the playing voices, clipped
    // to -1..1. False when no voice played (out is silence).
    bool mix(float* out, int frames);
    std::vector<float> pull(int frames);

private:
    static void mix_voice(Voice& voice, float* out, int frames);

    std::vector<Voice*> _voices;
};

}  // namespace engine
