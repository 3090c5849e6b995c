/*
 * Checks that player profiles survive the trip to disk and back, and that the list keeps its
 * active profile straight as it changes. Most tests write through one Accounts object and load the
 * same file into a second one, so they see what was really stored and not what is in memory.
 * Others write the file by hand to feed the loader gaps, missing keys and bad numbers. Changes
 * made through the list's own methods are saved at once, while fields set directly on an Account
 * need a save. The last test kills a writing process to check that a save is all or nothing.
 */
#include "scripts/player/accounts.h"

#include <signal.h>
#include <sys/wait.h>

#include <fstream>

#include "engine/base/log.h"
#include "engine/base/os.h"
#include "scripts/rules/levels.h"
#include "scripts/player/settings.h"
#include "tests/support/test_dir.h"

using AccountsTest = TempDirTest;

// Without a path both records live in the user data folder.
TEST_F(AccountsTest, DefaultFilesAreInTheUserDataFolder) {
    // The folder is process-wide and has to be set before the path-less objects are used; it is
    // changed again at the end so that later tests do not inherit it.
    engine::OS::set_user_data_dir(dir.string());
    Accounts accounts;
    // No save follows: add writes the file itself, whereas Settings below needs its explicit save.
    accounts.add({{"name", "Mia"}});
    Settings settings;
    settings.music_enabled = true;
    settings.save();
    EXPECT_EQ(accounts.path(), file("accounts.cfg"));
    EXPECT_EQ(settings.path(), file("settings.cfg"));
    Accounts back(file("accounts.cfg"));
    back.load();
    ASSERT_EQ(back.list().size(), 1u);
    Settings settings_back(file("settings.cfg"));
    settings_back.load();
    EXPECT_TRUE(settings_back.music_enabled);
    engine::OS::set_user_data_dir("");
}

TEST_F(AccountsTest, NoFileMeansNoProfiles) {
    Accounts accounts(file("accounts.cfg"));
    accounts.load();
    EXPECT_TRUE(accounts.list().empty());
    EXPECT_EQ(accounts.get_active(), nullptr);
}

TEST_F(AccountsTest, ProfilesReloadInOrderWithTheActiveOne) {
    Accounts accounts(file("accounts.cfg"));
    auto first = accounts.add({{"name", "Mia"}, {"avatar_index", 3}});
    // Without a name the profile is called after its place in the list, counted from one, hence
    // "Player 2" after the reload.
    auto second = accounts.add({{"email", "leo@example.com"}});
    first->current_level = 7;
    first->add_fish(120);
    first->coins = 42;
    accounts.set_active(second);
    // The level, fish and coins were set directly on the shared Account, and this save puts them
    // in the file.
    accounts.save();

    Accounts back(file("accounts.cfg"));
    back.load();
    ASSERT_EQ(back.list().size(), 2u);
    EXPECT_EQ(back.list()[0]->name, "Mia");
    EXPECT_EQ(back.list()[0]->avatar_index, 3);
    EXPECT_EQ(back.list()[0]->current_level, 7);
    EXPECT_EQ(back.list()[0]->total_fish, 120);
    EXPECT_EQ(back.list()[0]->coins, 42);
    EXPECT_EQ(back.list()[1]->name, "Player 2");
    EXPECT_EQ(back.get_active()->email, "leo@example.com");

    // Clearing also writes at once, so the next object loads no active profile without a save in
    // between.
    back.clear_active();
    Accounts none(file("accounts.cfg"));
    none.load();
    EXPECT_EQ(none.get_active(), nullptr);
}

TEST_F(AccountsTest, OutOfRangeActiveIndexAndGapsInSections) {
    // Sections are read by number from zero and reading stops at the first gap, so account_2 is
    // never reached. The index 99 points past the single profile and becomes -1. The stream is a
    // temporary that closes at the end of the statement, so the file is complete before load.
    std::ofstream(file("accounts.cfg"))
        << "[account_0]\nname=\"A\"\n[account_2]\nname=\"C\"\n[meta]\nactive_index=99\n";
    Accounts accounts(file("accounts.cfg"));
    accounts.load();
    ASSERT_EQ(accounts.list().size(), 1u);
    EXPECT_EQ(accounts.list()[0]->name, "A");
    EXPECT_EQ(accounts.active_index(), -1);
}

TEST_F(AccountsTest, MissingKeysTakeDefaults) {
    // An empty section still counts as a profile. The first one has an email but no name, and load
    // does not derive a name from it: it becomes "Player 1".
    std::ofstream(file("accounts.cfg")) << "[account_0]\nemail=\"x@y.z\"\n[account_1]\n[meta]\nactive_index=1\n";
    Accounts accounts(file("accounts.cfg"));
    accounts.load();
    ASSERT_EQ(accounts.list().size(), 2u);
    EXPECT_EQ(accounts.list()[0]->name, "Player 1");
    EXPECT_EQ(accounts.list()[1]->name, "Player 2");
    EXPECT_EQ(accounts.list()[1]->current_level, 0);
    EXPECT_EQ(accounts.active_index(), 1);
}

