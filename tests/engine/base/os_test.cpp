/*
 * Checks the feature tags, the locale, the user and resource folders and the opening of web
 * addresses in OS. All of these are settings of the whole process, partly read from environment
 * variables, so a test first sets what it depends on and several put the old state back. For
 * opening addresses, small shell scripts take the place of the system's opener, and their
 * arguments or their exit decide what is expected.
 */
#include "engine/base/os.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/file_util.h"

namespace fs = std::filesystem;
using engine::OS;

TEST(OS, FeatureTags) {
    auto saved = OS::features();
    OS::set_features({"beta", "market_ru"});
    EXPECT_TRUE(OS::has_feature("beta"));
    EXPECT_TRUE(OS::has_feature("market_ru"));
    EXPECT_FALSE(OS::has_feature("ios"));
    OS::set_features(saved);
}

TEST(OS, SystemLocaleFromEnvironmentAndOverride) {
    // The encoding after the dot is dropped, and the "C" locale, which names no language, reads as
    // "en".
    setenv("LC_ALL", "pt_BR.UTF-8", 1);
    EXPECT_EQ(OS::system_locale(), "pt_BR");
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(OS::system_locale(), "en");
    unsetenv("LC_ALL");
    OS::set_system_locale("ja_JP");
    EXPECT_EQ(OS::system_locale(), "ja_JP");
}

TEST(OS, UserDataFolderCanBeRedirected) {
    fs::path dir = fs::temp_directory_path() / ("os_user_data_" + std::to_string(::getpid()));
    OS::set_user_data_dir(dir.string());
    EXPECT_EQ(OS::user_data_path("settings.cfg"), (dir / "settings.cfg").string());
    // The test never creates this folder itself: setting it or asking for a path inside it has to.
    EXPECT_TRUE(fs::is_directory(dir));
}

