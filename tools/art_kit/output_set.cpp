/*
 * Saves images under staging names, then renames them; a failure while saving returns before any
 * rename has begun.
 */
#include "tools/art_kit/output_set.h"

#include <filesystem>
#include <system_error>

#include "engine/base/log.h"

namespace art {

namespace fs = std::filesystem;

namespace {

// The suffix keeps the staged file in the output's own folder, so the rename needn't cross file
// systems. Paths must be distinct, or two entries would share one staged file.
std::string staging_name(const std::string& path) { return path + ".partial"; }

void remove_staged(const std::vector<std::string>& staged) {
    // Errors are ignored: clean-up is best effort.
    std::error_code ec;
    for (const auto& s : staged) fs::remove(s, ec);
}

}  // namespace

void OutputSet::add(std::string path, engine::Image image) { _entries.push_back({std::move(path), std::move(image)}); }

OutputSet::Result OutputSet::commit() const {
    std::vector<std::string> staged;
    for (const auto& e : _entries) {
        std::error_code ec;
        fs::path parent = fs::path(e.path).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
        // ec is still clear when the path has no parent folder, so only the image and the save
        // decide.
        if (ec || e.image.empty() || !e.image.save_png(staging_name(e.path))) {
            remove_staged(staged);
            return {false, e.path};
        }
        staged.push_back(staging_name(e.path));
    }
    for (const auto& e : _entries) {
        std::error_code ec;
        fs::rename(staging_name(e.path), e.path, ec);
        if (ec) {
            engine::log_error("OutputSet.commit: cannot rename %s: %s", e.path.c_str(), ec.message().c_str());
            remove_staged(staged);
            return {false, e.path};
        }
    }
    return {};
}

}  // namespace art
