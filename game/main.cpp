// The game: a resizable portrait window with the application root as its first screen.
//
//   cats [--server=URL] [--market=ru|global] [--asset-base=URL] [--help]

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/base/os.h"
#include "engine/core/main_loop.h"
#include "engine/platform/browser_page.h"
#include "engine/platform/sdl_backend.h"
#include "scripts/net/app_store_listing.h"
#include "scripts/net/remote_track.h"
#include "scripts/net/server_config.h"
#include "scripts/player/game_identity.h"
#include "scripts/player/market.h"
#include "scripts/shell/app.h"

namespace {

constexpr const char* USAGE =
    "usage: cats [--server=URL] [--market=ru|global] [--asset-base=URL] [--help]\n"
    "  --server=URL      the game server (default: server.cfg, else the production server in\n"
    "                    release builds, http://127.0.0.1:3000 in developer builds);\n"
    "                    a release build takes https only, and http only on this machine\n"
    "  --market=KIND     the store's market: ru or global\n"
    "  --asset-base=URL  where the music track is fetched from when it is not packaged\n";

// Tests only how the argument begins; the value after the prefix is not looked at. An argument
// shorter than a prefix simply compares unequal.
bool known(std::string_view arg) {
    for (std::string_view prefix :
         {ServerConfig::SERVER_ARG_PREFIX, Market::MARKET_ARG_PREFIX, RemoteTrack::ARG_PREFIX})
        if (arg.substr(0, prefix.size()) == prefix) return true;
    return false;
}

// The packaged data (assets/, locale/) are read relative to the working folder.
bool enter_data_folder() {
    // The environment variable wins over the folder set at build time.
    std::string root =
        engine::OS::get_env(std::string(GameIdentity::ENV_PREFIX) + "_RESOURCES").value_or(PROJECT_DATA_DIR);
    // With an error code the call reports failure instead of throwing, so main() can exit with a
    // message.
    std::error_code error;
    std::filesystem::current_path(root, error);
    if (!error) return true;
    std::fprintf(stderr, "cats: cannot enter the data folder %s\n", root.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Arguments are checked in order before anything is set up: an unknown one before --help exits
    // with 2, one after it is never reached.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (!known(arg)) {
            std::fprintf(stderr, "cats: unknown argument %s\n%s", argv[i], USAGE);
            return 2;
        }
    }
    GameIdentity::install();
    AppStoreListing::install();
    // Has to come before the App is made, since code such as the music player takes its options
    // from OS and not from main().
    engine::OS::set_cmdline_args(argc, argv);
    if (!enter_data_folder()) return 1;

    // OS receives a plain pointer, so the page is static and outlives main()'s locals, the loop
    // among them.
    static std::unique_ptr<engine::WebPage> page = engine::make_browser_page();  // the web build's page, else none
    engine::OS::set_web_page(page.get());

    engine::MainLoop loop(engine::make_sdl_backend());
#ifdef __EMSCRIPTEN__
    const bool offscreen = false;  // the page's canvas is the window
#else
    // Without an X11 or Wayland display the window is opened offscreen. Only presence counts: a
    // variable set to nothing still means a display.
    const bool offscreen = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
#endif
    // The App joins the tree only after the window has opened; otherwise the program ends with 1.
    if (!loop.open({.window = {.title = GameIdentity::TITLE, .fit_screen = true, .offscreen = offscreen}})) return 1;
    loop.tree().root().add_child(std::make_unique<App>());
    loop.run();
    return 0;
}
