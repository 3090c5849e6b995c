#pragma once
// The spend reports of one signed-in profile that the server has not confirmed yet, kept in
// a file of their own beside the profiles, so that a spend made offline, or still on its
// way when the game ends, reaches the server at a later start. The file is named after a
// hash of the profile's e-mail: an e-mail is outside input and never becomes part of a path.
//
//   std::string path = SpendReportFile::path_for(folder, "mia@example.com");
//   std::vector<SpendReportFile::Report> unsent = SpendReportFile::load(path, "mia@example.com");
//   SpendReportFile::save(path, "mia@example.com", unsent);

#include <string>
#include <vector>

class SpendReportFile {
public:
    static constexpr size_t MAX_KEY_BYTES = 128;  // the longest idempotency key the server takes

    struct Report {
        std::string sink;  // what the coins paid for
        std::string key;   // the idempotency key the server counts the spend under, once
        bool operator==(const Report&) const = default;
    };

    // "spends_<hash of the e-mail>.cfg" in `folder`.
    static std::string path_for(const std::string& folder, const std::string& email);
    // The readable reports, oldest first; none when there is no file. A damaged file (an
    // unreadable line, a report without a usable sink or key, another profile's e-mail) is
    // logged, copied aside whole and written again with only its readable reports.
    static std::vector<Report> load(const std::string& path, const std::string& email);
    // Replaces the file whole and atomically; false (logged) when it cannot be written.
    static bool save(const std::string& path, const std::string& email, const std::vector<Report>& reports);
};
