#pragma once
// The preferences of this device, shared by every profile on it: music, sound, language,
// cat art, whether the intro and the leaderboard were seen, and two developer switches.
// Kept in settings.cfg; callers save right after they change a field.

#include <string>

class Settings {
public:
    static constexpr const char* SECTION = "test";
    static constexpr const char* DEFAULT_PATH = "user://settings.cfg";

    bool force_rainbow = false;
    bool force_line_clear = false;
    bool music_enabled = false;
    bool sfx_enabled = true;
    bool splash_seen = false;
    std::string locale;       // "" = never chosen
    int cat_art_variant = 0;  // 0 classic, 1 wood, 2 retro
    bool leaderboard_seen = false;

    // Bound to settings.cfg in the user data folder, or to `path`.
    explicit Settings(const std::string& path = DEFAULT_PATH);
    const std::string& path() const { return _path; }

    // A missing or unreadable file leaves every field as it is.
    void load();
    // Re-reads the file and writes the eight keys into it, so whatever else it holds stays.
    void save() const;
    // The stored language when this build offers it, else the system's, else "en".
    std::string effective_locale() const;

private:
    std::string _path;
};
