/*
 * Checks how the game server's address is chosen from the user's file, the --server arguments, the
 * packaged file and the built-in defaults, in that order. The resolve tests pass these sources in
 * as plain values together with the build type and market, so they touch no files. A release build
 * also refuses unencrypted addresses of other machines and moves on to the next source. The last
 * tests write real files and go through base_url, which reads them from given paths or from the
 * default folders.
 */
#include "scripts/net/server_config.h"

#include <fstream>
#include <tuple>

#include "engine/base/log.h"
#include "engine/base/os.h"

#include "tests/support/test_dir.h"

using Kind = Market::Kind;

TEST(ServerConfig, Resolve) {
    struct Case {
        std::string cfg;
        std::vector<std::string> args;
        std::string baked;
        bool release;
        Kind market;
        std::string url;
    };
    // The default of a debug build, whatever the market; only release builds choose their default
    // by market.
    const std::string dev = ServerConfig::DEV_BASE_URL;
    const Case cases[] = {
        {"", {}, "", false, Kind::GLOBAL, dev},
        {"", {}, "", true, Kind::GLOBAL, ServerConfig::PROD_BASE_URL_GLOBAL},
        {"", {}, "", true, Kind::APPLE, ServerConfig::PROD_BASE_URL_IOS},
        {"", {}, "", true, Kind::RU, ServerConfig::PROD_BASE_URL_RU},
        {"", {}, "", false, Kind::RU, dev},
        {"", {"--server=http://a:1"}, "", false, Kind::GLOBAL, "http://a:1"},
        {"", {"--server=https://a:1"}, "", true, Kind::GLOBAL, "https://a:1"},
        {"", {"--server=http://a:1"}, "http://baked", false, Kind::GLOBAL, "http://a:1"},
        {"https://user/", {"--server=https://a:1"}, "https://baked", true, Kind::GLOBAL, "https://user"},
        {"", {}, "https://baked//", true, Kind::GLOBAL, "https://baked"},
        {"", {"--server=", "--server=http://b/"}, "", false, Kind::GLOBAL, "http://b"},
        {"", {"--server="}, "", false, Kind::GLOBAL, dev},
    };
    for (const Case& c : cases) EXPECT_EQ(ServerConfig::resolve(c.cfg, c.args, c.baked, c.release, c.market), c.url);
    EXPECT_EQ(ServerConfig::PROD_BASE_URL_IOS, ServerConfig::PROD_BASE_URL_GLOBAL);
}

// A release build takes plain http only from a server on this machine; any other address is
// logged and counts as none, so the next source is asked. A debug build takes every one.
TEST(ServerConfig, ReleaseBuildsTakeHttpsOrThisMachineOnly) {
    const std::string prod = ServerConfig::PROD_BASE_URL_GLOBAL;
    struct Case {
        std::string url;
        bool taken;
    } cases[] = {
        {"https://games.example", true},
        {"HTTPS://games.example:8443/", true},
        {"http://127.0.0.1:3000", true},
        {"http://127.8.9.10", true},
        {"http://localhost:3000/", true},
        {"http://LocalHost", true},
        {"http://[::1]:3000", true},
        {"http://games.example", false},
        {"http://10.0.0.2:3000", false},
        {"http://127.0.0.1.games.example", false},
        {"http://localhost.games.example", false},
        {"http://127.0.0.1@games.example", false},
        {"http://127.0.0.1:80@games.example/", false},
        {"http://0177.0.0.1", false},
        {"http://127.1", false},
        {"http://[::2]", false},
        {"http://[::1", false},
        {"http://127.0.0.1:x", false},
        {"games.example", false},
        {"ftp://games.example", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::string expected = c.taken ? c.url.substr(0, c.url.find_last_not_of('/') + 1) : prod;
        // Offers the same address through each of the three sources in turn, so that none of them
        // gets round the rule.
        for (const auto& [cfg, args, baked] :
             {std::tuple<std::string, std::vector<std::string>, std::string>{c.url, {}, ""},
              {"", {"--server=" + c.url}, ""},
              {"", {}, c.url}}) {
            engine::LogCapture log;
            EXPECT_EQ(ServerConfig::resolve(cfg, args, baked, true), expected);
            EXPECT_EQ(log.contains(engine::LogLevel::Error, "release builds talk to the server over https only"),
                      !c.taken);
            EXPECT_EQ(ServerConfig::resolve(cfg, args, baked, false), c.url.substr(0, c.url.find_last_not_of('/') + 1));
        }
    }
}

// A refused address is passed over like a missing one: the next source answers.
TEST(ServerConfig, ARefusedAddressFallsThroughToTheNextSource) {
    engine::LogCapture log;
    EXPECT_EQ(ServerConfig::resolve("http://mine.example", {"--server=https://arg.example"}, "", true),
              "https://arg.example");
    // Falling through also works within one source: the first --server is refused and the second
    // one is taken.
    EXPECT_EQ(ServerConfig::resolve("", {"--server=http://a.example", "--server=https://b.example"}, "", true),
              "https://b.example");
    EXPECT_EQ(ServerConfig::resolve("", {"--server=http://a.example"}, "https://baked.example", true),
              "https://baked.example");
    // With nothing left to ask, the built-in address of the market is used, here the RU one.
    EXPECT_EQ(ServerConfig::resolve("", {"--server=http://a.example"}, "", true, Kind::RU),
              ServerConfig::PROD_BASE_URL_RU);
    // The message names the address and where it came from, so a player can find the setting that
    // was passed over.
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "http://mine.example from the user's server.cfg is refused"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "http://a.example from --server= is refused"));
}

using ServerConfigFiles = TempDirTest;

TEST_F(ServerConfigFiles, ReadsBothFilesIgnoringNonStrings) {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before it is read. The 42 has no quotes and is read as a number, which counts as no address,
    // and the packaged file answers.
    std::ofstream(file("user.cfg")) << "[server]\nbase_url=42\n";
    std::ofstream(file("baked.cfg")) << "[server]\nbase_url=\"http://baked:9/\"\n";
    EXPECT_EQ(ServerConfig::base_url(file("user.cfg"), file("baked.cfg")), "http://baked:9");
    std::ofstream(file("user.cfg")) << "[server]\nbase_url=\"http://mine\"\n";
    EXPECT_EQ(ServerConfig::base_url(file("user.cfg"), file("baked.cfg")), "http://mine");
}

// By default the user's file is in the user data folder and the packaged one in the
// resource folder.
TEST_F(ServerConfigFiles, DefaultFilesAreTheUsersAndThePackagedOne) {
    // Both folders have to exist first, because opening a file for writing does not create them.
    std::filesystem::create_directories(dir / "user");
    std::filesystem::create_directories(dir / "res");
    engine::OS::set_user_data_dir(file("user"));
    engine::OS::set_resource_dir(file("res"));
    std::ofstream(file("res/server.cfg")) << "[server]\nbase_url=\"http://packaged\"\n";
    // The user's folder has no server.cfg yet; a missing file is passed over just like an empty
    // setting.
    EXPECT_EQ(ServerConfig::base_url(), "http://packaged");
    std::ofstream(file("user/server.cfg")) << "[server]\nbase_url=\"http://users\"\n";
    EXPECT_EQ(ServerConfig::base_url(), "http://users");
    // Both folders are process-wide settings and would otherwise go on pointing into this test's
    // temporary directory.
    engine::OS::set_resource_dir("");
    engine::OS::set_user_data_dir("");
}