TEST_F(AccountsTest, ALevelBeyondTheCataloguesReachIsRefusedAndTheRestOfTheProfileKept) {
    struct Case {
        const char* level;
        int taken;
    };
    // Levels are kept as text so that numbers too big for an int can be written. 4294967296 would
    // wrap to 0 in 32 bits and look like a proper refusal, which is why the warning is checked as
    // well as the level.
    const Case cases[] = {{"2147483647", 0}, {"2147483648", 0},        {"4294967296", 0}, {"10000001", 0},
                          {"-1", 0},         {"10000000", 10'000'000}, {"41", 41}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The level stands in the middle of the section, so the email, fish and coins after it
        // show that reading goes on past a refused value.
        std::ofstream(file("accounts.cfg"))
            << "[account_0]\nname=\"Mia\"\navatar_index=3\ncurrent_level=" << c.level
            << "\nemail=\"mia@example.com\"\ntotal_fish=1327\ncoins=250\nlast_played_at=1700000000\n"
            << "[account_1]\nname=\"Leo\"\ncurrent_level=5\n[meta]\nactive_index=0\n";
        engine::LogCapture log;
        Accounts accounts(file("accounts.cfg"));
        accounts.load();
        ASSERT_EQ(accounts.list().size(), 2u);
        const Account& mia = *accounts.list()[0];
        EXPECT_EQ(mia.current_level, c.taken);
        EXPECT_EQ(mia.name, "Mia");
        EXPECT_EQ(mia.avatar_index, 3);
        EXPECT_EQ(mia.email, "mia@example.com");
        EXPECT_EQ(mia.total_fish, 1327);
        EXPECT_EQ(mia.coins, 250);
        EXPECT_EQ(mia.last_played_at, 1700000000);
        EXPECT_EQ(accounts.get_active(), accounts.list()[0]);
        EXPECT_EQ(accounts.list()[1]->current_level, 5);
        // Works because no case has 0 as an accepted level; a row with level "0" would need its
        // own flag.
        const bool refused = c.taken == 0;
        EXPECT_EQ(log.contains(engine::LogLevel::Warning, "accounts.cfg [account_0]"), refused);
        EXPECT_EQ(log.contains(engine::LogLevel::Warning, c.level), refused) << "the value refused is named";
    }
}

TEST(Account, ALevelFromOutsideIsTakenOnlyWithinTheCataloguesReach) {
    Account mia("Mia", 0, 12);
    engine::LogCapture log;
    EXPECT_TRUE(mia.set_current_level(Levels::MAX_INDEX, "a test"));
    EXPECT_EQ(mia.current_level, Levels::MAX_INDEX);
    EXPECT_FALSE(log.contains(engine::LogLevel::Warning, "a test"));
    // The range must be checked before narrowing to int: 1 << 40 cut to 32 bits is 0, a valid
    // level.
    for (int64_t level : {int64_t{Levels::MAX_INDEX} + 1, int64_t{-1}, int64_t{1} << 40}) {
        EXPECT_FALSE(mia.set_current_level(level, "a test")) << level;
        EXPECT_EQ(mia.current_level, Levels::MAX_INDEX) << "the frontier stays";
    }
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Account.set_current_level: level index 10000001 from a test"));
    // Zero is the lower bound and is accepted, even though it takes the player back from a higher
    // level.
    EXPECT_TRUE(mia.set_current_level(0, "a test"));
    EXPECT_EQ(mia.current_level, 0);
}

TEST_F(AccountsTest, RemoveKeepsTheRightProfileActive) {
    Accounts accounts(file("accounts.cfg"));
    auto a = accounts.add({{"name", "A"}});
    auto b = accounts.add({{"name", "B"}});
    auto c = accounts.add({{"name", "C"}});
    accounts.set_active(c);
    // Removing A shifts C from index 2 to 1, so the active index has to move with it. Removing the
    // active profile itself leaves none active rather than picking a neighbour.
    accounts.remove(a);
    EXPECT_EQ(accounts.get_active(), c);
    accounts.remove(c);
    EXPECT_EQ(accounts.get_active(), nullptr);
    accounts.remove(std::make_shared<Account>("stranger"));  // not in the list: nothing happens

    Accounts back(file("accounts.cfg"));
    back.load();
    ASSERT_EQ(back.list().size(), 1u);
    EXPECT_EQ(back.list()[0]->name, "B");
    std::ifstream in(file("accounts.cfg"));
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // With one profile left only account_0 may remain; a stale account_1 would come back as a
    // profile on the next load.
    EXPECT_EQ(text.find("account_1"), std::string::npos);
}

