// The files of the user data folder (profiles, device settings, sessions, unsent spend
// reports) read from any bytes: loading never fails, and what is saved loads back the same
// and, where nothing random goes into it, saves the same bytes again.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include "engine/base/log.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_dir.h"
#include "scripts/net/session_store.h"
#include "scripts/net/spend_report_file.h"
#include "scripts/player/accounts.h"
#include "scripts/player/settings.h"

namespace {

// Binary mode keeps line ends as they are, since the callers compare exact bytes. A file that
// cannot be opened reads as an empty string.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The tuple holds references, so it must not outlive the account. A new field is compared only
// once it is listed here.
auto fields_of(const Account& a) {
    return std::tie(a.name, a.avatar_index, a.current_level, a.email, a.total_fish, a.coins, a.last_played_at);
}

// The input may be damaged, so the first save sets the reference: its text and the values in
// `first` are what the second object must reproduce.
void check_accounts(const std::string& path) {
    Accounts first(path);
    first.load();
    first.save();
    const std::string saved = read_file(path);
    Accounts second(path);
    second.load();
    FUZZ_CHECK(second.active_index() == first.active_index());
    FUZZ_CHECK(second.list().size() == first.list().size());
    for (size_t i = 0; i < first.list().size(); ++i)
        FUZZ_CHECK(fields_of(*first.list()[i]) == fields_of(*second.list()[i]));
    // Run for crashes only, after the comparison, so whatever they change in `first` cannot
    // disturb it.
    first.get_active();
    first.find_guest();
    first.fish_leader();
    second.save();
    FUZZ_CHECK(read_file(path) == saved);
}

auto fields_of(const Settings& s) {
    return std::tie(s.force_rainbow, s.force_line_clear, s.music_enabled, s.sfx_enabled, s.splash_seen, s.locale,
                    s.cat_art_variant, s.leaderboard_seen);
}

void check_settings(const std::string& path) {
    Settings first(path);
    first.load();
    // Called before the save, while the locale is still whatever the input bytes made of it.
    first.effective_locale();
    first.save();
    const std::string saved = read_file(path);
    Settings second(path);
    second.load();
    FUZZ_CHECK(fields_of(first) == fields_of(second));
    second.save();
    FUZZ_CHECK(read_file(path) == saved);
}

// Compares the loaded values only, not the saved bytes as the two checks above do.
void check_sessions(const std::string& path) {
    SessionStore first(path);
    first.load();
    first.active_token();
    first.save();
    SessionStore second(path);
    second.load();
    FUZZ_CHECK(second.sessions() == first.sessions());
    FUZZ_CHECK(second.active_email() == first.active_email());
}

// Whatever the bytes, the readable reports come back; once saved they read back the same.
void check_spend_reports(const std::string& path) {
    const std::string email = "mia@example.com";
    // An empty list is a valid result for unreadable bytes; saved, it must load as empty again.
    const std::vector<SpendReportFile::Report> first = SpendReportFile::load(path, email);
    SpendReportFile::save(path, email, first);
    FUZZ_CHECK(SpendReportFile::load(path, email) == first);
}

}  // namespace

// All four readers get the same bytes, each under its own file name, because the checks overwrite
// their file. Writing truncates, so nothing from the previous input remains.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScratchDir scratch;
    engine::LogCapture quiet;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    check_accounts(scratch.write("accounts.cfg", bytes));
    check_settings(scratch.write("settings.cfg", bytes));
    check_sessions(scratch.write("session.cfg", bytes));
    check_spend_reports(scratch.write("spends.cfg", bytes));
    return 0;
}
