#pragma once
// The game's sound effects on a small pool of voices: a click for every button press, a
// rising run of pops for the cats a move clears, a climbing note per fish landed on the
// score, and one-shots for specials, ice, cubes, goals, wins and losses. The root makes one
// for the whole run, before any screen, so every button added later gets its click; a
// button in the group "sfx_silent" stays quiet. Screens reach it through Services.
//
//   sfx.set_enabled(settings.sfx_enabled);
//   view.combo_advanced.connect(&sfx, &SfxPlayer::combo_step);
//   view.cat_cleared.connect(&sfx, &SfxPlayer::clear_cat);

#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_player.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"

class SfxPlayer : public engine::Node {
public:
    static constexpr int VOICES = 6;
    static constexpr int COMBO_REWARD_AT = 4;
    static constexpr double CAT_STEP_SEMITONES = 1.0;
    static constexpr double CAT_CLIMB_CAP = 14.0;
    static constexpr int MAX_POPS_PER_MOVE = 16;
    static constexpr double POP_GAP = 0.045;  // seconds
    static constexpr double SCORE_STEP_SEMITONES = 2.0;
    static constexpr int SCORE_CLIMB_STEPS = 8;
    static constexpr const char* SILENT_GROUP = "sfx_silent";
    // Sound key -> packaged file.
    static const std::map<std::string, std::string> PATHS;

    SfxPlayer();

    void set_enabled(bool on) { _enabled = on; }
    bool is_enabled() const { return _enabled; }

    void play_click() { _play("click"); }
    // The 1-based cascade step of the current move; 1 starts a new move.
    void combo_step(int combo);
    void clear_cat();
    // A Special kind (specials.h); other values play nothing.
    void play_special(int kind);
    void play_ice() { _play("ice"); }
    void play_cube() { _play("cube"); }
    void play_goal() { _play("goal"); }
    void play_win() { _play("win"); }
    void play_lose() { _play("lose"); }
    void play_score();

    static double clear_pitch(int cat_index);
    static double score_pitch(int index);

    // The loaded sound of a key (nullptr when it did not load) and the voices, for checks.
    engine::AudioStreamRef sound(const std::string& key) const;
    engine::AudioPlayer& voice(int index) const { return *_voices.at(size_t(index)); }
    int clear_index() const { return _clear_index; }
    int pending() const { return _pending; }
    int score_index() const { return _score_index; }

protected:
    void enter_tree() override;
    void exit_tree() override;
    void process(double delta) override;

private:
    void _play(const std::string& key, double pitch = 1.0);
    void _on_node_added(engine::Node& node);

    std::map<std::string, engine::AudioStreamRef> _sounds;
    std::vector<engine::AudioPlayer*> _voices;  // our children
    engine::Connection _watch;
    int _next_voice = 0;
    bool _enabled = true;
    int _clear_index = 0;
    int _pending = 0;
    double _since_release = 0;
    int _score_index = 0;
};
