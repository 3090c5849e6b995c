/*
 * Moves the device's preferences between plain fields and one section of a config file. load fills
 * the fields, callers change them directly, and save writes them back.
 */
#include "scripts/player/settings.h"

#include "engine/base/config_file.h"
#include "engine/base/log.h"
#include "engine/base/os.h"
#include "scripts/locale/locale.h"

Settings::Settings(const std::string& path) : _path(engine::OS::resolve_path(path)) {}

void Settings::load() {
    engine::ConfigFile cfg;
    if (!cfg.load(_path)) return;
    // Each read passes the field's present value as the default, so a key the file lacks changes
    // nothing.
    force_rainbow = cfg.get_bool(SECTION, "force_rainbow", force_rainbow);
    force_line_clear = cfg.get_bool(SECTION, "force_line_clear", force_line_clear);
    music_enabled = cfg.get_bool(SECTION, "music_enabled", music_enabled);
    sfx_enabled = cfg.get_bool(SECTION, "sfx_enabled", sfx_enabled);
    splash_seen = cfg.get_bool(SECTION, "splash_seen", splash_seen);
    locale = cfg.get_string(SECTION, "locale", locale);
    cat_art_variant = static_cast<int>(cfg.get_int(SECTION, "cat_art_variant", cat_art_variant));
    leaderboard_seen = cfg.get_bool(SECTION, "leaderboard_seen", leaderboard_seen);
}

void Settings::save() const {
    engine::ConfigFile cfg;
    // Loaded first so that keys this class does not know survive the write. The result is not
    // checked: with no file yet, the save goes on and creates one.
    cfg.load(_path);  // a damaged file keeps its unreadable lines as they are
    cfg.set_value(SECTION, "force_rainbow", force_rainbow);
    cfg.set_value(SECTION, "force_line_clear", force_line_clear);
    cfg.set_value(SECTION, "music_enabled", music_enabled);
    cfg.set_value(SECTION, "sfx_enabled", sfx_enabled);
    cfg.set_value(SECTION, "splash_seen", splash_seen);
    cfg.set_value(SECTION, "locale", locale);
    cfg.set_value(SECTION, "cat_art_variant", cat_art_variant);
    cfg.set_value(SECTION, "leaderboard_seen", leaderboard_seen);
    if (!cfg.save(_path)) engine::log_warning("Settings.save: cannot write %s", _path.c_str());
}

// The field itself stays as it was stored; only the answer is adjusted.
std::string Settings::effective_locale() const { return Locale::coerce(locale); }
