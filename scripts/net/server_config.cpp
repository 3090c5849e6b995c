#include "scripts/net/server_config.h"

#include "engine/base/config_file.h"
#include "engine/base/os.h"

#ifndef PROD_BASE_URL_RU_VALUE
#define PROD_BASE_URL_RU_VALUE "https://ru.api.plimm.example"
#endif
#ifndef PROD_BASE_URL_GLOBAL_VALUE
#define PROD_BASE_URL_GLOBAL_VALUE "https://api.plimm.example"
#endif

const std::string ServerConfig::PROD_BASE_URL_RU = PROD_BASE_URL_RU_VALUE;
const std::string ServerConfig::PROD_BASE_URL_IOS = PROD_BASE_URL_GLOBAL_VALUE;
const std::string ServerConfig::PROD_BASE_URL_GLOBAL = PROD_BASE_URL_GLOBAL_VALUE;

namespace {

std::string read_base_url(const std::string& path) {
    engine::ConfigFile cfg;
    if (!cfg.load(engine::OS::resolve_path(path))) return "";
    return cfg.get_string(ServerConfig::SECTION, "base_url", "");
}

std::string without_trailing_slashes(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

std::string ServerConfig::base_url(const std::string& user_path, const std::string& baked_path) {
    return resolve(read_base_url(user_path), engine::OS::cmdline_args(), read_base_url(baked_path),
                   engine::OS::has_feature("release"), Market::kind());
}

std::string ServerConfig::resolve(const std::string& cfg_url, const std::vector<std::string>& cmdline,
                                  const std::string& baked_url, bool is_release, Market::Kind market) {
    if (!cfg_url.empty()) return without_trailing_slashes(cfg_url);
    const std::string prefix = SERVER_ARG_PREFIX;
    for (const std::string& arg : cmdline)
        if (arg.rfind(prefix, 0) == 0 && arg.size() > prefix.size())
            return without_trailing_slashes(arg.substr(prefix.size()));
    if (!baked_url.empty()) return without_trailing_slashes(baked_url);
    if (is_release) return prod_base_url(market);
    return DEV_BASE_URL;
}

std::string ServerConfig::prod_base_url(Market::Kind market) {
    switch (market) {
        case Market::Kind::APPLE: return PROD_BASE_URL_IOS;
        case Market::Kind::RU: return PROD_BASE_URL_RU;
        case Market::Kind::GLOBAL: return PROD_BASE_URL_GLOBAL;
    }
    return PROD_BASE_URL_GLOBAL;
}
