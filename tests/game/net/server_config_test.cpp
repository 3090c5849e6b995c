#include "scripts/net/server_config.h"

#include <fstream>

#include "engine/base/os.h"

#include "tests/support/test_dir.h"

using Kind = Market::Kind;

TEST(ServerConfig, Resolve) {
    struct Case { std::string cfg; std::vector<std::string> args; std::string baked; bool release; Kind market; std::string url; };
    const std::string dev = ServerConfig::DEV_BASE_URL;
    const Case cases[] = {
        {"", {}, "", false, Kind::GLOBAL, dev},
        {"", {}, "", true, Kind::GLOBAL, ServerConfig::PROD_BASE_URL_GLOBAL},
        {"", {}, "", true, Kind::APPLE, ServerConfig::PROD_BASE_URL_IOS},
        {"", {}, "", true, Kind::RU, ServerConfig::PROD_BASE_URL_RU},
        {"", {}, "", false, Kind::RU, dev},
        {"", {"--server=http://a:1"}, "", false, Kind::GLOBAL, "http://a:1"},
        {"", {"--server=http://a:1"}, "", true, Kind::GLOBAL, "http://a:1"},
        {"", {"--server=http://a:1"}, "http://baked", false, Kind::GLOBAL, "http://a:1"},
        {"http://user/", {"--server=http://a:1"}, "http://baked", true, Kind::GLOBAL, "http://user"},
        {"", {}, "http://baked//", true, Kind::GLOBAL, "http://baked"},
        {"", {"--server=", "--server=http://b/"}, "", false, Kind::GLOBAL, "http://b"},
        {"", {"--server="}, "", false, Kind::GLOBAL, dev},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServerConfig::resolve(c.cfg, c.args, c.baked, c.release, c.market), c.url);
    EXPECT_EQ(ServerConfig::PROD_BASE_URL_IOS, ServerConfig::PROD_BASE_URL_GLOBAL);
}

using ServerConfigFiles = TempDirTest;

TEST_F(ServerConfigFiles, ReadsBothFilesIgnoringNonStrings) {
    std::ofstream(file("user.cfg")) << "[server]\nbase_url=42\n";
    std::ofstream(file("baked.cfg")) << "[server]\nbase_url=\"http://baked:9/\"\n";
    EXPECT_EQ(ServerConfig::base_url(file("user.cfg"), file("baked.cfg")), "http://baked:9");
    std::ofstream(file("user.cfg")) << "[server]\nbase_url=\"http://mine\"\n";
    EXPECT_EQ(ServerConfig::base_url(file("user.cfg"), file("baked.cfg")), "http://mine");
}

// By default the user's file is in the user data folder and the packaged one in the
// resource folder.
TEST_F(ServerConfigFiles, DefaultFilesAreTheUsersAndThePackagedOne) {
    std::filesystem::create_directories(dir / "user");
    std::filesystem::create_directories(dir / "res");
    engine::OS::set_user_data_dir(file("user"));
    engine::OS::set_resource_dir(file("res"));
    std::ofstream(file("res/server.cfg")) << "[server]\nbase_url=\"http://packaged\"\n";
    EXPECT_EQ(ServerConfig::base_url(), "http://packaged");
    std::ofstream(file("user/server.cfg")) << "[server]\nbase_url=\"http://users\"\n";
    EXPECT_EQ(ServerConfig::base_url(), "http://users");
    engine::OS::set_resource_dir("");
    engine::OS::set_user_data_dir("");
}