TEST(OS, PathSchemesNameTheUserAndResourceFolders) {
    fs::path user = fs::temp_directory_path() / ("os_scheme_user_" + std::to_string(::getpid()));
    OS::set_user_data_dir(user.string());
    OS::set_resource_dir("/packaged");
    struct Case {
        const char* path;
        std::string resolved;
    };
    const Case cases[] = {
        {"user://settings.cfg", (user / "settings.cfg").string()},
        {"res://server.cfg", "/packaged/server.cfg"},
        {"res://locale/strings.csv", "/packaged/locale/strings.csv"},
        {"/tmp/user://x", "/tmp/user://x"},
        {"plain.cfg", "plain.cfg"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(OS::resolve_path(c.path), c.resolved) << c.path;
    OS::set_resource_dir("");
    OS::set_user_data_dir("");
    fs::remove_all(user);
}

// The program names its folders: the environment variable of its prefix wins, then
// XDG_DATA_HOME with its folder name.
TEST(OS, UserDataFolderFollowsTheProgramsName) {
    fs::path forced = fs::temp_directory_path() / ("os_forced_" + std::to_string(::getpid()));
    fs::path xdg = fs::temp_directory_path() / ("os_xdg_" + std::to_string(::getpid()));
    OS::set_app_name("somegame", "SOMEGAME");
    ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    OS::set_user_data_dir("");
    // The program's folder name is appended to XDG_DATA_HOME, whereas the program's own variable
    // below names the folder itself.
    EXPECT_EQ(OS::user_data_dir(), (xdg / "somegame").string());
    ::setenv("SOMEGAME_USER_DATA", forced.c_str(), 1);
    OS::set_user_data_dir("");
    // XDG_DATA_HOME is still set here, which is what shows that the program's own variable takes
    // precedence.
    EXPECT_EQ(OS::user_data_dir(), forced.string());
    ::unsetenv("SOMEGAME_USER_DATA");
    ::unsetenv("XDG_DATA_HOME");
    fs::remove_all(forced);
    fs::remove_all(xdg);
}

TEST(OS, OnlyWebAddressesOpen) {
    struct Case {
        const char* url;
        bool openable;
    };
    // The scheme is compared without regard to case. A space or a line break anywhere rules an
    // address out, and so does a leading dash, which an opener could take for an option.
    const Case cases[] = {
        {"https://example.com/terms", true},
        {"HTTP://example.com", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {"", false},
        {"-https://x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(OS::is_openable_url(c.url), c.openable) << c.url;
}

TEST(OS, OpenUrlPassesTheAddressAsOneArgumentWithoutAShell) {
    fs::path dir = fs::temp_directory_path() / ("os_open_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string log = (dir / "args.txt").string();
    std::string recorder = (dir / "opener.sh").string();
    // The script logs how many arguments it got and then the first one. The temporary stream
    // closes at the end of the statement, so the script is complete before it is run.
    std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << log << "'\n";
    fs::permissions(recorder, fs::perms::owner_all);
    OS::set_url_opener(recorder);

    // A shell would split this at `&` and `;` and run the part in `$(...)`; the log then would not
    // hold the address unchanged.
    const std::string url = "https://example.com/pay?order=1&x=$(touch%20/tmp/pwned);";
    ASSERT_TRUE(OS::open_url(url));
    // Read straight after open_url() returns, so the opener has to have finished by then.
    EXPECT_EQ(engine::read_text_file(log).value_or(""), "1\n" + url + "\n");
    EXPECT_FALSE(OS::open_url("file:///etc/passwd"));
    OS::set_url_opener("xdg-open");
}

// Opening an address with opener programs of our own in a temporary folder; the PATH, the
// opener and the handling of SIGCHLD are put back afterwards.
class OpenUrl : public ::testing::Test {
protected:
    static constexpr const char* URL = "https://example.com/pay/1";

    void SetUp() override {
        dir = fs::temp_directory_path() / ("os_open_url_" + std::to_string(::getpid()));
        fs::create_directories(dir / "bin");
        saved_path = OS::get_env("PATH").value_or("");
    }
    // Runs even when an assertion ends a test early, so a changed PATH or opener does not reach
    // later tests.
    void TearDown() override {
        setenv("PATH", saved_path.c_str(), 1);
        OS::set_url_opener("xdg-open");
        fs::remove_all(dir);
    }
    // A shell script in bin/ that runs `body`; its path.
    std::string opener(const std::string& name, const std::string& body) {
        const fs::path path = dir / "bin" / name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }

    fs::path dir;
    std::string saved_path;
};

TEST_F(OpenUrl, NoBrowserOnThePathOpensNothing) {
    // Only the test's own folder is on the PATH, so an xdg-open installed on the machine is not
    // found. The scripts still run, as they name /bin/sh in full and use only what is built into
    // it.
    setenv("PATH", (dir / "bin").c_str(), 1);
    EXPECT_FALSE(OS::open_url(URL)) << "no xdg-open at all";
    // xdg-open itself answers 3 when it finds no browser to hand the address to.
    opener("xdg-open", "exit 3");
    EXPECT_FALSE(OS::open_url(URL));
    opener("xdg-open", "exit 0");
    EXPECT_TRUE(OS::open_url(URL));
}

TEST_F(OpenUrl, TheOpenersEndSaysWhetherABrowserTookTheAddress) {
    struct Case {
        const char* what;
        const char* body;
        bool opened;
    };
    // The last script kills itself, so it ends by a signal and has no exit code; that must not
    // pass for success.
    const Case cases[] = {
        {"handed over", "exit 0", true},
        {"the browser refused to start", "exit 4", false},
        {"killed", "kill -9 $$", false},
    };
    for (const Case& c : cases) {
        OS::set_url_opener(opener("opener.sh", c.body));
        EXPECT_EQ(OS::open_url(URL), c.opened) << c.what;
    }
}

TEST_F(OpenUrl, AnOpenerWhoseEndCannotBeReadOpenedNothing) {
    // With SIGCHLD ignored the system reaps the opener itself and leaves no status to read.
    struct sigaction ignore {
    }, saved{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGCHLD, &ignore, &saved);
    OS::set_url_opener(opener("no_browser.sh", "exit 3"));
    const bool opened = OS::open_url(URL);
    // The old handling goes back before the result is judged, so that later tests can read how
    // their openers ended.
    sigaction(SIGCHLD, &saved, nullptr);
    EXPECT_FALSE(opened);
}
