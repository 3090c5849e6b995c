/*
 * Stores one profile's unconfirmed spend reports as numbered sections, with the owner's e-mail in
 * a section of its own. `load` checks the owner and each report, and passes damaged text to
 * `keep_aside`, which copies it and then calls `save`. No state is kept between calls, so the same
 * path and e-mail must be given each time.
 */
#include "scripts/net/spend_report_file.h"

#include <sodium.h>

#include <algorithm>

#include "engine/base/config_file.h"
#include "engine/base/file_util.h"
#include "engine/base/log.h"
#include "engine/base/os.h"

namespace {

constexpr const char* META_SECTION = "meta";
constexpr const char* REPORT_PREFIX = "report_";

// The 16-byte digest becomes 32 characters from 0-9 and a-f, whatever the e-mail contains. The
// bytes are hashed as given, so a different letter case names a different file.
std::string email_hash(const std::string& email) {
    // The static runs sodium_init once, at the first call; its result 1 means already initialised
    // and counts as ready.
    static const bool ready = sodium_init() >= 0;
    (void)ready;
    unsigned char digest[16];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(email.data()), email.size(),
                       nullptr, 0);
    // Two characters per byte plus the terminating zero: 33.
    char hex[sizeof digest * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

// What the server would take: a sink, and a key of printable ASCII within its length limit.
bool is_sendable(const SpendReportFile::Report& r) {
    // The range from '!' to '~' leaves out the space, control characters and bytes above 127. A
    // key of 128 bytes passes, one of 129 does not.
    const bool key_ok = !r.key.empty() && r.key.size() <= SpendReportFile::MAX_KEY_BYTES &&
                        std::all_of(r.key.begin(), r.key.end(), [](char c) { return c >= '!' && c <= '~'; });
    return key_ok && !r.sink.empty();
}

// The damaged text stays whole in a copy of its own; only then is the file cleaned.
void keep_aside(const std::string& path, const std::string& email, const std::string& text,
                const std::vector<SpendReportFile::Report>& readable) {
    const std::string copy =
        engine::format("%s.damaged-%lld", path.c_str(), static_cast<long long>(engine::OS::unix_time()));
    engine::log_error("SpendReportFile.load: %s is damaged; %zu readable spend reports taken, the file kept as %s",
                      path.c_str(), readable.size(), copy.c_str());
    // If the copy cannot be written, the damaged file stays untouched and the next load meets it
    // again.
    if (engine::write_file_atomic(copy, text)) SpendReportFile::save(path, email, readable);
}

}  // namespace

std::string SpendReportFile::path_for(const std::string& folder, const std::string& email) {
    return folder + "/spends_" + email_hash(email) + ".cfg";
}

std::vector<SpendReportFile::Report> SpendReportFile::load(const std::string& path, const std::string& email) {
    std::optional<std::string> text = engine::read_text_file(path);
    if (!text) return {};
    engine::ConfigFile cfg;
    // A failed parse is only noted, so the reports that can still be read are not lost with the
    // bad line.
    bool intact = cfg.parse(*text);
    std::vector<Report> reports;
    const bool ours = cfg.get_string(META_SECTION, "email", "") == email;
    // Another owner's reports, or those of a file without an e-mail, are never returned; they
    // survive only in the copy set aside.
    for (const std::string& section : ours ? cfg.sections() : std::vector<std::string>{}) {
        if (section == META_SECTION) continue;
        Report report{cfg.get_string(section, "sink", ""), cfg.get_string(section, "key", "")};
        if (section.rfind(REPORT_PREFIX, 0) == 0 && is_sendable(report)) reports.push_back(std::move(report));
        else intact = false;
    }
    if (!ours || !intact) keep_aside(path, email, *text, reports);
    return reports;
}

bool SpendReportFile::save(const std::string& path, const std::string& email, const std::vector<Report>& reports) {
    engine::ConfigFile cfg;
    cfg.set_value(META_SECTION, "email", email);
    // Sections are numbered afresh from 0 in the order of `reports`, so the caller's order is what
    // the file records.
    for (size_t i = 0; i < reports.size(); ++i) {
        const std::string section = engine::format("%s%zu", REPORT_PREFIX, i);
        cfg.set_value(section, "sink", reports[i].sink);
        cfg.set_value(section, "key", reports[i].key);
    }
    if (cfg.save(path)) return true;
    engine::log_warning("SpendReportFile.save: cannot write %s", path.c_str());
    return false;
}
