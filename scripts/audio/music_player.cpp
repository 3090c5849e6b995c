/*
 * Plays one looping track on two voices, so that a fresh start can fade in while the old one fades
 * out. A request may come before the track does: _request() notes the loudness and _install()
 * starts playback once the packaged or fetched stream arrives. _active is the index of the voice
 * in use, and _crossfade() swaps it. The running fade is kept in _fade and ended before another
 * begins, so two never pull at the same voice.
 */
#include "scripts/audio/music_player.h"

#include <filesystem>

#include "engine/base/os.h"
#include "scripts/net/remote_track.h"

MusicPlayer::MusicPlayer() : track_in_pack(std::filesystem::is_regular_file(engine::OS::resource_path(TRACK_PATH))) {}

MusicPlayer::~MusicPlayer() = default;

void MusicPlayer::set_remote_track(std::unique_ptr<RemoteTrack> track) { _remote = &add_child(std::move(track)); }

void MusicPlayer::enter_tree() {
    // Entering the tree again must not create a second pair of voices.
    if (!_players[0]) _start();
}

void MusicPlayer::_start() {
    for (auto*& player : _players) {
        player = &add_child(std::make_unique<engine::AudioPlayer>());
        player->set_volume_db(SILENT_DB);
    }
    if (track_in_pack) {
        _install(engine::AudioStream::stream_ogg(engine::OS::resource_path(TRACK_PATH)));
        return;
    }
    if (!_remote) _remote = &add_child(std::make_unique<RemoteTrack>());
    _remote->loaded.connect(this, &MusicPlayer::_install);
    _remote->fetch(RemoteTrack::url_for(TRACK_PATH, engine::OS::cmdline_args()));
}

void MusicPlayer::_install(engine::AudioStreamRef stream) {
    if (!stream) return;
    stream->loop = true;
    _track = std::move(stream);
    // Forced, so that a newly arrived stream replaces one already playing.
    if (_wanted) _request(_wanted_db, true);
}

void MusicPlayer::play_for_level(int) { _request(GAME_VOLUME_DB, false); }

void MusicPlayer::set_enabled(bool on) {
    _enabled = on;
    if (on) {
        _request(_wanted_db, true);
        return;
    }
    // Before the first entry into the tree there are no voices to silence.
    if (!_players[0]) return;
    _end_fade();
    _stop_other();
    engine::AudioPlayer* active = _players[_active];
    auto& tween = create_tween();
    _fade_volume(tween, *active, SILENT_DB).tween_callback([active] { active->stop(); });
    _fade = engine::Ref<engine::Tween>(&tween);
}

// A request that finds the track already playing only moves the loudness; anything else
// starts the track afresh on the other voice.
void MusicPlayer::_request(float db, bool force) {
    // Noted even while disabled or without a track, so playback can later start at this loudness.
    _wanted_db = db;
    _wanted = true;
    if (!_enabled || !_track) return;
    engine::AudioPlayer& active = *_players[_active];
    if (_playing && !force && active.is_playing()) {
        _end_fade();
        // Ending a crossfade early also drops the callback that would have stopped the outgoing
        // voice, so it is stopped here.
        _stop_other();
        _fade = engine::Ref<engine::Tween>(&_fade_volume(create_tween(), active, db));
        return;
    }
    _crossfade(db);
}

void MusicPlayer::_crossfade(float db) {
    _end_fade();
    engine::AudioPlayer* outgoing = _players[_active];
    engine::AudioPlayer* incoming = _players[1 - _active];
    incoming->set_stream(_track);
    incoming->set_volume_db(SILENT_DB);
    incoming->play();
    auto& tween = create_tween();
    // parallel() lets the fade-out below run alongside this fade-in instead of after it.
    _fade_volume(tween, *incoming, db).parallel();
    _fade_volume(tween, *outgoing, SILENT_DB).tween_callback([outgoing] { outgoing->stop(); });
    _fade = engine::Ref<engine::Tween>(&tween);
    _active = 1 - _active;
    _playing = true;
}

void MusicPlayer::_end_fade() {
    if (engine::Tween* fade = _fade.get()) fade->kill();
    _fade = {};
}

void MusicPlayer::_stop_other() {
    engine::AudioPlayer* other = _players[1 - _active];
    if (other->is_playing()) other->stop();
}

engine::Tween& MusicPlayer::_fade_volume(engine::Tween& tween, engine::AudioPlayer& player, float to) {
    return tween.tween_property(player, &engine::AudioPlayer::set_volume_db, player.volume_db(), to, CROSSFADE);
}
