/*
 * Plays effects through a fixed ring of voices, all by way of _play, which does nothing while
 * disabled or for a key that did not load. Cleared cats are queued by clear_cat and released by
 * process, so cats cleared together sound as a run. combo_step(1) has to come before a move's
 * clear_cat and play_score calls, since it resets the counters that set their pitch.
 */
#include "scripts/audio/sfx_player.h"

#include <algorithm>
#include <cmath>

#include "engine/base/os.h"
#include "engine/ui/base_button.h"
#include "engine/core/scene_tree.h"
#include "scripts/rules/specials.h"

namespace {

// Marks a button whose press already plays the click, so a button that leaves the tree and
// comes back is not wired twice.
constexpr const char* CLICKING_GROUP = "sfx_clicking";

}  // namespace

const std::map<std::string, std::string> SfxPlayer::PATHS = {
    {"click", "assets/sfx/click.ogg"},
    {"clear", "assets/sfx/clear.ogg"},
    {"combo_reward", "assets/sfx/combo_reward.ogg"},
    {"line_cat", "assets/sfx/line_cat.ogg"},
    {"rainbow_cat", "assets/sfx/rainbow_cat.ogg"},
    {"cube", "assets/sfx/cube.ogg"},
    {"ice", "assets/sfx/ice.ogg"},
    {"win", "assets/sfx/win.ogg"},
    {"lose", "assets/sfx/lose.ogg"},
    {"score", "assets/sfx/score.ogg"},
    {"goal", "assets/sfx/goal.ogg"},
};

SfxPlayer::SfxPlayer() {
    // Only streams that load are stored, so a file that fails to load means silence in _play, not
    // a voice without a stream.
    for (const auto& [key, path] : PATHS)
        if (auto stream = engine::AudioStream::load_ogg(engine::OS::resource_path(path))) _sounds[key] = stream;
    for (int i = 0; i < VOICES; ++i) _voices.push_back(&add_child(std::make_unique<engine::AudioPlayer>()));
}

void SfxPlayer::enter_tree() { _watch = tree()->node_added.connect(this, &SfxPlayer::_on_node_added); }

void SfxPlayer::exit_tree() { _watch.disconnect(); }

// The groups are read as the button arrives, so it must join SILENT_GROUP before it is added to
// the tree.
void SfxPlayer::_on_node_added(engine::Node& node) {
    auto* button = dynamic_cast<engine::BaseButton*>(&node);
    if (!button || button->is_in_group(SILENT_GROUP) || button->is_in_group(CLICKING_GROUP)) return;
    button->add_to_group(CLICKING_GROUP);
    button->pressed.connect(this, &SfxPlayer::play_click);
}

void SfxPlayer::combo_step(int combo) {
    if (combo == 1) {
        _clear_index = 0;
        _pending = 0;
        set_process(false);
        // A full gap counts as already waited, so the move's first pop goes out on the next
        // processed frame.
        _since_release = POP_GAP;
        _score_index = 0;
    }
    if (combo >= COMBO_REWARD_AT) _play("combo_reward");
}

void SfxPlayer::clear_cat() {
    // Released and queued pops count together: with 10 released and 6 waiting, further cats of the
    // move add no sound.
    if (!_enabled || _clear_index + _pending >= MAX_POPS_PER_MOVE) return;
    ++_pending;
    set_process(true);  // the pops go out one by one from here
}

// One pop at most per frame, POP_GAP apart, each a step higher than the last.
void SfxPlayer::process(double delta) {
    if (!_enabled || _pending <= 0) {
        set_process(false);
        return;
    }
    _since_release += delta;
    if (_since_release < POP_GAP) return;
    _play("clear", clear_pitch(_clear_index));
    ++_clear_index;
    --_pending;
    _since_release = 0;
    set_process(_pending > 0);
}

void SfxPlayer::play_special(int kind) {
    if (kind == Special::LINE) _play("line_cat");
    else if (kind == Special::RAINBOW) _play("rainbow_cat");
}

void SfxPlayer::play_score() {
    if (!_enabled) return;
    _play("score", score_pitch(_score_index));
    ++_score_index;
}

// Turns semitones into a playback rate: index 0 gives 1.0, index 12 gives 2.0, and from 14 on the
// cap holds it near 2.24.
double SfxPlayer::clear_pitch(int cat_index) {
    return std::pow(2.0, std::min(std::max(cat_index, 0) * CAT_STEP_SEMITONES, CAT_CLIMB_CAP) / 12.0);
}

// Index 3 is 6 semitones up, about 1.41; from index 8 on it stays at 16 semitones, about 2.52.
double SfxPlayer::score_pitch(int index) {
    return std::pow(2.0, std::min(std::max(index, 0), SCORE_CLIMB_STEPS) * SCORE_STEP_SEMITONES / 12.0);
}

engine::AudioStreamRef SfxPlayer::sound(const std::string& key) const {
    auto it = _sounds.find(key);
    return it == _sounds.end() ? nullptr : it->second;
}

// Round-robin over the pool; the voice taken is cut off and restarted.
void SfxPlayer::_play(const std::string& key, double pitch) {
    auto it = _sounds.find(key);
    if (!_enabled || it == _sounds.end()) return;
    engine::AudioPlayer& voice = *_voices[size_t(_next_voice)];
    _next_voice = (_next_voice + 1) % VOICES;
    voice.set_stream(it->second);
    voice.set_pitch_scale(float(pitch));
    voice.play();
}
