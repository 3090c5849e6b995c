#pragma once
// Operating-system queries: platform name, build feature tags, command line, environment,
// system language, clocks, the user data folder, the system browser, the display's safe
// area and the hosting web page. Process-wide; tests override what they need.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class WebPage;

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;  // screen pixels
};

class OS {
public:
    // "Linux" on desktop; a test may pretend to be "iOS", "Web" ...
    static std::string platform_name();
    static void set_platform_name(const std::string& name);

    // The program's name for its folders and environment, set at start-up: the user data
    // folder is named `folder`, and <env_prefix>_USER_DATA and <env_prefix>_RESOURCES
    // replace the user data and resource folders. "app" and "APP" until then.
    static void set_app_name(const std::string& folder, const std::string& env_prefix);

    // Feature tags of the build ("release", "beta" ...), handed in by the program at
    // start-up and replaceable by tests; none until then.
    static bool has_feature(const std::string& tag);
    static void set_features(const std::vector<std::string>& tags);
    static std::vector<std::string> features();

    static void set_cmdline_args(int argc, char** argv);
    static void set_cmdline_args(const std::vector<std::string>& args);
    static const std::vector<std::string>& cmdline_args();

    static std::optional<std::string> get_env(const std::string& name);
    // The system locale as "ll" or "ll_RR" (from LC_ALL, LC_MESSAGES, LANG); "en" when unset.
    static std::string system_locale();
    static void set_system_locale(const std::string& locale);  // tests

    static uint64_t ticks_msec();  // monotonic, since the process started
    static int64_t unix_time();    // wall clock, seconds

    // $XDG_DATA_HOME/<folder> (or ~/.local/share/<folder>), created on first use; the
    // environment variable <env_prefix>_USER_DATA or set_user_data_dir (tests) replace it.
    static std::string user_data_dir();
    static std::string user_data_path(const std::string& file_name);
    static void set_user_data_dir(const std::string& dir);

    // Packaged data (assets/, locale/, server.cfg) lives under the resource folder: the
    // environment variable <env_prefix>_RESOURCES, set_resource_dir, or the working folder.
    static std::string resource_path(const std::string& relative);
    static void set_resource_dir(const std::string& dir);
    // "user://name" is `name` in the user data folder, "res://name" under the resource
    // folder; any other path is returned as it is.
    static std::string resolve_path(const std::string& path);

    // Opens an http or https address in the system browser, passed as one argument to
    // the opener (no shell). False for any other scheme or when the opener cannot start.
    static bool open_url(const std::string& url);
    // The program that opens addresses ("xdg-open"); tests point it at a recorder.
    static void set_url_opener(const std::string& program);
    static bool is_openable_url(const std::string& url);

    // The part of the screen not covered by notches or bars; zero size when the display
    // reports none (desktop).
    static ScreenRect display_safe_area();
    static void set_display_safe_area(const ScreenRect& rect);  // tests
    // The game window's position and size on the screen; zero size without a window.
    // The frame loop keeps it current.
    static ScreenRect window_rect();
    static void set_window_rect(const ScreenRect& rect);

    // The hosting web page of a browser build; null everywhere else.
    static WebPage* web_page();
    static void set_web_page(WebPage* page);  // tests (not owned)
};

}  // namespace engine
