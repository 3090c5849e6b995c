/*
 * Reads whole files, and replaces files so that a reader finds either the old content or the new.
 * write_file_atomic() makes the parent folders, writes and syncs a temporary file, renames it over
 * the target, syncs the folder and then tells UserDataStore. A failure up to and including the
 * rename leaves the target as it was and returns false.
 */
#include "engine/base/file_util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/base/log.h"
#include "engine/base/user_data_store.h"

namespace engine {

namespace {

// write() may take fewer bytes than asked or be interrupted by a signal, so the loop advances by
// what was taken until nothing is left.
bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The folder entry of the rename must reach the disk too, or a crash can lose it.
void sync_dir(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

// "a/b.txt" gives "a", "b.txt" gives "." and "/b.txt" gives "/".
std::string parent_dir(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::optional<std::string> read_text_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return out.str();
}

std::optional<std::vector<uint8_t>> read_binary_file(const std::string& path) {
    auto text = read_text_file(path);
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

bool make_dirs(const std::string& path) {
    if (path.empty()) return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::string parent = parent_dir(path);
    // "/" and "." are their own parents, which ends the recursion.
    if (parent != path && !make_dirs(parent)) return false;
    // EEXIST counts as success: for "a/b/" the recursion has already made "a/b", and another
    // process may create the folder after the check above.
    return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

bool write_file_atomic(const std::string& path, std::string_view data) {
    std::string dir = parent_dir(path);
    if (!make_dirs(dir)) {
        log_error("write_file_atomic: cannot create folder %s", dir.c_str());
        return false;
    }
    // The temporary file sits beside the target because rename() works only within one filesystem.
    std::string tmp = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        log_error("write_file_atomic: cannot create %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    // Syncing before the rename keeps a crash from leaving the target's name on incomplete data.
    bool ok = write_all(fd, data.data(), data.size()) && ::fsync(fd) == 0;
    struct stat st {};
    // Keep the permissions of the file being replaced (owner-only key files stay so).
    if (::stat(path.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
    else ::fchmod(fd, 0644);
    // close() stands first so that the descriptor is released even when the write failed.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        log_error("write_file_atomic: cannot write %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    sync_dir(dir);
    UserDataStore::file_written(path);
    return true;
}

bool write_file_atomic(const std::string& path, const std::vector<uint8_t>& data) {
    return write_file_atomic(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

}  // namespace engine
