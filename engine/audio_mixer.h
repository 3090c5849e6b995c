#pragma once
// Software mixing of every sounding voice into stereo float frames. The frame loop pulls
// from the shared mixer and queues the result on the audio device (App); a test pulls
// frames itself and checks the samples. Single-threaded: nothing here runs on the
// device's thread.
//
//   engine::AudioMixer::Voice voice{.stream = click, .gain = 0.5f, .playing = true};
//   mixer.add(voice);
//   std::vector<float> out = mixer.pull(512);   // 512 frames, left/right interleaved
//   mixer.remove(voice);

#include <vector>

#include "engine/audio_stream.h"

namespace engine {

class AudioMixer {
public:
    static constexpr int RATE = 44100;  // output frames per second
    static constexpr int CHANNELS = 2;

    struct Voice {
        AudioStreamRef stream;
        double position = 0;    // in frames of the stream
        float gain = 1;         // linear
        float pitch = 1;        // playback speed; 2 is an octave up
        bool playing = false;
        bool finished = false;  // ran off the end of a stream that does not loop; the owner clears it
    };

    // The mixer the App's device plays.
    static AudioMixer& shared();

    void add(Voice& voice);
    void remove(Voice& voice);
    // Overwrites `frames` stereo frames of out with the sum of the playing voices, clipped to -1..1.
    void mix(float* out, int frames);
    std::vector<float> pull(int frames);

private:
    static void mix_voice(Voice& voice, float* out, int frames);

    std::vector<Voice*> _voices;
};

}  // namespace engine
