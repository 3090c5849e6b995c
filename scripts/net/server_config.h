#pragma once
// Where the game server lives: the user's server.cfg, then "--server=", then the packaged
// server.cfg, then the market's production server in release builds, else the local
// development server. Evaluated anew on every call. Release builds take only https
// addresses, and plain http on this machine (127.0.0.0/8, ::1, localhost); another address
// is logged and counts as none.

#include <string>
#include <vector>

#include "scripts/player/market.h"

class ServerConfig {
public:
    static constexpr const char* SECTION = "server";
    static constexpr const char* SERVER_ARG_PREFIX = "--server=";
    static constexpr const char* USER_PATH = "user://server.cfg";
    static constexpr const char* BAKED_PATH = "res://server.cfg";
    static constexpr const char* DEV_BASE_URL = "http://127.0.0.1:3000";
    // Production servers; set at build time (PROD_BASE_URL_RU, PROD_BASE_URL_GLOBAL).
    static const std::string PROD_BASE_URL_RU;
    static const std::string PROD_BASE_URL_IOS;
    static const std::string PROD_BASE_URL_GLOBAL;

    static std::string base_url(const std::string& user_path = USER_PATH, const std::string& baked_path = BAKED_PATH);
    static std::string resolve(const std::string& cfg_url, const std::vector<std::string>& cmdline,
                               const std::string& baked_url, bool is_release,
                               Market::Kind market = Market::Kind::GLOBAL);
    static std::string prod_base_url(Market::Kind market);
};
