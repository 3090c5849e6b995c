/*
 * Holds process-wide platform settings and answers questions about the environment, clocks,
 * folders and URLs. The setters store overrides in the one State behind state(); the locale and
 * the folders, when not set, are derived from environment variables. The folders are worked out
 * once and kept, so set_app_name() must run before the first call of user_data_dir() or
 * resource_path() to have an effect on them.
 */
#include "engine/base/os.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "engine/base/file_util.h"
#include "engine/base/log.h"
#include "engine/base/src/browser_launch.h"

namespace engine {

namespace {

struct State {
    std::string platform = "Linux";
    std::string app_folder = "app";
    std::string env_prefix = "APP";
    std::vector<std::string> features;
    std::vector<std::string> args;
    std::optional<std::string> system_locale;
    std::string user_data_dir;
    std::optional<std::string> resource_dir;
    std::string url_opener = "xdg-open";
    ScreenRect safe_area;
    ScreenRect window;
    // Not owned: nothing here deletes it, and null means there is no page.
    WebPage* web_page = nullptr;
    // Taken when the first call of state() builds the object, so ticks_msec() counts from then and
    // not from process start.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

State& state() {
    static State s;
    return s;
}

std::string locale_from_env() {
    // The first variable that is set and not empty wins, so LC_ALL overrides the other two.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string v(value);
        // "de_DE.UTF-8" becomes "de_DE"; "C.UTF-8" becomes "C" and so gives "en".
        v = v.substr(0, v.find_first_of(".@"));  // drop encoding and modifier
        if (v == "C" || v == "POSIX") return "en";
        return v;
    }
    return "en";
}

}  // namespace

std::string OS::platform_name() { return state().platform; }
void OS::set_platform_name(const std::string& name) { state().platform = name; }

void OS::set_app_name(const std::string& folder, const std::string& env_prefix) {
    state().app_folder = folder;
    state().env_prefix = env_prefix;
}

bool OS::has_feature(const std::string& tag) {
    const auto& f = state().features;
    return std::find(f.begin(), f.end(), tag) != f.end();
}
void OS::set_features(const std::vector<std::string>& tags) { state().features = tags; }
std::vector<std::string> OS::features() { return state().features; }

void OS::set_cmdline_args(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    set_cmdline_args(args);
}
void OS::set_cmdline_args(const std::vector<std::string>& args) { state().args = args; }
// The reference leads to the stored list, so a later set_cmdline_args() changes what its holder
// sees.
const std::vector<std::string>& OS::cmdline_args() { return state().args; }

std::optional<std::string> OS::get_env(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

// Without an override the environment is read again at each call.
std::string OS::system_locale() {
    if (state().system_locale) return *state().system_locale;
    return locale_from_env();
}
void OS::set_system_locale(const std::string& locale) { state().system_locale = locale; }

uint64_t OS::ticks_msec() {
    auto elapsed = std::chrono::steady_clock::now() - state().start;
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

int64_t OS::unix_time() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string OS::user_data_dir() {
    // A reference, so the folder worked out below is kept: later changes to the environment or the
    // app name do not matter until set_user_data_dir("") empties it.
    std::string& dir = state().user_data_dir;
    if (dir.empty()) {
        // With prefix "APP" and folder "app", APP_USER_DATA=/tmp/x gives /tmp/x as it stands,
        // XDG_DATA_HOME=/d gives /d/app, and HOME=/home/u gives /home/u/.local/share/app.
        if (auto forced = get_env(state().env_prefix + "_USER_DATA"); forced && !forced->empty()) {
            dir = *forced;
        } else if (auto xdg = get_env("XDG_DATA_HOME"); xdg && !xdg->empty()) {
            dir = *xdg + "/" + state().app_folder;
        } else {
            dir = get_env("HOME").value_or(".") + "/.local/share/" + state().app_folder;
        }
    }
    // Runs at every call, so a folder deleted meanwhile is made again; on failure the path is
    // still returned.
    if (!make_dirs(dir)) log_error("OS.user_data_dir: cannot create %s", dir.c_str());
    return dir;
}

std::string OS::user_data_path(const std::string& file_name) { return user_data_dir() + "/" + file_name; }
void OS::set_user_data_dir(const std::string& dir) { state().user_data_dir = dir; }

std::string OS::resource_path(const std::string& relative) {
    std::optional<std::string>& dir = state().resource_dir;
    // No value means the variable has not been consulted yet; an empty string is a settled answer
    // that leaves relative paths as they are.
    if (!dir) dir = get_env(state().env_prefix + "_RESOURCES").value_or("");
    return dir->empty() ? relative : *dir + "/" + relative;
}

void OS::set_resource_dir(const std::string& dir) { state().resource_dir = dir; }

std::string OS::resolve_path(const std::string& path) {
    static const std::string USER = "user://", RES = "res://";
    if (path.rfind(USER, 0) == 0) return user_data_path(path.substr(USER.size()));
    if (path.rfind(RES, 0) == 0) return resource_path(path.substr(RES.size()));
    return path;
}

bool OS::is_openable_url(const std::string& url) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    bool scheme_ok = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    // Spaces, control characters and DEL are refused anywhere in the address; bytes from 0x80 up
    // pass, which relies on the unsigned comparison.
    bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
    return scheme_ok && clean;
}

bool OS::open_url(const std::string& url) {
    if (!is_openable_url(url)) {
        log_warning("OS.open_url: refusing \"%s\" (only http and https addresses open)", url.c_str());
        return false;
    }
    return open_in_browser(state().url_opener, url);
}

void OS::set_url_opener(const std::string& program) { state().url_opener = program; }

ScreenRect OS::display_safe_area() { return state().safe_area; }
void OS::set_display_safe_area(const ScreenRect& rect) { state().safe_area = rect; }

ScreenRect OS::window_rect() { return state().window; }
void OS::set_window_rect(const ScreenRect& rect) { state().window = rect; }

WebPage* OS::web_page() { return state().web_page; }
void OS::set_web_page(WebPage* page) { state().web_page = page; }

}  // namespace engine
