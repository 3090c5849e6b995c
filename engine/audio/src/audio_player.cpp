#include "engine/audio/audio_player.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioPlayer::AudioPlayer() { AudioMixer::shared().add(_voice); }

AudioPlayer::~AudioPlayer() { AudioMixer::shared().remove(_voice); }

void AudioPlayer::set_stream(AudioStreamRef stream) {
    stop();
    _voice.stream = std::move(stream);
}

// Only a stream that ends needs watching each frame; a looping one plays on by itself.
void AudioPlayer::play() {
    _voice.position = 0;
    _voice.finished = false;
    _voice.playing = _voice.stream != nullptr;
    set_process(_voice.playing && !_voice.stream->loop);
}

void AudioPlayer::stop() {
    _voice.playing = false;
    _voice.finished = false;
    set_process(false);
}

double AudioPlayer::playback_position() const {
    return _voice.stream && _voice.stream->rate > 0 ? _voice.position / _voice.stream->rate : 0;
}

void AudioPlayer::set_volume_db(float db) {
    _volume_db = db;
    _voice.gain = std::pow(10.f, db / 20.f);
}

void AudioPlayer::set_pitch_scale(float pitch) { _voice.pitch = std::max(pitch, MIN_PITCH); }

// The mixer only marks the end; the signal goes out here, on the frame loop's terms.
void AudioPlayer::process(double) {
    if (!_voice.finished) return;
    _voice.finished = false;
    set_process(false);
    finished.emit();
}

}  // namespace engine
