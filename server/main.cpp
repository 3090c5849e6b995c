// game_server: the game's HTTP JSON server for local play and for hosting.
//   game_server [--port=3000] [--db=game.db] [--host=127.0.0.1] [--threads=256]
//               [--write-burst=1000] [--writes-per-second=10]
//               [--test-payments] [--apple-key=signing.pem] [--apple-bundle=ID] [--apple-sandbox]
//               [--public-url=URL]
//   --test-payments offers the test payment page (no money moves): never on a public server.
//   --apple-sandbox takes the App Store's sandbox transactions instead of production ones.
//   --public-url is the address payment links name (default: the address listened on).
//   --write-burst and --writes-per-second: the writes one account may make at once, and how
//   many of them come back each second.
// Runs until SIGINT or SIGTERM; exit status 1 when it cannot start.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "server/game_server.h"

namespace {

bool parse_int(const std::string& text, int min, int max, int& out) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < min || value > max) return false;
    out = int(value);
    return true;
}

bool starts_with(const std::string& arg, const char* prefix, std::string& value) {
    std::string p(prefix);
    if (arg.compare(0, p.size(), p) != 0) return false;
    value = arg.substr(p.size());
    return true;
}

bool parse_args(int argc, char** argv, ServerSettings& settings) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool ok = true;
        if (starts_with(arg, "--port=", value)) {
            ok = parse_int(value, 1, 65535, settings.port);
        } else if (starts_with(arg, "--threads=", value)) {
            ok = parse_int(value, 1, 4096, settings.threads);
        } else if (starts_with(arg, "--write-burst=", value)) {
            ok = parse_int(value, 1, 1'000'000'000, settings.account_write_burst);
        } else if (starts_with(arg, "--writes-per-second=", value)) {
            ok = parse_int(value, 1, 1'000'000'000, settings.account_writes_per_s);
        } else if (starts_with(arg, "--db=", value)) {
            ok = !value.empty();
            settings.db_path = value;
        } else if (starts_with(arg, "--host=", value)) {
            ok = !value.empty();
            settings.host = value;
        } else if (arg == "--test-payments") {
            settings.test_payments = true;
        } else if (arg == "--apple-sandbox") {
            settings.apple_sandbox = true;
        } else if (starts_with(arg, "--apple-key=", value)) {
            ok = !value.empty();
            settings.apple_key_path = value;
        } else if (starts_with(arg, "--apple-bundle=", value)) {
            ok = !value.empty();
            settings.apple_bundle_id = value;
        } else if (starts_with(arg, "--public-url=", value)) {
            ok = value.rfind("http://", 0) == 0 || value.rfind("https://", 0) == 0;
            while (value.size() > 1 && value.back() == '/') value.pop_back();
            settings.public_url = value;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "game_server: bad argument %s\n", arg.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    ServerSettings settings;
    if (!parse_args(argc, argv, settings)) return 1;

    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    // Blocked before any thread starts, so every worker inherits the mask and sigwait sees them.
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    GameServer server(settings);
    if (!server.start()) return 1;
    int signal = 0;
    sigwait(&stop_signals, &signal);
    server.stop();
    return 0;
}
