/*
 * Checks that settings load with sound defaults, survive a save, and leave alone whatever else is
 * in the file. Each test works on a file in a folder of its own, made before it and removed after
 * it. A save merges into the existing text, so unknown keys and even broken lines outlive it.
 */
#include "scripts/player/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/file_util.h"
#include "engine/base/os.h"

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name and the process id keep tests that run side by side out of each other's
        // folder.
        dir = fs::temp_directory_path() /
              ("settings_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               std::to_string(getpid()));
        // Clears what a run that died before TearDown may have left under the same name.
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "settings.cfg").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string path;
};

TEST_F(SettingsTest, NoFileLeavesDefaults) {
    Settings s(path);
    s.load();
    EXPECT_FALSE(s.force_rainbow);
    EXPECT_FALSE(s.music_enabled);
    EXPECT_FALSE(s.splash_seen);
    EXPECT_FALSE(s.leaderboard_seen);
    // The one flag checked here that starts on, which is why the round trip below turns it off: a
    // value equal to its default would pass even if it were never written.
    EXPECT_TRUE(s.sfx_enabled);
    EXPECT_EQ(s.locale, "");
    EXPECT_EQ(s.cat_art_variant, 0);
}

TEST_F(SettingsTest, EveryFieldRoundTrips) {
    Settings s(path);
    s.force_rainbow = true;
    s.force_line_clear = true;
    s.music_enabled = true;
    s.splash_seen = true;
    s.locale = "ru";
    s.sfx_enabled = false;
    s.cat_art_variant = 2;
    s.leaderboard_seen = true;
    s.save();
    Settings back(path);
    back.load();
    EXPECT_TRUE(back.force_rainbow);
    EXPECT_TRUE(back.force_line_clear);
    EXPECT_TRUE(back.music_enabled);
    EXPECT_TRUE(back.splash_seen);
    EXPECT_EQ(back.locale, "ru");
    EXPECT_FALSE(back.sfx_enabled);
    EXPECT_EQ(back.cat_art_variant, 2);
    EXPECT_TRUE(back.leaderboard_seen);
}

TEST_F(SettingsTest, SavingOneChangeKeepsTheRest) {
    std::ofstream(path) << "[test]\nforce_rainbow=true\nmine=\"kept\"\n[other]\nx=1\n";
    Settings s(path);
    s.load();
    s.music_enabled = true;
    s.save();
    // The second save works on the first one's output, so the foreign lines have to survive that
    // too.
    s.save();
    std::string text = engine::read_text_file(path).value_or("");
    EXPECT_NE(text.find("force_rainbow=true"), std::string::npos);
    EXPECT_NE(text.find("mine=\"kept\""), std::string::npos);
    EXPECT_NE(text.find("[other]\nx=1"), std::string::npos);
    Settings back(path);
    back.load();
    EXPECT_TRUE(back.force_rainbow);
    EXPECT_TRUE(back.music_enabled);
}

// A half-written or hand-damaged file: what can be read is read, nothing crashes, and a save
// loses none of the other lines.
TEST_F(SettingsTest, DamagedFileKeepsDefaultsAndLosesNothing) {
    const std::string damaged =
        "[test]\nsfx_enabled=fal\ncat_art_variant=\"two\"\n[other]\nkeep=1\n{{{ garbage\nlocale=\"d";
    std::ofstream(path) << damaged;
    Settings s(path);
    s.load();
    // "fal" is no boolean and "two" no number, so both fields keep their defaults.
    EXPECT_TRUE(s.sfx_enabled);
    EXPECT_EQ(s.cat_art_variant, 0);
    EXPECT_EQ(s.locale, "");
    s.splash_seen = true;
    s.save();
    std::string text = engine::read_text_file(path).value_or("");
    // The unreadable sfx_enabled line stays as it was, although the field in memory is true.
    for (const char* line : {"keep=1", "{{{ garbage", "locale=\"d", "sfx_enabled=fal"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    Settings back(path);
    back.load();
    EXPECT_TRUE(back.splash_seen);
}

TEST_F(SettingsTest, EffectiveLocale) {
    // Features belong to the whole process, so they are put back at the end.
    auto saved = engine::OS::features();
    engine::OS::set_features({});
    engine::OS::set_system_locale("de_AT");
    Settings s(path);
    // The region is dropped: de_AT gives "de".
    EXPECT_EQ(s.effective_locale(), "de");
    s.locale = "ru";
    EXPECT_EQ(s.effective_locale(), "ru");
    s.locale = "zh";
    // "zh" is not accepted, so the system's language answers instead; the stored choice itself
    // stays untouched.
    EXPECT_EQ(s.effective_locale(), "de");
    EXPECT_EQ(s.locale, "zh");
    engine::OS::set_features(saved);
}