TEST_F(AccountsTest, CreateOrLoginReusesKnownEmails) {
    Accounts accounts(file("accounts.cfg"));
    auto mia = accounts.create_or_login("mia@example.com");
    // A new login takes its name from the part before the at sign and gets one of five avatars.
    EXPECT_EQ(mia->name, "mia");
    EXPECT_GE(mia->avatar_index, 0);
    EXPECT_LE(mia->avatar_index, 4);
    // The same shared pointer comes back, not an equal copy, and the list does not grow.
    EXPECT_EQ(accounts.create_or_login("mia@example.com"), mia);
    accounts.create_or_login("leo@example.com");
    EXPECT_EQ(accounts.list().size(), 2u);
    EXPECT_EQ(accounts.find_by_email("MIA@example.com"), nullptr);  // exact match only
}

TEST_F(AccountsTest, SetActiveStampsThePlayTime) {
    Accounts accounts(file("accounts.cfg"));
    auto a = accounts.add({{"name", "A"}});
    int64_t before = engine::OS::unix_time();
    accounts.set_active(a);
    EXPECT_GE(a->last_played_at, before);
    Accounts back(file("accounts.cfg"));
    back.load();
    // The stamp is read back without a save, so set_active has to write it.
    EXPECT_EQ(back.list()[0]->last_played_at, a->last_played_at);
}

TEST_F(AccountsTest, FishLeader) {
    struct Case {
        std::vector<int> fish;
        int leader;
    };
    // The leader must be alone at the top: 156 against 156 gives none, while the tie at 100 below
    // 200 does not matter. Nobody leads with no profiles or with all at zero.
    const Case cases[] = {{{}, -1}, {{0, 0}, -1}, {{156, 156}, -1}, {{200, 156}, 0}, {{200, 100, 100}, 0}, {{5, 9}, 1}};
    for (const Case& c : cases) {
        // The cases share one file, but a new object holds no profiles until load, so those of the
        // previous case do not count.
        Accounts accounts(file("fish.cfg"));
        for (int f : c.fish) accounts.add({})->total_fish = f;
        auto leader = accounts.fish_leader();
        if (c.leader < 0) EXPECT_EQ(leader, nullptr);
        else EXPECT_EQ(leader, accounts.list()[c.leader]);
    }
}

TEST(Account, FishNamesAndGuests) {
    Account a;
    a.add_fish(50);
    // A negative gain is ignored, not subtracted: 50 + 27 = 77, where subtracting would give 67.
    a.add_fish(-10);
    a.add_fish(27);
    EXPECT_EQ(a.total_fish, 77);
    EXPECT_EQ(Account("Local Only").display_name(), "Local Only");
    // The email wins over the name, cut at the at sign, or whole if it has none; the name shows
    // only when there is no email.
    EXPECT_EQ(Account("x", 0, 0, "mia@example.com").display_name(), "mia");
    EXPECT_EQ(Account("x", 0, 0, "no-at-sign").display_name(), "no-at-sign");
    EXPECT_TRUE(Account("x", 0, 0, Account::GUEST_EMAIL).is_guest());
    EXPECT_TRUE(Account("x", 0, 0, Account::OFFLINE_EMAIL).is_offline());
    EXPECT_EQ(Account("x", 0, 0, Account::GUEST_EMAIL).display_name(), "guest");
    EXPECT_FALSE(Account("x").is_guest());
}

// A crash in the middle of saving leaves the old profiles or the new ones, never a broken file.
TEST_F(AccountsTest, KilledWriterLeavesAWholeProfileFile) {
    {
        Accounts accounts(file("accounts.cfg"));
        for (int i = 0; i < 40; ++i) accounts.add({{"name", "Old " + std::to_string(i)}});
    }
    for (int round = 0; round < 10; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child never leaves this loop, so it cannot run on into the checks or the remaining
        // tests; only the kill ends it.
        if (pid == 0) {
            Accounts writer(file("accounts.cfg"));
            writer.load();
            for (long n = 0;; ++n) {
                // Each save gives all profiles the same number, so a file mixed from two saves
                // would show differing totals.
                for (const auto& a : writer.list()) a->total_fish = n;
                writer.save();
            }
        }
        // The delay grows from 2 to 15.5 ms over the rounds, so the kill lands at different
        // moments of a save.
        usleep(2000 + round * 1500);
        kill(pid, SIGKILL);
        // Waits until the child is really gone, so nothing writes while the file is read back.
        waitpid(pid, nullptr, 0);
        Accounts back(file("accounts.cfg"));
        back.load();
        ASSERT_EQ(back.list().size(), 40u) << "round " << round;
        // Which save was the last to finish is unknown, so the totals are compared with each other
        // and not with a fixed number.
        for (const auto& a : back.list()) EXPECT_EQ(a->total_fish, back.list()[0]->total_fish);
    }
}
