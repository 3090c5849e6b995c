#pragma once
// A temporary folder for the targets that read files, made once per fuzzing process and
// removed when it ends normally.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

class ScratchDir {
public:
    ScratchDir() {
        // Files are written whole with an fsync; in memory that costs nothing.
        std::error_code ignored;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ignored) ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "cats_fuzz_XXXXXX").string();
        _dir = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!_dir.empty()) std::filesystem::remove_all(_dir, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string path(std::string_view name) const { return _dir + "/" + std::string(name); }
    // Writes `bytes` as the file `name` and returns its path.
    std::string write(std::string_view name, std::string_view bytes) const {
        std::string file = path(name);
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
        return file;
    }

private:
    std::string _dir;
};
