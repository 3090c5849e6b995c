/*
 * Chooses the server address from an ordered list of sources: the first one that is not empty and
 * passes `is_allowed` wins. `base_url` collects the inputs from files, arguments and platform, and
 * `resolve` decides on plain values alone. The parsers above them tell whether an http address
 * stays on this machine. Configured addresses lose their trailing slashes, while the built-in ones
 * are returned as written.
 */
#include "scripts/net/server_config.h"

#include <algorithm>

#include "engine/base/config_file.h"
#include "engine/base/log.h"
#include "engine/base/os.h"

#ifndef PROD_BASE_URL_RU_VALUE
#define PROD_BASE_URL_RU_VALUE "https://ru.api.plimm.example"
#endif
#ifndef PROD_BASE_URL_GLOBAL_VALUE
#define PROD_BASE_URL_GLOBAL_VALUE "https://api.plimm.example"
#endif

const std::string ServerConfig::PROD_BASE_URL_RU = PROD_BASE_URL_RU_VALUE;
// iOS and the global market share one build-time value, so overriding it moves both.
const std::string ServerConfig::PROD_BASE_URL_IOS = PROD_BASE_URL_GLOBAL_VALUE;
const std::string ServerConfig::PROD_BASE_URL_GLOBAL = PROD_BASE_URL_GLOBAL_VALUE;

namespace {

std::string read_base_url(const std::string& path) {
    engine::ConfigFile cfg;
    // A file that does not load and a missing key both give "", which `resolve` passes over.
    if (!cfg.load(engine::OS::resolve_path(path))) return "";
    return cfg.get_string(ServerConfig::SECTION, "base_url", "");
}

std::string without_trailing_slashes(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::string lower(std::string s) {
    // The parameter is unsigned because std::tolower is undefined for negative values, which a
    // plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// A dotted quad 127.a.b.c in plain decimal: the forms a resolver reads otherwise (octal
// "0177", short "127.1") are not taken.
bool is_loopback_v4(const std::string& host) {
    int parts = 0;
    size_t start = 0;
    // With `<=` a trailing dot yields one more, empty part, so "127.0.0.1." is refused; an empty
    // host fails the same way.
    while (start <= host.size()) {
        size_t dot = host.find('.', start);
        if (dot == std::string::npos) dot = host.size();
        const std::string part = host.substr(start, dot - start);
        // Length and digits are checked before std::stoi runs, so it cannot throw. "0" and "255"
        // pass, "01" and "256" do not.
        const bool decimal = !part.empty() && part.size() <= 3 &&
                             part.find_first_not_of("0123456789") == std::string::npos &&
                             (part.size() == 1 || part[0] != '0') && std::stoi(part) <= 255;
        if (!decimal || (parts == 0 && part != "127")) return false;
        ++parts;
        start = dot + 1;
    }
    return parts == 4;
}

// The host of an http:// address names this machine: local play needs no certificate.
bool is_loopback_http(const std::string& url) {
    const std::string scheme = "http://";
    if (lower(url.substr(0, scheme.size())) != scheme) return false;
    // Of "localhost:3000/v1" after the scheme, "localhost:3000" is kept. Without a delimiter the
    // count is npos minus 7, still more than what is left, so substr runs to the end.
    const std::string authority = url.substr(scheme.size(), url.find_first_of("/?#", scheme.size()) - scheme.size());
    if (authority.find('@') != std::string::npos) return false;  // user info could hide the real host
    std::string host, port;
    // An IPv6 host contains colons itself, so its brackets mark where it ends: "[::1]:3000" splits
    // into "::1" and ":3000".
    if (authority.rfind("[", 0) == 0) {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        host = authority.substr(1, close - 1);
        port = authority.substr(close + 1);
    } else {
        const size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        port = colon == std::string::npos ? "" : authority.substr(colon);
    }
    // `port` still carries its colon here. Text after a closing bracket that is not a port, as in
    // "[::1]x", is refused.
    const bool port_ok =
        port.empty() || (port[0] == ':' && port.find_first_not_of("0123456789", 1) == std::string::npos);
    return port_ok && (lower(host) == "localhost" || host == "::1" || is_loopback_v4(host));
}

// Release builds talk to a server over https only, a server on this machine excepted. A
// refused address counts as none: the search goes on to the next source.
bool is_allowed(const std::string& url, bool is_release, const char* source) {
    if (!is_release || lower(url.substr(0, 8)) == "https://" || is_loopback_http(url)) return true;
    engine::log_error(
        "ServerConfig: the server address %s from %s is refused: release builds talk to the server "
        "over https only (http only on this machine)",
        url.c_str(), source);
    return false;
}

}  // namespace

std::string ServerConfig::base_url(const std::string& user_path, const std::string& baked_path) {
    return resolve(read_base_url(user_path), engine::OS::cmdline_args(), read_base_url(baked_path),
                   engine::OS::has_feature("release"), Market::kind());
}

std::string ServerConfig::resolve(const std::string& cfg_url, const std::vector<std::string>& cmdline,
                                  const std::string& baked_url, bool is_release, Market::Kind market) {
    if (!cfg_url.empty() && is_allowed(cfg_url, is_release, "the user's server.cfg"))
        return without_trailing_slashes(cfg_url);
    const std::string prefix = SERVER_ARG_PREFIX;
    // A refused or empty argument does not end the search; the first acceptable one wins.
    for (const std::string& arg : cmdline) {
        const std::string url = arg.rfind(prefix, 0) == 0 ? arg.substr(prefix.size()) : "";
        if (!url.empty() && is_allowed(url, is_release, SERVER_ARG_PREFIX)) return without_trailing_slashes(url);
    }
    if (!baked_url.empty() && is_allowed(baked_url, is_release, "the packaged server.cfg"))
        return without_trailing_slashes(baked_url);
    // Only a release build falls back to a production server.
    if (is_release) return prod_base_url(market);
    return DEV_BASE_URL;
}

std::string ServerConfig::prod_base_url(Market::Kind market) {
    switch (market) {
        case Market::Kind::APPLE: return PROD_BASE_URL_IOS;
        case Market::Kind::RU: return PROD_BASE_URL_RU;
        case Market::Kind::GLOBAL: return PROD_BASE_URL_GLOBAL;
    }
    // Reached only by a value outside the enumerators. Leaving out a default label lets the
    // compiler warn when a new market has no case.
    return PROD_BASE_URL_GLOBAL;
}
