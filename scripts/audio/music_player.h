#pragma once
// The game's one looping music track on two voices. Menus and levels only change its
// loudness, so the track never restarts between the map and a level; starting it always
// crossfades. Without the track in the packaged data it is downloaded once (RemoteTrack)
// and starts as soon as it arrives if music was asked for meanwhile. The root makes one for
// the whole run; screens reach it through Services.
//
//   music.set_enabled(settings.music_enabled);   // once in the tree
//   music.play_menu();                           // start menu and map
//   music.play_for_level(index);                 // every level start

#include <memory>

#include "engine/audio/audio_player.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/core/tween.h"

class RemoteTrack;

class MusicPlayer : public engine::Node {
public:
    static constexpr const char* TRACK_PATH = "assets/music/brindel_nocturne.ogg";
    static constexpr float MENU_VOLUME_DB = -12.0f;
    static constexpr float GAME_VOLUME_DB = -3.0f;
    static constexpr float SILENT_DB = -60.0f;
    static constexpr double CROSSFADE = 1.2;  // seconds

    MusicPlayer();
    ~MusicPlayer() override;

    // Whether the packaged data holds TRACK_PATH; decided at creation, may be changed
    // before the node enters the tree.
    bool track_in_pack = false;
    // The downloader to use instead of a new one; before the node enters the tree.
    void set_remote_track(std::unique_ptr<RemoteTrack> track);

    void play_menu() { _request(MENU_VOLUME_DB, false); }
    void play_for_level(int level_index);
    void set_enabled(bool on);

    // For checks: the two voices, which one carries the music, the installed track.
    engine::AudioPlayer* player(int index) const { return _players[index]; }
    int active() const { return _active; }
    bool is_playing() const { return _playing; }
    const engine::AudioStreamRef& track() const { return _track; }
    float wanted_db() const { return _wanted_db; }
    RemoteTrack* remote_track() const { return _remote; }

protected:
    void enter_tree() override;

private:
    void _start();
    void _install(engine::AudioStreamRef stream);
    void _request(float db, bool force);
    void _crossfade(float db);
    void _end_fade();
    void _stop_other();
    engine::Tween& _fade_volume(engine::Tween& tween, engine::AudioPlayer& player, float to);

    engine::AudioPlayer* _players[2] = {nullptr, nullptr};  // our children, made on entering the tree
    engine::AudioStreamRef _track;
    RemoteTrack* _remote = nullptr;  // our child
    engine::Ref<engine::Tween> _fade;
    int _active = 0;
    bool _playing = false;
    bool _enabled = true;
    float _wanted_db = GAME_VOLUME_DB;
    bool _wanted = false;
};
